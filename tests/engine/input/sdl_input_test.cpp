#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "engine/input/input.h"
#include "engine/input/sdl_input.h"

namespace {

namespace in = eng::input;

// SDL events as the window loop hands them over, without a window.
TEST(SdlInput, KeysButtonsAndControllerButtonsBecomeActions) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        eng::World world;
        in::Input input(world);
        world.AddSystem(input, eng::SystemOrder::Input);
        in::SdlInput sdl(input);
        input.SetUiHitTest([](eng::Vec2 p) { return p.x < 100; });

        auto key = [&](SDL_Scancode s) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.scancode = s;
            return sdl.HandleEvent(e);
        };
        auto mouse = [&](Uint32 type, int x, int y) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            return sdl.HandleEvent(e);
        };
        EXPECT_TRUE(key(SDL_SCANCODE_E));
        EXPECT_TRUE(key(SDL_SCANCODE_ESCAPE));
        EXPECT_FALSE(key(SDL_SCANCODE_F7));
        SDL_Event pad{};
        pad.type = SDL_CONTROLLERBUTTONDOWN;
        pad.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_DOWN;
        EXPECT_TRUE(sdl.HandleEvent(pad));
        world.StepFrames(1);
        EXPECT_TRUE(input.Pressed(in::kUse));
        EXPECT_TRUE(input.Pressed(in::kPause));
        EXPECT_TRUE(input.Pressed(in::kCancel));
        EXPECT_TRUE(input.Pressed(in::kNavDown));
        // An arrow is a navigation press too (it also walks: the UI picks which, see
        // Input::moveOwned).
        EXPECT_TRUE(key(SDL_SCANCODE_UP));
        world.StepFrames(1);
        EXPECT_TRUE(input.Pressed(in::kNavUp));

        // A left click on the UI is a pointer click only; elsewhere it is also Use.
        mouse(SDL_MOUSEBUTTONDOWN, 50, 50);
        mouse(SDL_MOUSEBUTTONUP, 50, 50);
        world.StepFrames(1);
        EXPECT_EQ(input.pointerEvents().size(), 2u);
        EXPECT_FALSE(input.Pressed(in::kUse));
        mouse(SDL_MOUSEBUTTONDOWN, 500, 50);
        world.StepFrames(1);
        EXPECT_TRUE(input.Pressed(in::kUse));
        world.RemoveSystem(input);
    }
    SDL_Quit();
}

// While a key is being chosen, a key press is only reported as the key: neither Escape (which
// would close the menu) nor E presses an action, and a held key does not walk. Alt stays the
// cursor's release.
TEST(SdlInput, KeyCaptureTakesKeysAwayFromTheActions) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        eng::World world;
        in::Input input(world);
        world.AddSystem(input, eng::SystemOrder::Input);
        in::SdlInput sdl(input);
        auto key = [&](SDL_Scancode s) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.scancode = s;
            return sdl.HandleEvent(e);
        };
        input.SetKeyCapture(true);
        EXPECT_TRUE(key(SDL_SCANCODE_ESCAPE));
        EXPECT_TRUE(key(SDL_SCANCODE_E));
        EXPECT_FALSE(key(SDL_SCANCODE_LALT));
        world.StepFrames(1);
        EXPECT_EQ(input.keysPressed(), (std::vector<in::Key>{in::key::Escape, in::key::E}));
        for (const char* action : {in::kCancel, in::kPause, in::kUse})
            EXPECT_FALSE(input.Pressed(action)) << action;
        world.StepFrames(1);
        EXPECT_TRUE(input.keysPressed().empty()) << "read for one frame";
        input.SetKeyCapture(false);
        EXPECT_TRUE(key(SDL_SCANCODE_E));
        world.StepFrames(1);
        EXPECT_TRUE(input.Pressed(in::kUse));
        EXPECT_TRUE(input.keysPressed().empty());
    }
    SDL_Quit();
}

}  // namespace
