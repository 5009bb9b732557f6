// Input scripts: each frame gets exactly the input its steps give, waits on objects end when
// the object is shown (or hidden), and a mistyped or hostile script is refused with the line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "app/options.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace {

namespace in = eng::input;

// A refused text is reported with the parser's error and comes back as null.
std::unique_ptr<app::InputScript> Parsed(const std::string& text) {
    std::string error;
    auto s = app::InputScript::Parse(text, "test.script", error);
    EXPECT_TRUE(s) << error;
    return s;
}

// Plays `script` for at most `frames` frames (running `before` ahead of each), the frames' input.
std::vector<in::FrameInput> Play(app::InputScript& script, eng::World& w, int frames,
                                 const std::function<void(int)>& before = {}) {
    std::vector<in::FrameInput> out;
    // The frame limit keeps a script that fails to end from hanging the test. The script is asked
    // for more before each frame, so the size of the result is the number of frames it really
    // played.
    for (int i = 0; i < frames && script.more(); ++i) {
        if (before) before(i);
        in::FrameInput f;
        f.move = {0.5f, 0.5f};  // what the devices gave: not read while a script plays
        f.buttons = {{"Use", true, true}};
        // The script overwrites the device input set above. The copy is taken afterwards, so it
        // holds what the game would get.
        script.Frame(w, f);
        out.push_back(f);
    }
    return out;
}

// A button absent from the frame counts as not tapped, so a missing entry and a released one look
// the same here; tests that care check the list itself.
bool Tapped(const in::FrameInput& f, const std::string& name) {
    for (const auto& b : f.buttons)
        if (b.name == name) return b.tapped;
    return false;
}
bool Held(const in::FrameInput& f, const std::string& name) {
    for (const auto& b : f.buttons)
        if (b.name == name) return b.held;
    return false;
}

// A source after the script sees what the frame latches: the script's input.
struct Seen : in::FrameSource {
    std::vector<in::FrameInput> frames;
    void Frame(eng::World&, in::FrameInput& f) override { frames.push_back(f); }
};

}  // namespace

// Steps without a wait gather into the frame that the next wait starts. Here the first five steps
// and "wait 2" make frames 0 and 1, the release and the new move with "wait 1" make frame 2, and
// the last tap, with no wait after it, gets frame 3 of its own.
TEST(InputScript, EachFrameHasTheInputItsStepsGive) {
    eng::World w;
    auto script = Parsed(
        "# walk, sprint, turn, press\n"
        "move 0 1\n"
        "hold Sprint   # held until released\n"
        "tap Use\n"
        "look 45.5 -2\n"
        "press Canvas/Mission/Box/Close Button\n"
        "wait 2\n"
        "release Sprint\n"
        "move -0.25 0\n"
        "wait 1\n"
        "tap Action\n");
    Seen seen;
    script->SetNext(&seen);
    const auto frames = Play(*script, w, 100);
    // Two frames, one, and one more for the tap after the last wait.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_FALSE(script->more());
    EXPECT_EQ(script->played(), 4u);
    EXPECT_TRUE(w.quitRequested()) << "a window run ends with its script";

    EXPECT_EQ(frames[0].move, eng::Vec2(0.f, 1.f));
    EXPECT_TRUE(Held(frames[0], "Sprint"));
    EXPECT_TRUE(Tapped(frames[0], "Use"));
    // A look may go beyond 1, unlike a move, whose numbers must lie between -1 and 1.
    EXPECT_EQ(frames[0].look, eng::Vec2(45.5f, -2.f));
    EXPECT_EQ(frames[0].screenPresses, std::vector<std::string>{"Canvas/Mission/Box/Close Button"});
    // The next frame: the walk and the hold go on; taps, looks and presses were one frame's.
    EXPECT_EQ(frames[1].move, eng::Vec2(0.f, 1.f));
    EXPECT_TRUE(Held(frames[1], "Sprint"));
    EXPECT_FALSE(Tapped(frames[1], "Use"));
    EXPECT_EQ(frames[1].look, eng::Vec2(0.f));
    EXPECT_TRUE(frames[1].screenPresses.empty());
    EXPECT_EQ(frames[2].move, eng::Vec2(-0.25f, 0.f));
    EXPECT_FALSE(Held(frames[2], "Sprint"));
    EXPECT_TRUE(frames[2].buttons.empty()) << "the devices' buttons are not read";
    EXPECT_TRUE(Tapped(frames[3], "Action"));

    // The next source must be called once per frame and after the script has filled in the input,
    // or its copies would differ from the ones taken by Play.
    ASSERT_EQ(seen.frames.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(seen.frames[i].move, frames[i].move);
        EXPECT_EQ(seen.frames[i].buttons.size(), frames[i].buttons.size());
    }
}

// A wait checks its object before it uses up a frame. With the panel shown from frame 3, frames 0
// to 2 are spent waiting and frame 3 already carries the tap, four in all. A wait of 5 that runs
// out takes its five frames and a sixth in which the failure is noticed.
TEST(InputScript, WaitsOnAnObjectEndWhenItIsShownOrHiddenOrRunOut) {
    struct Case {
        const char* what;
        const char* script;
        int shownFrom;        // the object is shown from this frame on (-1: never)
        size_t frames;        // frames played: the waits', and one that finds a wait ran out
        const char* failure;  // "" when the script runs to its end
    };
    const Case cases[] = {
        // The fourth frame sees the panel: the tap after the wait goes into it.
        {"until: shown from the fourth frame", "wait 100 until Canvas/Panel\ntap Use\n", 3, 4, ""},
        {"until: never shown", "wait 5 until Canvas/Panel\ntap Use\n", -1, 6,
         "script test.script: line 1: Canvas/Panel was not shown within 5 frames"},
        {"until: no such object", "wait 3 until Canvas/Nothing\n", 0, 4,
         "script test.script: line 1: Canvas/Nothing was not shown within 3 frames"},
        {"while: shown throughout", "\n\nwait 4 while Canvas/Panel\n", 0, 5,
         "script test.script: line 3: Canvas/Panel was still shown after 4 frames"},
        {"while: hidden already, no frame for it", "wait 10 while Canvas/Panel\nwait 2\n", -1, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::World w;
        eng::GameObject& canvas = w.CreateObject("Canvas");
        eng::GameObject& panel = w.CreateObject("Panel", &canvas);
        // Hidden at the start, so that only the callback below can show it; its parent stays
        // active, as being shown depends on the whole chain.
        panel.SetActive(false);
        auto script = Parsed(c.script);
        ASSERT_TRUE(script);
        // The callback runs ahead of the script's frame, so a panel shown from frame 0 is already
        // visible when the first wait looks at it.
        const auto frames = Play(*script, w, 100, [&](int i) {
            if (c.shownFrom >= 0 && i >= c.shownFrom) panel.SetActive(true);
        });
        EXPECT_EQ(frames.size(), c.frames);
        EXPECT_EQ(script->failure(), c.failure);
        // A failed wait ends the script too: the steps after it are not played.
        EXPECT_FALSE(script->more());
    }
}

TEST(InputScript, AMistypedOrHostileScriptIsRefusedNamingTheLine) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"empty", "# nothing\n\n", "script test.script: no steps"},
        {"unknown step", "wait 1\njump\n", "line 2: unknown step \"jump\""},
        {"unknown button", "tap Jump\n", "line 1: no button named \"Jump\""},
        {"button missing", "hold\n", "line 1: hold takes one button name"},
        {"two buttons", "tap Use Action\n", "line 1: tap takes one button name"},
        {"move out of range", "move 0 2\n", "line 1: move takes two numbers from -1 to 1"},
        {"move not a number", "move 0 x\n", "line 1: move takes two numbers"},
        {"move missing a number", "move 0\n", "line 1: move takes two numbers"},
        {"move NaN", "move nan 0\n", "line 1: move takes two numbers"},
        {"look infinite", "look inf 0\n", "line 1: look takes two numbers"},
        {"wait zero", "wait 0\n", "line 1: wait takes a number of frames from 1 to"},
        {"wait negative", "wait -5\n", "line 1: wait takes a number of frames"},
        {"wait huge", "wait 99999999999999999999\n", "line 1: wait takes a number of frames"},
        {"waits add up too far", "wait 16777216\nwait 1\n",
         "line 2: the waits add up to more than 16777216 frames"},
        {"wait with junk", "wait 5 for Canvas\n", "line 1: expected \"wait N\""},
        {"wait until nothing", "wait 5 until\n", "line 1: wait ... until takes an object path"},
        {"press nothing", "press   \n", "line 1: press takes an object path"},
        {"control byte", "wait 1\npress Canvas/\x01\n", "line 2: not printable text"},
        {"not text", std::string("wait 1\n\xff\xfe\n"), "line 2: not printable text"},
        {"long line", "press " + std::string(600, 'a') + "\n", "line 1: longer than 512 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(app::InputScript::Parse(c.text, "test.script", error));
        // The messages are matched in part, since the full text also names the script or goes on
        // with more detail.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::string error;
    app::ScriptLimits small;
    small.maxFileBytes = 16;
    // One byte over the limit. The text is also only a comment, so getting the size error and not
    // "no steps" shows that the size is checked first.
    EXPECT_FALSE(app::InputScript::Parse(std::string(17, '#'), "big", error, small));
    EXPECT_EQ(error, "script big: larger than 16 bytes");
    EXPECT_FALSE(app::InputScript::Load("/nonexistent/prankhouse.script", error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

// The error texts are compared whole, so each refusal must name the two options that clash. The
// accepted case shows that a script still goes together with a level, a recording and a headless
// run.
TEST(InputScript, TheOptionPlaysItsOwnInputSoItTakesNoBotNorReplay) {
    struct Case {
        std::vector<const char*> args;
        const char* error;  // "" when accepted
    };
    const Case cases[] = {
        {{"--script", "s.txt", "--level", "1", "--record", "r.replay", "--headless"}, ""},
        {{"--script"}, "option --script needs a file name"},
        {{"--script", "s.txt", "--bot"}, "--script plays its own input: it cannot be combined with --bot"},
        {{"--script", "s.txt", "verify-levels"},
         "--script plays its own input: it cannot be combined with verify-levels"},
        {{"--replay", "r.replay", "--script", "s.txt"},
         "--replay plays the run as it was recorded: it cannot be combined with --script"},
    };
    for (const Case& c : cases) {
        // The program name takes the first place, as in a real command line. The casts only fit
        // the parser's parameter type; the strings are literals and must not be written to.
        std::vector<char*> argv{const_cast<char*>("prankhouse")};
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        std::string err;
        const auto o = app::ParseOptions(static_cast<int>(argv.size()), argv.data(), err);
        SCOPED_TRACE(c.error);
        EXPECT_EQ(o.has_value(), std::string(c.error).empty()) << err;
        // An accepted command line must leave the error text empty as well.
        EXPECT_EQ(err, c.error);
        if (o) EXPECT_EQ(o->script, "s.txt");
    }
}
