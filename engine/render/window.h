#pragma once
// The game window: an SDL2 window with an OpenGL 3.3 core context made current on the calling
// thread. Works under X11, Wayland, Xvfb and SDL's "offscreen" driver (SDL_VIDEODRIVER=offscreen).
#include <memory>
#include <string>

struct SDL_Window;

namespace eng {

struct WindowOptions {
    std::string title = "prankhouse";
    int width = 1280, height = 720;  // pixels of the client area
    bool fullscreen = false;         // desktop-sized borderless full screen
    bool vsync = true;               // swap on the display's refresh (adaptive when available)
    bool hidden = false;             // for tests and benchmarks
};

class Window {
public:
    // Null (and `error` filled) when SDL's video or a GL 3.3 core context cannot be had.
    static std::unique_ptr<Window> Open(const WindowOptions& opts, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void Swap();
    // Drawable size in pixels (differs from the window size on high-density screens).
    int width() const;
    int height() const;
    bool vsync() const { return vsync_; }
    SDL_Window* sdl() const { return window_; }
    void* glContext() const { return context_; }
    void SetTitle(const std::string& t);

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    bool ownsVideo_ = false;
};

}  // namespace eng
