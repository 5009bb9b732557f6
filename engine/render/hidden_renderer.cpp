/*
 * Opens a hidden window without vsync, then creates the renderer only if that worked, since it
 * needs the window's context.
 */
#include "engine/render/hidden_renderer.h"

namespace eng {

HiddenRenderer OpenHiddenRenderer(int width, int height, std::string& error) {
    HiddenRenderer r;
    WindowOptions wo;
    wo.width = width;
    wo.height = height;
    wo.hidden = true;
    wo.vsync = false;
    r.window = Window::Open(wo, error);
    if (r.window) r.renderer = GlRenderer::Create(error);
    return r;
}

}  // namespace eng
