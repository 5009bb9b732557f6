#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/sdl_input.h"

namespace {

namespace in = eng::input;

// SDL events as the window loop hands them over, without a window: SDL's event subsystem, the
// action layer in its slot of the frame, and its SDL devices.
struct SdlDevices : ::testing::Test {
    struct Events {
        Events() { EXPECT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
        ~Events() { SDL_Quit(); }
    } events;
    eng::World world;
    in::Input input{world};
    in::SdlInput sdl{input};
    SdlDevices() { world.AddSystem(input, eng::SystemOrder::Input); }
    ~SdlDevices() override { world.RemoveSystem(input); }

    bool Key(SDL_Scancode s) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = s;
        return sdl.HandleEvent(e);
    }
    bool Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return sdl.HandleEvent(e);
    }
    bool Pad(SDL_GameControllerButton b) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = Uint8(b);
        return sdl.HandleEvent(e);
    }
    bool Pull(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = Uint8(axis);
        e.caxis.value = value;
        return sdl.HandleEvent(e);
    }
};

TEST_F(SdlDevices, KeysButtonsAndControllerButtonsBecomeActions) {
    input.SetUiHitTest([](eng::Vec2 p) { return p.x < 100; });

    EXPECT_TRUE(Key(SDL_SCANCODE_E));
    EXPECT_TRUE(Key(SDL_SCANCODE_ESCAPE));
    EXPECT_FALSE(Key(SDL_SCANCODE_F7));
    EXPECT_TRUE(Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    world.StepFrames(1);
    EXPECT_TRUE(input.Pressed(in::kUse));
    EXPECT_TRUE(input.Pressed(in::kPause));
    EXPECT_TRUE(input.Pressed(in::kCancel));
    EXPECT_TRUE(input.Pressed(in::kNavDown));
    // An arrow is a navigation press too (it also walks: the UI picks which, see
    // Input::moveOwned).
    EXPECT_TRUE(Key(SDL_SCANCODE_UP));
    world.StepFrames(1);
    EXPECT_TRUE(input.Pressed(in::kNavUp));

    // A left click on the UI is a pointer click only; elsewhere it is also Use.
    Mouse(SDL_MOUSEBUTTONDOWN, 50, 50);
    Mouse(SDL_MOUSEBUTTONUP, 50, 50);
    world.StepFrames(1);
    EXPECT_EQ(input.pointerEvents().size(), 2u);
    EXPECT_FALSE(input.Pressed(in::kUse));
    Mouse(SDL_MOUSEBUTTONDOWN, 500, 50);
    world.StepFrames(1);
    EXPECT_TRUE(input.Pressed(in::kUse));
}

// The triggers are axes: pulled past half way they press their actions once (the thief camera by
// default), and again only after being let go below a third.
TEST_F(SdlDevices, TriggersPressLikeButtons) {
    struct Step {
        SDL_GameControllerAxis axis;
        Sint16 value;
        const char* pressed;  // nullptr: nothing
    };
    const Step steps[] = {
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 12000, nullptr},      // a third of the way
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 20000, in::kCamera},  // past half way
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, nullptr},      // still down
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 14000, nullptr},      // not let go far enough
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 17000, nullptr},      // so no second press
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0, nullptr},          // let go
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000, in::kCamera},  // pressed again
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000, in::kCameraNext},
        {SDL_CONTROLLER_AXIS_LEFTX, 30000, nullptr},  // a stick is no button
    };
    input.SetLastDevice(in::Device::KeyboardMouse);
    for (const Step& st : steps) {
        SCOPED_TRACE(std::to_string(int(st.axis)) + " at " + std::to_string(st.value));
        Pull(st.axis, st.value);
        world.StepFrames(1);
        for (const char* a : {in::kCamera, in::kCameraNext})
            EXPECT_EQ(input.Pressed(a), st.pressed && std::string(st.pressed) == a) << a;
    }
    EXPECT_EQ(input.lastDevice(), in::Device::Gamepad);
    EXPECT_STREQ(in::PadButtonName(input.bindings().PrimaryPad(in::kCamera)), "LT");
    EXPECT_STREQ(in::PadButtonName(input.bindings().PrimaryPad(in::kCameraNext)), "RT");
}

// While a key is being chosen, a key press is only reported as the key: neither Escape (which
// would close the menu) nor E presses an action, and a held key does not walk. Alt stays the
// cursor's release.
TEST_F(SdlDevices, KeyCaptureTakesKeysAwayFromTheActions) {
    input.SetKeyCapture(true);
    EXPECT_TRUE(Key(SDL_SCANCODE_ESCAPE));
    EXPECT_TRUE(Key(SDL_SCANCODE_E));
    EXPECT_FALSE(Key(SDL_SCANCODE_LALT));
    // Pad buttons (the left stick's click and a trigger too) are reported the same way.
    EXPECT_TRUE(Pad(SDL_CONTROLLER_BUTTON_B));
    EXPECT_TRUE(Pad(SDL_CONTROLLER_BUTTON_LEFTSTICK));
    EXPECT_TRUE(Pull(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000));
    world.StepFrames(1);
    EXPECT_EQ(input.keysPressed(), (std::vector<in::Key>{in::key::Escape, in::key::E}));
    EXPECT_EQ(input.padsPressed(), (std::vector<in::PadButton>{in::PadButton::B, in::PadButton::LeftStick,
                                                               in::PadButton::RightTrigger}));
    for (const char* action : {in::kCancel, in::kPause, in::kUse, in::kSprint, in::kCameraNext})
        EXPECT_FALSE(input.Pressed(action)) << action;
    world.StepFrames(1);
    EXPECT_TRUE(input.keysPressed().empty()) << "read for one frame";
    EXPECT_TRUE(input.padsPressed().empty());
    input.SetKeyCapture(false);
    EXPECT_TRUE(Key(SDL_SCANCODE_E));
    world.StepFrames(1);
    EXPECT_TRUE(input.Pressed(in::kUse));
    EXPECT_TRUE(input.keysPressed().empty());
}

}  // namespace
