#pragma once
#include <optional>
#include <string>

namespace app {

struct Options {
    int level = 0;  // --level N (0: the stored level)
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool windowed = false;  // --windowed given (the stored full-screen setting waits then)
    bool headless = false;
    bool bot = false;
    bool help = false;
    std::string dataDir;  // --data-dir DIR (default: the XDG data folder)
    std::optional<unsigned long long> seed;
    std::string screenshot;            // --screenshot FILE
    int frames = 0;                    // --frames N (0: run until closed)
    int framesAfterTrap = 0;           // --frames-after-trap N (0: not asked; needs --frames)
    std::string command;               // "", "check-scenes", "verify-levels"
    int seedFirst = 1, seedLast = 20;  // --seeds A-B (verify-levels)
    int jobs = 4;                      // --jobs N (verify-levels: runs at once)
    std::string ads;                   // --ads MODE (local ad network fill mode)
    std::string frameLog;              // --frame-log FILE (one line per frame, see app/frame_log.h)
    float renderScale = 0.f;           // --render-scale S (0.25..1; 0: auto, see app/window_loop.h)
    bool renderScaleGiven = false;     // --render-scale given (the stored setting waits then)
    std::string record;                // --record FILE (the run's seed, start and input, app/replay.h)
    std::string replay;  // --replay FILE (plays a recording back; in a window when there is one)
    std::string script;  // --script FILE (a hand-written input script, app/input_script.h)
};

// Parses argv. On a bad option returns nullopt and fills `error` with one line for the user.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* HelpText();

}  // namespace app
