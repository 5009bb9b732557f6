/*
 * Keeps a slider's value within its limits by clamping on each read, so limits changed after the
 * value was stored still hold.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"

PH_REGISTER_COMPONENT_AS(eng::ui::Slider, "Slider");

namespace eng::ui {

float Slider::value() const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    float v = std::isnan(value_) ? lo : glm::clamp(value_, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float v) {
    const float before = value();
    value_ = v;
    // value() clamps and rounds the raw number just stored. Setting 1.5 on a 0..1 slider already
    // at 1 therefore triggers no callback.
    value_ = value();
    if (value_ != before && onValueChanged) onValueChanged(value_);
}

float Slider::normalizedValue() const {
    const float range = maxValue - minValue;
    // Reversed limits work too: from 10 to 0, value 4 gives -6 / -10 = 0.6.
    return range == 0.f ? 0.f : glm::clamp((value() - minValue) / range, 0.f, 1.f);
}

void Slider::SetNormalizedValue(float t) {
    if (std::isnan(t)) t = 0.f;
    SetValue(minValue + (maxValue - minValue) * glm::clamp(t, 0.f, 1.f));
}

bool Slider::IsInteractable() const {
    return enabled() && interactable && gameObject().activeInHierarchy() &&
           GroupStateOf(gameObject()).interactable;
}

}  // namespace eng::ui
