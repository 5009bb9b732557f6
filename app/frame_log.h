#pragma once
// FrameLog: one line per frame, written by the game itself (--frame-log FILE), so frame-time
// figures come from inside the process that draws them.
//
// The file starts with one comment line naming the columns, then one line per frame:
//   frame ms world_ms draw_ms swap_ms scale scene
//   frame     frames since the window opened (or since the headless run began), from 1
//   ms        the frame's own work, milliseconds: events, World::Frame, drawing, UI and the
//             buffer swap; the sleep that caps the rate at 60 fps is not in it
//   world_ms  World::Frame alone
//   draw_ms   the 3D scene and the UI drawn (GL calls, until the swap is asked for)
//   swap_ms   the buffer swap (with llvmpipe most of the rasterising waits here)
//   scale     the 3D resolution scale the frame was drawn at (1 headless)
//   scene     the active scene's name (spaces kept; it is the last column)
// Headless runs write the same columns with draw_ms and swap_ms 0 and ms == world_ms.
#include <chrono>
#include <cstdio>
#include <string>

namespace eng {
class World;
}

namespace app {

class FrameLog {
public:
    FrameLog() = default;
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    // Opens (truncates) `path`; false, with `error` filled, when it cannot be written.
    bool Open(const std::string& path, std::string& error);
    bool open() const { return file_ != nullptr; }

    struct Frame {
        double ms = 0.0, worldMs = 0.0, drawMs = 0.0, swapMs = 0.0;
        float scale = 1.f;
        const std::string* scene = nullptr;
    };
    void Write(const Frame& f);

private:
    std::FILE* file_ = nullptr;
    uint64_t frame_ = 0;
};

// One World::Frame(delta), written to `log` (when there is one) as a headless frame.
void LoggedFrame(eng::World& world, float delta, FrameLog* log);

// Milliseconds between two steady-clock points.
inline double Millis(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace app
