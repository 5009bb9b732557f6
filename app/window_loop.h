#pragma once
// The window run: an SDL2 window with the GL renderer, the UI and the developer overlay drawn
// through Dear ImGui. The world is set up by the caller (services, scenes); this loop owns the
// window, the renderer and the frame pacing.
//
// Per displayed frame: SDL events (quit, focus, keys F3 / F12) -> World::Frame(real delta) ->
// GlRenderer::DrawScene (after the frame, so every LateUpdate has run; the GL driver's threads
// rasterize it meanwhile) -> UI and overlay built through ImGui -> GlRenderer::FinishScene (the
// stretch of a scaled scene, fades under the UI) -> UI drawn -> fades drawn over the UI ->
// screenshot when asked -> swap.
// Pacing: vsync when the driver offers it, and a 60 fps cap in any case. With --frames N each
// frame advances the world by exactly 1/60 s and runs uncapped (repeatable screenshots).
// While the window is unfocused or minimised the world is not stepped and the sound device is
// paused (focus_pause.h); both resume when focus returns.
#include <functional>
#include "app/options.h"

namespace eng {
class World;
class DeferredAudioDevice;
}  // namespace eng

namespace app {

class FrameLog;

// How the 3D scene's resolution scale is chosen: `--render-scale` when given, else the stored
// setting (`stored`: 0 for Auto, else the scale). A fixed scale draws at it; Auto holds the
// frame budget (engine/render/resolution_scaler.h) in real-time runs and draws at 1 in
// fixed-step ones (--frames N: their pictures compare exactly).
struct RenderScaleMode {
    bool autoScale = true;
    float fixed = 1.f;  // the scale when not autoScale
    bool operator==(const RenderScaleMode&) const = default;
};
RenderScaleMode ChooseRenderScale(const Options& opts, float stored, bool fixedStep);

// Opens the window and runs until it is closed (or --frames are done). Returns false, with the
// reason logged, when no window or GL 3.3 context could be had; `exitCode` is set otherwise.
// `frameLog`: each drawn frame's times are written there (--frame-log). `sound`: opened once
// SDL's video is up, finished before SDL quits. `beforeFirstFrame`: called once the window and
// its GL context are up, before the first frame (the first scene is prepared meanwhile).
bool RunWindow(const Options& opts, eng::World& world, int& exitCode, FrameLog* frameLog = nullptr,
               eng::DeferredAudioDevice* sound = nullptr, const std::function<void()>& beforeFirstFrame = {});

}  // namespace app
