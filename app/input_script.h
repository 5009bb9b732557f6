#pragma once
// Input scripts (--script FILE): a run's input written by hand, step by step, in place of a
// person at the keyboard or the bot. With --record the run becomes a recording like any other,
// so a scripted situation (walking into a thief's view, pressing a panel's button) can be played
// back and checked (app/replay.h).
//
// A script is text, one step a line; "#" starts a comment. Steps take effect in order:
//
//   move <x> <y>              walk (x right, y forward, each -1..1), kept until changed
//   hold <button>             hold a button until released
//   release <button>
//   tap <button>              press a button in the next frame
//   look <x> <y>              turn the view in the next frame (look input, x right, y up)
//   press <path>              press the on-screen button at an object path in the next frame
//   wait <n>                  let n frames run
//   wait <n> until <path>     let frames run until the object at <path> is shown, at most n
//   wait <n> while <path>     let frames run while the object at <path> is shown, at most n
//
// Buttons are the action layer's (engine/input/input.h): "Use", "Action", "Sprint", "Pause", ...
// A `wait ... until` / `while` reads the world as the previous frame left it; one that is met
// already lets no frame run. The run ends after the script's last step (a step after the last
// wait gets one more frame). While a script plays, the devices' input is not read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"

namespace app {

// Limits on a script read (a mistyped or hostile file finds them).
struct ScriptLimits {
    size_t maxFileBytes = size_t{1} << 20;
    size_t maxLineBytes = 512;
    size_t maxSteps = 100000;
    uint64_t maxFrames = uint64_t{1} << 24;  // the frames all waits may let run together
};

class InputScript final : public eng::input::FrameSource {
public:
    // Reads and checks the whole file: nullptr with one line in `error` ("script FILE: line N:
    // reason") when it cannot be played.
    static std::unique_ptr<InputScript> Load(const std::string& path, std::string& error,
                                             const ScriptLimits& limits = {});
    // As Load, from the file's text (`name` for messages).
    static std::unique_ptr<InputScript> Parse(const std::string& text, const std::string& name,
                                              std::string& error, const ScriptLimits& limits = {});

    // Gives the frame its input from the script, then hands it to `next` (a recorder), if any.
    void SetNext(eng::input::FrameSource* next) { next_ = next; }
    void Frame(eng::World& w, eng::input::FrameInput& in) override;

    // Whether a step remains: the run goes on while it does.
    bool more() const { return step_ < steps_.size() && failure_.empty(); }
    // Why the script stopped early ("" unless a wait ran out of frames).
    const std::string& failure() const { return failure_; }
    uint64_t played() const { return played_; }

private:
    struct Step {
        enum class Kind { Move, Hold, Release, Tap, Look, Press, Wait, WaitUntil, WaitWhile };
        Kind kind = Kind::Wait;
        int line = 0;
        std::string name;  // a button or an object path
        eng::Vec2 value{0.f};
        uint64_t frames = 0;
    };
    InputScript() = default;

    std::string name_;
    std::vector<Step> steps_;
    size_t step_ = 0;
    uint64_t waited_ = 0;  // frames the current wait has let run
    uint64_t played_ = 0;
    eng::Vec2 move_{0.f};
    std::vector<std::string> held_;  // name order
    std::vector<std::string> taps_;
    std::vector<std::string> presses_;
    eng::Vec2 look_{0.f};
    std::string failure_;
    eng::input::FrameSource* next_ = nullptr;
};

}  // namespace app
