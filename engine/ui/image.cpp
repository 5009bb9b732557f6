/*
 * Derives sprite names from paths and keeps the fill amount within 0..1.
 */
#include "engine/ui/image.h"

#include <cmath>

PH_REGISTER_COMPONENT_AS(eng::ui::Image, "Image");

namespace eng::ui {

std::string SpriteName(std::string_view sprite) {
    const auto slash = sprite.find_last_of("/\\");
    if (slash != std::string_view::npos) sprite.remove_prefix(slash + 1);
    const auto dot = sprite.rfind('.');
    // A dot in first place does not start an extension, so ".lock" stays whole.
    if (dot != std::string_view::npos && dot > 0) sprite = sprite.substr(0, dot);
    return std::string(sprite);
}

float Image::fillAmount() const {
    // Clamped on reading as well, because Reflect binds the field directly, past SetFillAmount.
    return std::isnan(fillAmount_) ? 0.f : glm::clamp(fillAmount_, 0.f, 1.f);
}

void Image::SetFillAmount(float f) {
    fillAmount_ = std::isnan(f) ? 0.f : glm::clamp(f, 0.f, 1.f);
}

}  // namespace eng::ui
