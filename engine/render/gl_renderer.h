#pragma once
// The OpenGL 3.3 core renderer. Needs a current GL context (see Window) for its whole life.
// Static renderers are merged per material into a few vertex buffers (untextured opaque ones
// into one, their colours baked into the vertices); moving ones are drawn one by one.
#include <memory>
#include <string>

#include "engine/render/renderer.h"

namespace eng {

class GlRenderer : public Renderer {
public:
    // Null (and `error` filled) when the context lacks GL 3.3 or a shader fails.
    static std::unique_ptr<GlRenderer> Create(std::string& error);
    ~GlRenderer() override;

    // DrawScene then FinishScene.
    void Render(World& world, int width, int height) override;
    // Render in two halves, so that the caller's own work between them (building the UI) runs
    // while the software renderer's threads rasterize the scene. DrawScene draws the cameras and
    // sends the work off; FinishScene stretches a scaled picture over the screen and draws the
    // fades under the UI (it waits for the scaled picture). A FinishScene without its DrawScene
    // does nothing; the arguments of FinishScene are those DrawScene was given.
    void DrawScene(World& world, int width, int height);
    void FinishScene(World& world, int width, int height);
    // A black veil of `alpha` (0..1) over the scene and its fades for the coming FinishScene only:
    // a full-screen dimming rect of the UI taken out of the UI (eng::ui::LiftSceneVeils) and drawn
    // here, over the smaller picture when the scene is drawn at a scale under 1.
    void SetSceneVeil(float alpha);
    void DrawOverlayFades(World& world, int width, int height) override;
    std::vector<uint8_t> ReadScreen(int width, int height) override;
    std::vector<uint8_t> ReadTarget(const RenderTarget& target) override;
    const RenderStats& stats() const override;
    void SetResolutionScale(float scale) override;
    float resolutionScale() const override;

    struct Impl;

private:
    GlRenderer();
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
