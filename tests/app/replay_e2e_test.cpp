// Recorded runs of the prankhouse binary played back by the binary: the same outcome and the
// same digest of the final state; a recording that was changed, cut off, or made by another
// build is refused with a message and a non-zero exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/replay.h"
#include "tests/support/run_command.h"
#include "tests/support/scratch_dir.h"

namespace {

using Outcome = test::CommandRun;

// Runs prankhouse with `args` (nothing from outside the test goes into the command line).
Outcome Prankhouse(const std::string& args) {
    return test::RunWithoutDisplay(PH_PRANKHOUSE, args);
}

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The value printed after `key` ("digest: ") up to the end of its line; "" when not printed.
std::string Printed(const std::string& out, const std::string& key) {
    const size_t at = out.rfind("\n" + key);
    if (at == std::string::npos) return "";
    const size_t from = at + 1 + key.size();
    return out.substr(from, out.find('\n', from) - from);
}

// The file with its checkpoints and check line made to match again (as someone changing it on
// purpose would).
std::string Resealed(const std::string& file) {
    std::string body = file.substr(0, file.rfind("check "));
    for (size_t at = body.find("\nk "); at != std::string::npos; at = body.find("\nk ", at + 1)) {
        const size_t line = at + 1;
        body.replace(line, body.find('\n', line) - line,
                     "k " + app::Sha256Hex(std::string_view(body).substr(0, line)));
    }
    return body + "check " + app::Sha256Hex(body) + "\n";
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// The bot's run of level 1 recorded into `file` (save data in `dir`), and the recording; "" (with
// a failure) when the run did not win.
std::string RecordBotRunOfLevel1(const std::string& dir, const std::string& file) {
    const Outcome run =
        Prankhouse("--headless --bot --level 1 --data-dir '" + dir + "/save' --record '" + file + "'");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    return run.exitCode == 0 ? ReadAll(file) : "";
}

}  // namespace

// Whatever the bot's run came to (a win, or a capture: on seed 2 the bot is caught in level 3 as
// it plays today), the replay comes to the same.
TEST(ReplayEndToEnd, ABotRunRecordedPlaysBackToTheSameOutcomeAndDigest) {
    const test::ScratchDir scratch("prankhouse-replay-bot-");
    const std::string dir = scratch.str();
    for (int level : {1, 2, 3}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::string file = dir + "/level" + std::to_string(level) + ".replay";
        const Outcome run = Prankhouse("--headless --bot --level " + std::to_string(level) +
                                       " --seed 2 --data-dir '" + dir + "/save' --record '" + file + "'");
        ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.out;  // won, or lost
        const std::string digest = Printed(run.out, "digest: ");
        ASSERT_EQ(digest.size(), 64u) << run.out;
        const std::string outcome = Printed(run.out, "outcome: ");
        EXPECT_TRUE(outcome == "won" || outcome == "captured") << run.out;

        const Outcome replay = Prankhouse("--replay '" + file + "'");
        EXPECT_EQ(replay.exitCode, 0) << replay.out;
        EXPECT_EQ(Printed(replay.out, "digest: "), digest) << replay.out;
        EXPECT_NE(replay.out.find("outcome: " + outcome), std::string::npos) << replay.out;
        EXPECT_NE(replay.out.find("the run ended as recorded"), std::string::npos) << replay.out;
    }
}

TEST(ReplayEndToEnd, AChangedCutOffOrForeignRecordingIsRefused) {
    const test::ScratchDir scratch("prankhouse-replay-refused-");
    const std::string dir = scratch.str();
    const std::string file = dir + "/run.replay";
    const std::string good = RecordBotRunOfLevel1(dir, file);
    ASSERT_FALSE(good.empty());
    ASSERT_NE(good.find("\nc Canvas/"), std::string::npos) << "the bot's presses are in the recording";
    const std::string build = Printed("\n" + good, "build ");
    const std::string content = Printed("\n" + good, "content ");
    struct Case {
        const char* what;
        std::string text;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"another build", Resealed(Replace(good, "build " + build, "build 0123abcd")), 2,
         "recorded by another build of the game (build 0123abcd; this is build "},
        {"other content", Resealed(Replace(good, "content " + content, "content " + std::string(64, '0'))), 2,
         "recorded with other game content"},
        {"cut off before its first checkpoint", good.substr(0, good.find("\nk ") + 1), 2,
         "the file is cut off (it ends before its end and check lines), before its first checkpoint"},
        {"a byte changed", Replace(good, "\nc Canvas/", "\nc Canvas?"), 2, "the check does not match"},
        // Changed on purpose, check and all: it plays, and the run does not end as it says.
        {"the skip pressed nowhere",
         Resealed(Replace(good, "\nc Canvas/CutsceneUI/SkipButton", "\nc Nowhere")), 1,
         "did not end as recorded"},
        {"no such file", "", 2, "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + "/case.replay";
        std::filesystem::remove(path);
        if (!c.text.empty()) Write(path, c.text);
        const Outcome replay = Prankhouse("--replay '" + path + "'");
        EXPECT_EQ(replay.exitCode, c.status) << replay.out;
        EXPECT_NE(replay.out.find(c.message), std::string::npos) << replay.out;
    }
}

// A capture played by hand-written input (tests/app/scripts/level1_caught.script): the run ends
// in the capture, its recording holds the script's input, and the replay ends in the same capture
// with the same digest.
TEST(ReplayEndToEnd, AScriptedCaptureRecordedPlaysBackToTheCaptureAndItsDigest) {
    const test::ScratchDir scratch("prankhouse-replay-script-");
    const std::string dir = scratch.str();
    const std::string file = dir + "/caught.replay";
    const std::string script = std::string(PH_SOURCE_DIR) + "/tests/app/scripts/level1_caught.script";
    const Outcome run = Prankhouse("--headless --level 1 --seed 2 --script '" + script + "' --data-dir '" +
                                   dir + "/save' --record '" + file + "'");
    // Exit 0: every wait of the script was met, the last one by the game-over panel.
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(Printed(run.out, "outcome: "), "captured") << run.out;
    const std::string digest = Printed(run.out, "digest: ");
    ASSERT_EQ(digest.size(), 64u) << run.out;
    const std::string recorded = ReadAll(file);
    EXPECT_NE(recorded.find("\nm 3f800000 00000000\n"), std::string::npos)
        << "the walk (move 1 0) is recorded";
    EXPECT_NE(recorded.find("\nc Canvas/Mission/Box/CloseButton\n"), std::string::npos);
    EXPECT_EQ(recorded.find("\nb "), std::string::npos) << "the script pressed no button";

    const Outcome replay = Prankhouse("--replay '" + file + "'");
    EXPECT_EQ(replay.exitCode, 0) << replay.out;
    EXPECT_NE(replay.out.find("outcome: captured\n"), std::string::npos) << replay.out;
    EXPECT_EQ(Printed(replay.out, "digest: "), digest) << replay.out;
    EXPECT_NE(replay.out.find("the run ended as recorded"), std::string::npos) << replay.out;
}

// A script that cannot be read, or one whose wait runs out, says which line; the run made of a
// script that ran out still records and replays.
TEST(ReplayEndToEnd, AScriptThatCannotBePlayedOrRunsOutSaysWhichLine) {
    const test::ScratchDir scratch("prankhouse-replay-badscript-");
    const std::string dir = scratch.str();
    struct Case {
        const char* what;
        const char* script;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"unknown step", "wait 5\njump 3\n", 2, ": line 2: unknown step \"jump\""},
        {"a wait that runs out", "wait 3 until Canvas/NoSuchPanel\n", 1,
         ": line 1: Canvas/NoSuchPanel was not shown within 3 frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script = dir + "/case.script";
        Write(script, c.script);
        const Outcome run = Prankhouse("--headless --level 1 --script '" + script + "' --data-dir '" + dir +
                                       "/save' --record '" + dir + "/case.replay'");
        EXPECT_EQ(run.exitCode, c.status) << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    }
    EXPECT_NE(Prankhouse("--headless --script '" + dir + "/case.script' --bot")
                  .out.find("--script plays its own input: it cannot be combined with --bot"),
              std::string::npos);
    // The run that ran out was recorded whole: it plays back to its own end.
    const Outcome replay = Prankhouse("--replay '" + dir + "/case.replay'");
    EXPECT_EQ(replay.exitCode, 0) << replay.out;
    EXPECT_NE(replay.out.find("replay: 4 frames"), std::string::npos) << replay.out;
}

// A recording whose run ended badly (cut off: no end line) plays up to its last checkpoint and
// says where it was cut, with its own exit status (nothing to compare with).
TEST(ReplayEndToEnd, ACutOffRecordingPlaysUpToItsLastCheckpoint) {
    const test::ScratchDir scratch("prankhouse-replay-cut-");
    const std::string dir = scratch.str();
    const std::string file = dir + "/run.replay";
    const std::string good = RecordBotRunOfLevel1(dir, file);
    ASSERT_FALSE(good.empty());
    // Cut in the middle of a frame well after the start, as a crash leaves it.
    const std::string cut = good.substr(0, good.find("\nf ", good.size() / 2) + 4);
    size_t frames = 0;
    for (size_t at = cut.find("\nf "); at < cut.rfind("\nk "); at = cut.find("\nf ", at + 1)) ++frames;
    ASSERT_GT(frames, 60u);
    ASSERT_EQ(frames % 60, 0u) << "checkpoints come every 60 frames";
    Write(file, cut);
    const Outcome replay = Prankhouse("--replay '" + file + "'");
    EXPECT_EQ(replay.exitCode, 3) << replay.out;
    EXPECT_NE(replay.out.find("replay: " + std::to_string(frames) + " frames"), std::string::npos)
        << replay.out;
    EXPECT_NE(replay.out.find("is cut off at frame " + std::to_string(frames)), std::string::npos)
        << replay.out;
}

// A recording watched in a window (here SDL's offscreen driver) plays at its recorded pace and
// comes to the same end as the recorded run: the same outcome and digest, and a picture drawn.
TEST(ReplayEndToEnd, ARecordingWatchedInAWindowEndsAsRecorded) {
    const test::ScratchDir scratch("prankhouse-replay-window-");
    const std::string dir = scratch.str();
    const std::string file = dir + "/run.replay";
    const Outcome run = Prankhouse("--headless --level 1 --frames 60 --seed 2 --data-dir '" + dir +
                                   "/save' --record '" + file + "'");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const std::string digest = Printed(run.out, "digest: ");
    ASSERT_EQ(digest.size(), 64u) << run.out;

    const std::string shot = dir + "/last.png";
    const Outcome watched =
        test::RunWithoutDisplay(PH_PRANKHOUSE, "--replay '" + file + "' --screenshot '" + shot + "'",
                                "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
    if (watched.out.find("No window could be opened") != std::string::npos)
        GTEST_SKIP() << "no offscreen GL window here";
    EXPECT_EQ(watched.exitCode, 0) << watched.out;
    EXPECT_NE(watched.out.find("replay: 60 frames"), std::string::npos) << watched.out;
    EXPECT_EQ(Printed(watched.out, "digest: "), digest) << watched.out;
    EXPECT_NE(watched.out.find("the run ended as recorded"), std::string::npos) << watched.out;
    EXPECT_TRUE(std::filesystem::exists(shot)) << watched.out;
}
