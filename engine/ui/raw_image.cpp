/*
 * Registers RawImage and swaps its pixels, raising the revision even for nullptr.
 */
#include "engine/ui/raw_image.h"

PH_REGISTER_COMPONENT_AS(eng::ui::RawImage, "RawImage");

namespace eng::ui {

void RawImage::SetPixels(std::shared_ptr<const ImagePixels> pixels) {
    pixels_ = std::move(pixels);
    ++revision_;
}

}  // namespace eng::ui
