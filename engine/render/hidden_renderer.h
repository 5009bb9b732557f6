#pragma once
// A hidden window with its GL 3.3 context current and the renderer on it, for what draws without
// showing anything: tools that write pictures, benchmarks and tests. It swaps without vsync, so
// frames come as fast as they are asked for. Which driver it opens on is the environment's
// (SDL_VIDEODRIVER=offscreen needs no display; LIBGL_ALWAYS_SOFTWARE=1 picks Mesa's llvmpipe).
#include <memory>
#include <string>

#include "engine/render/gl_renderer.h"
#include "engine/render/window.h"

namespace eng {

struct HiddenRenderer {
    std::unique_ptr<Window> window;  // declared first: the renderer goes before its context
    std::unique_ptr<GlRenderer> renderer;
    // Both there: the renderer can draw.
    explicit operator bool() const { return window && renderer; }
};

// Opens a `width` x `height` hidden window and a renderer on it. Without a window (no video, no GL
// 3.3 context) both are null; with a window but no renderer only the renderer is. `error` says
// which and why.
HiddenRenderer OpenHiddenRenderer(int width, int height, std::string& error);

}  // namespace eng
