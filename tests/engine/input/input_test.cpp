#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/input/touch_controls.h"

namespace {

using eng::Vec2;
namespace in = eng::input;

struct InputTest : ::testing::Test {
    eng::World world;
    in::Input input{world};
    InputTest() { world.AddSystem(input, eng::SystemOrder::Input); }
    ~InputTest() override { world.RemoveSystem(input); }
    void Frame() { world.StepFrames(1); }
};

TEST_F(InputTest, PressIsReadInTheNextFrameAndReleasedAfter) {
    EXPECT_EQ(world.services().Get<in::Input>(), &input);
    input.Press(in::kUse);
    EXPECT_FALSE(input.Pressed(in::kUse));  // nothing changes before the frame begins
    Frame();
    EXPECT_TRUE(input.Pressed(in::kUse));
    EXPECT_TRUE(input.Held(in::kUse));
    Frame();
    EXPECT_FALSE(input.Held(in::kUse));
    EXPECT_TRUE(input.Released(in::kUse));
    Frame();
    EXPECT_FALSE(input.Released(in::kUse));

    input.SetHeld(in::kAction, true);
    Frame();
    EXPECT_TRUE(input.Pressed(in::kAction));
    Frame();
    EXPECT_TRUE(input.Held(in::kAction));
    EXPECT_FALSE(input.Pressed(in::kAction));
    input.Press(in::kAction);  // a tap while held is a new press
    Frame();
    EXPECT_TRUE(input.Pressed(in::kAction));
    input.SetHeld(in::kAction, false);
    Frame();
    EXPECT_TRUE(input.Released(in::kAction));
    EXPECT_FALSE(input.Held("NoSuchButton"));
}

TEST_F(InputTest, MovementSumsTheSourcesAndIsLimitedToLengthOne) {
    input.SetMove({0, 1});
    Frame();
    EXPECT_EQ(input.move(), Vec2(0, 1));
    Frame();
    EXPECT_EQ(input.move(), Vec2(0, 1));  // scripted movement stays
    input.AddMove({1, 0});
    Frame();
    EXPECT_NEAR(glm::length(input.move()), 1.f, 1e-5);
    EXPECT_NEAR(input.move().x, input.move().y, 1e-5);
    input.SetMove({0, 0});
    input.AddLook({3, -1});
    input.AddLook({1, 0});
    Frame();
    EXPECT_EQ(input.move(), Vec2(0, 0));
    EXPECT_EQ(input.look(), Vec2(4, -1));
    Frame();
    EXPECT_EQ(input.look(), Vec2(0, 0));  // look is per frame
}

TEST_F(InputTest, PointerEventsArriveInOrderForOneFrame) {
    input.Click({10, 20});
    input.PointerDown({30, 40});
    Frame();
    ASSERT_EQ(input.pointerEvents().size(), 3u);
    EXPECT_EQ(input.pointerEvents()[0].type, in::PointerEvent::Type::Down);
    EXPECT_EQ(input.pointerEvents()[1].type, in::PointerEvent::Type::Up);
    EXPECT_EQ(input.pointerEvents()[2].position, Vec2(30, 40));
    EXPECT_TRUE(input.pointerHeld());
    Frame();
    EXPECT_TRUE(input.pointerEvents().empty());
    EXPECT_TRUE(input.pointerHeld());
}

TEST_F(InputTest, TouchDrivesJoystickLookAndUiByWhereFingersLand) {
    in::TouchControls touch;  // 1920x1080: joystick left of 864 and below 432, radius 97.2 px
    input.AddBackend(touch);
    input.SetUiHitTest([](Vec2 p) { return p.x > 1700 && p.y > 900; });  // a button bottom-right

    touch.FingerDown(1, {300, 800}, input);
    touch.FingerMove(1, {300, 800 - 97.2f}, input);  // pushed fully up: forward
    Frame();
    EXPECT_TRUE(touch.joystickActive());
    EXPECT_NEAR(input.move().y, 1.f, 1e-4);
    EXPECT_NEAR(input.move().x, 0.f, 1e-4);
    touch.FingerMove(1, {300 + 500, 800}, input);  // far right: clamped to full right
    Frame();
    EXPECT_NEAR(input.move().x, 1.f, 1e-4);

    touch.FingerDown(2, {1400, 300}, input);  // right half: look
    touch.FingerMove(2, {1400 + 108, 300 - 54}, input);
    Frame();
    EXPECT_NEAR(input.look().x, 18.f, 1e-3);  // 108 px of 1080 is 18 of 180 degrees
    EXPECT_NEAR(input.look().y, 9.f, 1e-3);
    EXPECT_NEAR(input.move().x, 1.f, 1e-4);  // both fingers at once
    EXPECT_TRUE(input.pointerEvents().empty());

    touch.FingerDown(3, {1800, 1000}, input);  // on the button: a pointer press for the UI
    touch.FingerUp(3, {1800, 1000}, input);
    touch.FingerUp(1, {800, 800}, input);
    Frame();
    ASSERT_EQ(input.pointerEvents().size(), 2u);
    EXPECT_FALSE(touch.joystickActive());
    EXPECT_EQ(input.move(), Vec2(0, 0));
    input.RemoveBackend(touch);
}

// The simulation reads the step side once per physics step (50 Hz under 60 fps frames, so some
// frames run no step and a slow frame runs several).
struct StepReader : eng::Component {
    int presses = 0;
    Vec2 look{0.f};
    void FixedUpdate() override {
        auto* in = world().services().Get<in::Input>();
        if (in->StepPressed(in::kAction)) ++presses;
        look += in->stepLook();
    }
};

TEST_F(InputTest, TheStepSideReadsEachPressAndAllLookOnceWhateverTheFramesAndNothingWhilePaused) {
    auto& r = world.CreateObject("Reader").AddComponent<StepReader>();
    // Sixty frames at 60 fps run fifty steps: every press and every degree arrives exactly once.
    for (int i = 0; i < 60; ++i) {
        if (i % 3 == 0) input.Press(in::kAction);
        input.AddLook({1.f, -0.5f});
        Frame();
    }
    Frame();  // the last frame's input reaches the next step
    Frame();
    EXPECT_EQ(r.presses, 20);
    EXPECT_NEAR(r.look.x, 60.f, 1e-3f);
    EXPECT_NEAR(r.look.y, -30.f, 1e-3f);

    // A long frame runs several steps: the press is read by the first only.
    r.presses = 0;
    input.Press(in::kAction);
    world.Frame(0.1f);
    EXPECT_EQ(r.presses, 1);

    // Paused: nothing is stored up for the resume.
    r.presses = 0;
    r.look = Vec2(0.f);
    world.SetTimeScale(0.f);
    input.Press(in::kAction);
    input.AddLook({45.f, 0.f});
    Frame();
    EXPECT_TRUE(input.Pressed(in::kAction));  // the frame side still sees it (menus, Resume)
    world.SetTimeScale(1.f);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(r.presses, 0);
    EXPECT_EQ(r.look, Vec2(0.f));
}

}  // namespace

namespace {
// Keeps every frame's input it is shown; gives `replace` instead when set.
struct SwapSource : in::FrameSource {
    std::vector<in::FrameInput> shown;
    std::optional<in::FrameInput> replace;
    void Frame(eng::World&, in::FrameInput& f) override {
        shown.push_back(f);
        if (replace) f = *replace;
    }
};
}  // namespace

TEST_F(InputTest, AFrameSourceSeesWhatTheFrameLatchesAndWhatItGivesIsLatchedInstead) {
    SwapSource src;
    input.SetFrameSource(&src);
    input.SetHeld(in::kSprint, true);
    input.Press(in::kUse);
    input.SetMove({0.5f, 0.f});
    input.AddMove({0.25f, 0.f});
    input.AddLook({3.f, 4.f});
    input.Click({10.f, 20.f});
    input.PressOnScreen("Canvas/Box/CloseButton");
    input.SetLastDevice(in::Device::Gamepad);
    Frame();
    ASSERT_EQ(src.shown.size(), 1u);
    const in::FrameInput& f = src.shown[0];
    ASSERT_EQ(f.buttons.size(), 2u);  // in name order, the scripted hold among them
    EXPECT_EQ(f.buttons[0].name, in::kSprint);
    EXPECT_TRUE(f.buttons[0].held);
    EXPECT_FALSE(f.buttons[0].tapped);
    EXPECT_EQ(f.buttons[1].name, in::kUse);
    EXPECT_TRUE(f.buttons[1].tapped);
    EXPECT_EQ(f.move, Vec2(0.75f, 0.f));
    EXPECT_EQ(f.look, Vec2(3.f, 4.f));
    ASSERT_EQ(f.pointerEvents.size(), 2u);
    EXPECT_EQ(f.pointer, Vec2(10.f, 20.f));
    EXPECT_EQ(f.screenPresses, std::vector<std::string>{"Canvas/Box/CloseButton"});
    EXPECT_EQ(f.lastDevice, in::Device::Gamepad);
    // Shown and not replaced, the frame latches as it would have.
    EXPECT_TRUE(input.Pressed(in::kUse));
    EXPECT_TRUE(input.Held(in::kSprint));
    EXPECT_EQ(input.move(), Vec2(0.75f, 0.f));
    EXPECT_EQ(input.screenPresses(), f.screenPresses);

    // Replaced: only the given input counts; the scripted hold and movement are not added to it.
    in::FrameInput other;
    other.buttons.push_back({in::kAction, true, false});
    other.move = {0.f, 1.f};
    other.lastDevice = in::Device::Touch;
    src.replace = other;
    Frame();
    EXPECT_TRUE(input.Pressed(in::kAction));
    EXPECT_FALSE(input.Held(in::kSprint));
    EXPECT_FALSE(input.Held(in::kUse));
    EXPECT_EQ(input.move(), Vec2(0.f, 1.f));
    EXPECT_EQ(input.look(), Vec2(0.f));
    EXPECT_TRUE(input.pointerEvents().empty());
    EXPECT_TRUE(input.screenPresses().empty());
    EXPECT_EQ(input.lastDevice(), in::Device::Touch);

    // Without a source the scripted state is there again.
    input.SetFrameSource(nullptr);
    Frame();
    EXPECT_TRUE(input.Held(in::kSprint));
    EXPECT_EQ(input.move(), Vec2(0.5f, 0.f));
}
