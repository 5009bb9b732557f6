#pragma once
// Shows a texture: what a second camera renders into a render target, a picture file, or pixels
// handed in at run time (a downloaded thumbnail).
//
// Designer fields (besides Graphic's color, which tints the texture):
//   texture  name of a render target (as the camera that fills it names it) or a picture file
//            under assets/; empty: nothing until pixels are set
//   uvRect   (x, y, w, h) part of the texture shown, default (0, 0, 1, 1)
//
// The renderer resolves `texture` (or uploads `pixels()` when their revision changes) and stores
// what it drew with in `textureId`; headless nobody does, and the widget still lays out and hits.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/graphic.h"

namespace eng::ui {

// Straight RGBA8 pixels, rows top to bottom.
struct ImagePixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

class RawImage : public Graphic {
public:
    std::string texture;
    Vec4 uvRect{0.f, 0.f, 1.f, 1.f};
    // Renderer-owned handle of the texture last drawn (an ImGui texture id); 0: none yet.
    uint64_t textureId = 0;

    // Replaces what is shown with `pixels` (takes precedence over `texture`). nullptr clears.
    void SetPixels(std::shared_ptr<const ImagePixels> pixels);
    const std::shared_ptr<const ImagePixels>& pixels() const { return pixels_; }
    // Grows with every SetPixels, so the renderer knows when to upload again.
    uint64_t pixelsRevision() const { return revision_; }

    static void Reflect(TypeBuilder<RawImage>& t) {
        t.Base<Graphic>().Field("texture", &RawImage::texture).Field("uvRect", &RawImage::uvRect);
    }

private:
    std::shared_ptr<const ImagePixels> pixels_;
    uint64_t revision_ = 0;
};

}  // namespace eng::ui
