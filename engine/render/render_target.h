#pragma once
// An off-screen image a camera can draw into (a second view shown on a raw-image widget).
// The GPU texture is made by the renderer on the first frame the target is drawn into.
#include <cstdint>
#include <memory>

namespace eng {

class RenderTarget {
public:
    RenderTarget(int w, int h) : width_(w < 1 ? 1 : w), height_(h < 1 ? 1 : h) {}
    static std::shared_ptr<RenderTarget> Make(int w, int h) { return std::make_shared<RenderTarget>(w, h); }
    int width() const { return width_; }
    int height() const { return height_; }

    // The GL texture name holding the last image drawn (0 before the first draw and in headless
    // runs). ImGui backends take it as ImTextureID: (ImTextureID)(intptr_t)textureHandle().
    // GL images are stored bottom row first: draw with uv0 = (0, 1), uv1 = (1, 0).
    uint64_t textureHandle() const { return colorTex_; }
    // Frames drawn into this target so far.
    uint64_t framesDrawn() const { return framesDrawn_; }
    // A widget showed this target in the frame just drawn. A camera whose target has a name
    // (one only widgets show) draws into it only when a widget showed it since its last draw,
    // so a hidden second view costs nothing; the first frame after it shows again still has
    // the older picture.
    void MarkShown() { shown_ = true; }
    // Whether it was shown since the previous call (the renderer asks once per frame).
    bool TakeShown() {
        const bool s = shown_;
        shown_ = false;
        return s;
    }

    // ---- for the GPU backend ----
    uint32_t fbo_ = 0, colorTex_ = 0, depthRb_ = 0;
    uint64_t gpuOwner_ = 0;  // the renderer instance the GL names belong to
    uint64_t framesDrawn_ = 0;

private:
    int width_, height_;
    bool shown_ = false;
};

}  // namespace eng
