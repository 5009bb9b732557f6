/*
 * Opens a text log, writes one line per frame to it and times World::Frame for runs that draw
 * nothing. LoggedFrame measures, Write numbers and prints; Open must succeed first, or Write does
 * nothing.
 */
#include "app/frame_log.h"

#include <cerrno>
#include <cstring>

#include "engine/core/scene_manager.h"
#include "engine/core/world.h"

namespace app {

FrameLog::~FrameLog() {
    if (file_) std::fclose(file_);
}

bool FrameLog::Open(const std::string& path, std::string& error) {
    // Reopening closes the earlier file; if the new one fails, file_ is null and the log counts as
    // closed.
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "--frame-log: cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // Whole lines reach the file as they are written: a run that is killed keeps its frames.
    std::setvbuf(file_, nullptr, _IOLBF, 0);
    std::fputs("# frame ms world_ms draw_ms swap_ms scale scene\n", file_);
    frame_ = 0;
    return true;
}

void FrameLog::Write(const Frame& f) {
    if (!file_) return;
    ++frame_;
    std::fprintf(file_, "%llu %.3f %.3f %.3f %.3f %.3f %s\n", static_cast<unsigned long long>(frame_), f.ms,
                 f.worldMs, f.drawMs, f.swapMs, static_cast<double>(f.scale),
                 f.scene && !f.scene->empty() ? f.scene->c_str() : "-");
}

void LoggedFrame(eng::World& world, float delta, FrameLog* log) {
    if (!log || !log->open()) {
        world.Frame(delta);
        return;
    }
    const auto t0 = std::chrono::steady_clock::now();
    world.Frame(delta);
    FrameLog::Frame f;
    f.ms = f.worldMs = Millis(t0, std::chrono::steady_clock::now());
    // Taken after the frame, so the line names the scene active at its end.
    f.scene = &world.scenes().activeSceneName();
    log->Write(f);
}

}  // namespace app
