#pragma once
// The window run: an SDL2 window with the GL renderer, the UI and the developer overlay drawn
// through Dear ImGui. The host is set up by the caller (its world's services, devices, scenes);
// this loop owns the window, the renderer and the frame pacing.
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
// A replay watched in a window (WindowRun::nextDelta) steps each frame by its recorded delta and
// paces itself by it; the UI lays out for the recorded screen size and is drawn scaled to the
// window.
#include <functional>

#include "app/options.h"

namespace eng {
class Host;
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

// What a window run is given besides the host and the options.
struct WindowRun {
    // Each drawn frame's times are written there (--frame-log).
    FrameLog* frameLog = nullptr;
    // Called once the window and its GL context are up, before the first frame (the first scene
    // is prepared meanwhile).
    std::function<void()> beforeFirstFrame;
    // The frames' deltas when they come from elsewhere (a replay); false after the last frame,
    // which closes the window. Unset: real time (or 1/60 s a frame with --frames N).
    std::function<bool(float& delta)> nextDelta;
    // Asked after each drawn frame: true ends the run there, as the last of --frames would (its
    // screenshot taken). Unset: only --frames or closing the window ends it.
    std::function<bool()> finished;
};

// Opens the window and runs `host`'s world until it is closed (or --frames are done, or
// `run.nextDelta` has no more frames). Returns false, with the reason logged, when no window or
// GL 3.3 context could be had; `exitCode` is set otherwise. The window's devices feed the host's
// input layer; its UI system is drawn. A sound device of the host that opens late
// (DeferredAudioDevice) is opened once SDL's video is up and finished before SDL quits.
bool RunWindow(const Options& opts, eng::Host& host, int& exitCode, const WindowRun& run = {});

}  // namespace app
