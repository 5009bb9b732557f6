#pragma once
// Replays: a run recorded frame by frame (--record FILE) and played back exactly (--replay FILE).
//
// The simulation is deterministic given its start (the seed, the save data, the level it starts
// in, the ad network's settings) and, per frame, the frame's delta, the input the frame latched
// (engine/input/input.h, FrameInput: buttons, movement, look, pointer, on-screen presses), the
// screen size the UI lays out for, and what the frame saw of background scene loads
// (engine/core/scene_manager.h, LoadReading). A recording holds exactly these, so a replay on the
// same build and content reaches the same state: its digest (RunDigest) and its outcome match.
//
// The file is text, one record a line (floats as the hex of their bits, so they come back exact):
//
//   prankhouse-replay 1
//   build <id>                 the binary's build id (BuildId)
//   content <id>               the game's content (ContentId over the assets folder)
//   seed <n>
//   level <n>                  0: the run began at the first scene (the splash)
//   ads <mode>                 the --ads mode ("" for the default: "-")
//   autoclose <0|1>            ad overlays close themselves (headless runs)
//   save <key> <value>         the save data the run began with, one line per entry
//   f <delta>                  a frame: World::Frame's delta; the frame's records follow it:
//     s <w> <h>                  screen size, when it changed (1920x1080 before any)
//     m <x> <y> / l <x> <y>      movement / look (omitted when zero)
//     b <t|h|th> <name>          a button tapped and/or held
//     q <x> <y>                  pointer position, when it changed
//     p <d|u> <x> <y>            a pointer event
//     c <path>                   an on-screen button pressed by path
//     v <k|g|t>                  the last device used, when it changed
//     a <index> <p|r|f> <progress>  a background load's reading, when it changed
//   k <sha-256 of every byte before this line>   a checkpoint, before every 60th frame after
//                              the first (kCheckpointFrames); the file is flushed after it
//   end <frames> <outcome> <digest>
//   check <sha-256 of every byte before this line>
//
// Reading a file is careful (it may come from anyone): its size, line length, names and counts
// are capped, every number is checked, and the check line must match before anything is played.
// A file of another build or other content is refused, saying which. A file cut off (the run
// ended badly: no end line) plays up to its last checkpoint, which vouches for what comes before.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene_manager.h"
#include "engine/input/input.h"

namespace eng {
class KeyValueStore;
class World;
}  // namespace eng

namespace app {

namespace detail {
class Sha256;
}

// A recording's checkpoints come every this many frames.
inline constexpr uint64_t kCheckpointFrames = 60;

// The id of this build of the binary: its GNU build id (hex), else a hash of the executable.
const std::string& BuildId();
// A hash over every file below `assetsDir` (relative names and contents, in name order).
std::string ContentId(const std::string& assetsDir);
// SHA-256 of `data`, lowercase hex.
std::string Sha256Hex(std::string_view data);

// The level's outcome as a word: "none" (no level, or still playing), "winning", "won", "captured".
std::string RunOutcome();
// A hash of the world's state: every live object's name, active flag and world pose (exact
// bits), the active scene, the frame count and game time, the level's outcome and timer, and
// every save entry of `store`. Two runs that differ in any of these differ in the digest.
std::string RunDigest(eng::World& world, const eng::KeyValueStore* store);

// How a recorded run began.
struct ReplayStart {
    std::string build, content;
    unsigned long long seed = 0;
    int level = 0;
    std::string ads;
    bool autoClose = true;
    std::map<std::string, int, std::less<>> save;
};

// Limits on a file read (a hostile file finds them).
struct ReplayLimits {
    size_t maxFileBytes = size_t{128} << 20;
    size_t maxLineBytes = 1024;
    uint64_t maxFrames = uint64_t{1} << 24;
    size_t maxRecordsPerFrame = 256;
    size_t maxSaveEntries = 1024;
};

// Writes a recording as the run goes: the start at Open, one frame per input latch, the end
// line and the check at Finish. Set it as the Input's frame source and the scene manager's load
// observer.
class ReplayRecorder final : public eng::input::FrameSource, public eng::LoadObserver {
public:
    ReplayRecorder();
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Creates `path` and writes the start; false with `error` when it cannot be written.
    bool Open(const std::string& path, const ReplayStart& start, std::string& error);
    bool open() const { return file_ != nullptr; }
    void Frame(eng::World& w, eng::input::FrameInput& in) override;
    void Observe(uint64_t index, const std::string& scene, eng::LoadReading& reading) override;
    // Writes the end line and the check and closes the file.
    bool Finish(const std::string& outcome, const std::string& digest, std::string& error);
    uint64_t frames() const { return frames_; }

private:
    void Line(const std::string& s);

    std::FILE* file_ = nullptr;
    std::string path_;
    std::unique_ptr<detail::Sha256> sha_;
    uint64_t frames_ = 0;
    float screenW_ = 1920.f, screenH_ = 1080.f;
    eng::Vec2 pointer_{0.f};
    eng::input::Device device_ = eng::input::Device::KeyboardMouse;
    std::map<uint64_t, eng::LoadReading> loads_;
    bool failed_ = false;
};

// A recording read and checked, played back frame by frame: set it as the Input's frame source
// and the scene manager's load observer, then run World::Frame(delta) while Next(delta) gives one.
class ReplayPlayer final : public eng::input::FrameSource, public eng::LoadObserver {
public:
    // Reads and checks the whole file: nullptr with one line in `error` when it cannot be played
    // (unreadable, too large, malformed, cut off before its first checkpoint, or a checkpoint or
    // the check does not match). A file cut off after a checkpoint plays up to it (cut()).
    static std::unique_ptr<ReplayPlayer> Load(const std::string& path, std::string& error,
                                              const ReplayLimits& limits = {});
    // As Load, from the file's bytes (`name` for messages).
    static std::unique_ptr<ReplayPlayer> Parse(std::string text, const std::string& name, std::string& error,
                                               const ReplayLimits& limits = {});

    const ReplayStart& start() const { return start_; }
    // The frames it plays: all of them, or for a cut-off file those before its last checkpoint.
    uint64_t frameCount() const { return frameCount_; }
    // The file has no end (the run that made it ended badly): there is no outcome or digest to
    // compare with.
    bool cut() const { return cut_; }
    const std::string& outcome() const { return outcome_; }
    const std::string& digest() const { return digest_; }
    // Why this build cannot replay the file exactly ("" when it can): another build, other content.
    std::string Mismatch(const std::string& build, const std::string& content) const;

    // The next frame's delta; false after the last frame.
    bool Next(float& delta);
    uint64_t played() const { return played_; }
    void Frame(eng::World& w, eng::input::FrameInput& in) override;
    void Observe(uint64_t index, const std::string& scene, eng::LoadReading& reading) override;

private:
    ReplayPlayer() = default;

    std::string text_;
    ReplayStart start_;
    uint64_t frameCount_ = 0;
    bool cut_ = false;
    std::string outcome_, digest_;
    size_t firstFrame_ = 0, end_ = 0;      // byte offsets: the first "f" line, the "end" line
                                           // (a cut-off file: its last checkpoint)
    size_t cursor_ = 0;                    // the next frame's "f" line
    size_t current_ = 0, currentEnd_ = 0;  // the current frame's records
    uint64_t played_ = 0;
    eng::Vec2 screen_{1920.f, 1080.f};
    eng::Vec2 pointer_{0.f};
    eng::input::Device device_ = eng::input::Device::KeyboardMouse;
    std::map<uint64_t, eng::LoadReading> loads_;
};

}  // namespace app
