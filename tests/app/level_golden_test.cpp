// Screenshots of every level in play, kept as golden images: the prankhouse binary in a window
// on SDL's offscreen driver, the bot playing, 400 fixed frames (6.7 s: play has begun, the mission
// briefing is read, the bot is on its way).
//
// The game crashing or failing is a failure, never a skip; only a machine without an offscreen GL
// window skips. A missing or different golden fails, and this run's image is left in the test's
// temporary folder. Goldens are rewritten only on request: PH_UPDATE_GOLDEN=1.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/image_io.h"
#include "tests/support/run_command.h"

namespace {

const std::string kGoldenDir = std::string(PH_SOURCE_DIR) + "/tests/app/golden";
// How far a shot may be from its golden: the same build on llvmpipe draws the same pixels, so only
// a little room for another Mesa build. A button more or less (a few thousand pixels) fails.
constexpr int kThreshold = 16;           // a pixel differs when a channel is off by more than this
constexpr double kMaxMean = 0.5;         // mean channel difference, 0..255
constexpr double kMaxFraction = 0.0015;  // share of differing pixels (0.15 %: 1,400 of 1280x720)
// The line the game prints when it cannot open a window and falls back to the headless demo.
const char* const kNoWindow = "No window could be opened";

struct GameRun {
    enum class Result { Shot, NoWindow, Failed } result = Result::Failed;
    std::string why;  // for Failed: the exit status and the end of the output
    std::string out;  // what the game printed
};

// Runs `command` (its output captured) and judges it: a screenshot at `shot` after a clean exit,
// the game's no-window fallback, or a failure (a signal, a non-zero exit, no screenshot).
GameRun RunForShot(const std::string& command, const std::string& shot) {
    GameRun r;
    const test::CommandRun run = test::RunCommand(command + " 2>&1");
    // The command runs under `sh -c`: a signal of the game reaches us as the shell's exit 128 + N,
    // or as the shell's own signal when the shell replaced itself with the game.
    const std::string& out = run.out;
    r.out = out;
    const std::string tail = out.size() > 2000 ? out.substr(out.size() - 2000) : out;
    if (!run.started) {
        r.why = "could not start the game";
    } else if (run.signal != 0) {
        r.why = "the game was killed by signal " + std::to_string(run.signal) + "; its output:\n" + tail;
    } else if (run.exitCode > 128) {  // the shell reports a child's signal as 128 + N
        r.why =
            "the game was killed by signal " + std::to_string(run.exitCode - 128) + "; its output:\n" + tail;
    } else if (run.exitCode != 0) {
        r.why = "the game exited with " + std::to_string(run.exitCode) + "; its output:\n" + tail;
    } else if (out.find(kNoWindow) != std::string::npos) {
        r.result = GameRun::Result::NoWindow;
    } else if (!std::filesystem::exists(shot)) {
        r.why = "the game exited cleanly but wrote no screenshot; its output:\n" + tail;
    } else {
        r.result = GameRun::Result::Shot;
    }
    return r;
}

bool UpdateRequested() {
    const char* update = std::getenv("PH_UPDATE_GOLDEN");
    return update && std::string(update) == "1";
}

}  // namespace

TEST(LevelGoldenJudge, ACrashingOrFailingGameIsAFailureNotASkip) {
    const auto dir =
        std::filesystem::path(::testing::TempDir()) / ("golden-judge-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string shot = (dir / "shot.png").string();
    struct Case {
        const char* what;
        std::string command;
        GameRun::Result want;
    } cases[] = {
        {"killed by SIGSEGV", "sh -c 'kill -SEGV $$'", GameRun::Result::Failed},
        {"aborted", "sh -c 'kill -ABRT $$'", GameRun::Result::Failed},
        {"exit 1", "sh -c 'echo boom; exit 1'", GameRun::Result::Failed},
        {"clean exit, no screenshot", "true", GameRun::Result::Failed},
        {"no window", std::string("echo '") + kNoWindow + "; running the headless demo instead.'",
         GameRun::Result::NoWindow},
        {"screenshot", "touch '" + shot + "'", GameRun::Result::Shot},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(shot);
        const GameRun r = RunForShot(c.command, shot);
        EXPECT_EQ(static_cast<int>(r.result), static_cast<int>(c.want)) << c.what << ": " << r.why;
        if (c.want == GameRun::Result::Failed) {
            EXPECT_FALSE(r.why.empty()) << c.what;
        }
    }
    std::filesystem::remove_all(dir);
}

namespace {

// Compares a run's screenshot with the golden image `name` (or writes it, on request). A shot
// that does not match stays in the test's temporary folder, never in the source tree.
void CheckAgainstGolden(const std::string& shot, const std::string& name) {
    eng::Image got, want;
    std::string err;
    ASSERT_TRUE(eng::ReadPng(shot, got, err)) << err;
    const std::string golden = kGoldenDir + "/" + name + ".png";
    const std::string actual = ::testing::TempDir() + name + "_actual.png";
    if (UpdateRequested()) {
        std::filesystem::create_directories(kGoldenDir);
        std::filesystem::copy_file(shot, golden, std::filesystem::copy_options::overwrite_existing);
    } else if (!std::filesystem::exists(golden)) {
        std::filesystem::copy_file(shot, actual, std::filesystem::copy_options::overwrite_existing);
        ADD_FAILURE() << "no golden image " << golden << "; this run's image: " << actual
                      << " (look at it; PH_UPDATE_GOLDEN=1 writes the goldens)";
    } else {
        ASSERT_TRUE(eng::ReadPng(golden, want, err)) << err;
        const eng::ImageDiff d = eng::CompareImages(got, want, kThreshold);
        if (!(d.sameSize && d.meanAbs <= kMaxMean && d.fractionOver <= kMaxFraction)) {
            std::filesystem::copy_file(shot, actual, std::filesystem::copy_options::overwrite_existing);
            ADD_FAILURE() << "differs from " << golden << ": mean " << d.meanAbs << " (at most " << kMaxMean
                          << "), " << d.fractionOver * 100.0 << "% of pixels off by more than " << kThreshold
                          << " (at most " << kMaxFraction * 100.0 << "%); this run's image: " << actual
                          << " (PH_UPDATE_GOLDEN=1 rewrites the goldens)";
        }
        std::printf("%s: mean %.4f, %.4f%% over %d, max %d\n", name.c_str(), d.meanAbs,
                    d.fractionOver * 100.0, kThreshold, d.maxAbs);
    }
}

// A scratch folder of its own for one game run; removed when the test ends.
struct RunDir {
    std::filesystem::path path;
    explicit RunDir(const std::string& what)
        : path(std::filesystem::temp_directory_path() /
               ("prankhouse-golden-" + std::to_string(::getpid()) + "-" + what)) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~RunDir() { std::filesystem::remove_all(path); }
};

// The game in a window on SDL's offscreen driver with `args`, its data in `dir`, the last frame
// written to `shot`.
std::string WindowCommand(const RunDir& dir, const std::string& args, const std::string& shot) {
    // In a sanitizer build a leak at exit fails the run as well (a window run opens what a
    // headless one never does: the sound device on its worker, the GL driver).
    return std::string(
               "env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=1:exitcode=86 "
               "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") +
           PH_PRANKHOUSE + "' " + args + " --data-dir '" + (dir.path / "data").string() + "' --screenshot '" +
           shot + "'";
}

}  // namespace

class LevelGolden : public ::testing::TestWithParam<int> {};

TEST_P(LevelGolden, InPlayLooksAsItsGoldenImage) {
    const int level = GetParam();
    const RunDir dir("level" + std::to_string(level));
    const std::string shot = (dir.path / "shot.png").string();
    const GameRun run = RunForShot(
        WindowCommand(dir,
                      "--level " + std::to_string(level) + " --bot --frames 400 --seed 2 --windowed 1280x720",
                      shot),
        shot);
    if (run.result == GameRun::Result::NoWindow) GTEST_SKIP() << "no offscreen GL window here";
    ASSERT_EQ(static_cast<int>(run.result), static_cast<int>(GameRun::Result::Shot)) << run.why;
    CheckAgainstGolden(shot, "level" + std::to_string(level));
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelGolden, ::testing::Range(1, 11),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Level" + std::to_string(i.param);
                         });

// Each level's trap reaction as the player sees it: the bot plays the level, and the picture is
// taken a second after a thief has sprung the trap (the reaction's camera shot, the thief falling,
// slipping, shocked or blown up). Smaller than the in-play shots: the bot's whole way to the trap
// is drawn first.
class TrapReactionGolden : public ::testing::TestWithParam<int> {};

TEST_P(TrapReactionGolden, LooksAsItsGoldenImage) {
    const int level = GetParam();
    const RunDir dir("trap" + std::to_string(level));
    const std::string shot = (dir.path / "shot.png").string();
    const GameRun run = RunForShot(WindowCommand(dir,
                                                 "--level " + std::to_string(level) +
                                                     " --bot --frames 9000 --frames-after-trap 60 --seed 1 "
                                                     "--windowed 640x360",
                                                 shot),
                                   shot);
    if (run.result == GameRun::Result::NoWindow) GTEST_SKIP() << "no offscreen GL window here";
    ASSERT_EQ(static_cast<int>(run.result), static_cast<int>(GameRun::Result::Shot)) << run.why;
    ASSERT_NE(run.out.find("frames after the trap was sprung"), std::string::npos)
        << "the bot did not spring the trap in 9000 frames; its output:\n"
        << run.out.substr(run.out.size() > 2000 ? run.out.size() - 2000 : 0);
    CheckAgainstGolden(shot, "trap" + std::to_string(level));
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, TrapReactionGolden, ::testing::Range(1, 11),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Level" + std::to_string(i.param);
                         });

// The main menu, after the splash, as a player first meets it.
TEST(MenuGolden, MainMenuLooksAsItsGoldenImage) {
    const RunDir dir("menu");
    const std::string shot = (dir.path / "shot.png").string();
    const GameRun run =
        RunForShot(WindowCommand(dir, "--frames 420 --seed 2 --windowed 1280x720", shot), shot);
    if (run.result == GameRun::Result::NoWindow) GTEST_SKIP() << "no offscreen GL window here";
    ASSERT_EQ(static_cast<int>(run.result), static_cast<int>(GameRun::Result::Shot)) << run.why;
    CheckAgainstGolden(shot, "main_menu");
}
