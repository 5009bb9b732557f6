#pragma once
// The renderer interface. The app calls Render once per displayed frame, after World::Frame
// (so every LateUpdate, where cameras follow and characters pose, has run). Headless runs use
// NullRenderer or no renderer at all: nothing in the world depends on being drawn.
#include <cstdint>
#include <vector>

namespace eng {

class World;
class RenderTarget;

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int cameras = 0;
    int staticBatches = 0;
    int particles = 0;
    int roomsSeen = 0;  // rooms of a house the cameras see (summed over cameras)
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Draws every camera of the world's RenderScene: cameras with a target texture first, then
    // screen cameras by depth into the screen of `width` x `height` pixels, then fades that lie
    // under the UI. Fades over the UI are drawn by DrawOverlayFades, after the UI.
    virtual void Render(World& world, int width, int height) = 0;
    virtual void DrawOverlayFades(World& world, int width, int height) = 0;
    // The screen's pixels as RGBA8, rows top to bottom. Empty when there is nothing to read.
    virtual std::vector<uint8_t> ReadScreen(int width, int height) = 0;
    virtual std::vector<uint8_t> ReadTarget(const RenderTarget& target) = 0;
    virtual const RenderStats& stats() const = 0;
    // The scale (0.25..1) the screen cameras draw at: under 1 they draw a smaller picture that
    // is stretched over the screen, and what is drawn after Render (the UI, DrawOverlayFades)
    // stays at the full size. Renderers that cannot scale keep 1.
    virtual void SetResolutionScale(float /*scale*/) {}
    virtual float resolutionScale() const { return 1.f; }
};

// Draws nothing; counts what it would draw.
class NullRenderer : public Renderer {
public:
    void Render(World& world, int width, int height) override;
    void DrawOverlayFades(World&, int, int) override {}
    std::vector<uint8_t> ReadScreen(int, int) override { return {}; }
    std::vector<uint8_t> ReadTarget(const RenderTarget&) override { return {}; }
    const RenderStats& stats() const override { return stats_; }

private:
    RenderStats stats_;
};

}  // namespace eng
