// The overlay driven by SDL device events, as the window loop hands them over (no window needed):
// a rewarded video watched and closed with the mouse, a finger, and the gamepad's A and B.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/ads/local_ad_network.h"
#include "engine/ads/local_ad_view.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/ui/ui_system.h"

namespace {

constexpr float kDt = 1.f / 60.f;

enum class Device { Mouse, Finger, PadA, PadB };

// Builds SDL events by hand and passes them straight to the input backend, bypassing SDL's own
// queue. It keeps a reference to the backend, which must outlive it.
struct Events {
    eng::input::SdlInput& sdl;
    eng::Vec2 screen;
    void Mouse(Uint32 type, eng::Vec2 p) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(p.x);
        e.button.y = static_cast<int>(p.y);
        sdl.HandleEvent(e);
    }
    // SDL gives finger positions as fractions of the window, so pixels are divided by the screen
    // size: (640, 360) on a 1280 by 720 screen becomes (0.5, 0.5). The finger id is the same for
    // down and up, which makes them one touch.
    void Finger(Uint32 type, eng::Vec2 p) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 3;
        e.tfinger.x = p.x / screen.x;
        e.tfinger.y = p.y / screen.y;
        sdl.HandleEvent(e);
    }
    // Sends only the press, so the overlay has to react to the button going down without waiting
    // for a release.
    void Pad(SDL_GameControllerButton b) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = static_cast<Uint8>(b);
        sdl.HandleEvent(e);
    }
};

TEST(LocalAdViewSdl, RewardedVideoIsWatchedAndClosedWithMouseFingerAndGamepad) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        // The window's world: the engine host's input, UI and ads, with SDL's devices.
        eng::HostConfig c;
        c.input = c.ui = c.ads = true;
        c.adSettings.rewardedSeconds = 2.0;
        eng::Host host(c);
        eng::World& world = host.world();
        eng::input::Input& input = *host.input();
        eng::ui::UiSystem& ui = *host.ui();
        eng::ads::LocalAdNetwork& net = *host.ads();
        auto& view = *world.FindObjectOfType<eng::ads::LocalAdView>(true);
        eng::input::SdlInput sdl(input);
        input.AddBackend(sdl);
        // Must be the same size that Events divides by, or a finger would land away from the close
        // button.
        sdl.SetScreenSize(ui.screenSize());
        int rewards = 0, hidden = 0;
        auto r = net.events().rewardedRewardGranted.Add(
            [&](const std::string&, const eng::ads::AdReward&) { ++rewards; });
        auto h = net.events().rewardedHidden.Add([&](const std::string&) { ++hidden; });
        net.SetSdkKey("k");
        net.Initialize();
        Events ev{sdl, ui.screenSize()};

        struct Case {
            Device device;
            bool watchToTheEnd;
        };
        const Case cases[] = {{Device::Mouse, true}, {Device::Finger, true}, {Device::PadA, true},
                              {Device::PadB, true},  {Device::Mouse, false}, {Device::PadB, false}};
        int expectedRewards = 0;
        for (const Case& c : cases) {
            // Tens give the device and units whether it was watched: 21 is PadA to the end, 30 is
            // PadB closed early.
            SCOPED_TRACE(static_cast<int>(c.device) * 10 + c.watchToTheEnd);
            net.LoadRewardedAd("r");
            world.RunFor(1.0, kDt);
            net.ShowRewardedAd("r");
            // With a 2 s video, 2.5 s passes the end and earns the reward, while 0.5 s leaves it
            // unearned.
            world.RunFor(c.watchToTheEnd ? 2.5 : 0.5, kDt);
            ASSERT_NE(net.overlay(), nullptr);
            eng::ui::Rect rect;
            ASSERT_TRUE(ui.ScreenRectOf(*view.closeButtonObject(), rect));
            const eng::Vec2 p = rect.center();
            switch (c.device) {
                case Device::Mouse:
                    ev.Mouse(SDL_MOUSEBUTTONDOWN, p);
                    // A frame between press and release lets the UI see the button held before it
                    // is let go.
                    world.Frame(kDt);
                    ev.Mouse(SDL_MOUSEBUTTONUP, p);
                    break;
                case Device::Finger:
                    ev.Finger(SDL_FINGERDOWN, p);
                    world.Frame(kDt);
                    ev.Finger(SDL_FINGERUP, p);
                    break;
                case Device::PadA:
                    ev.Pad(SDL_CONTROLLER_BUTTON_A);
                    break;  // the close button is selected
                case Device::PadB:
                    ev.Pad(SDL_CONTROLLER_BUTTON_B);
                    break;
            }
            // Leaves frames for the UI to handle the input and for the network to carry out the
            // close, which waits for its next FrameBegin.
            world.RunFor(0.2, kDt);
            EXPECT_EQ(net.overlay(), nullptr);
            // The bool adds 1 or 0, so the total reaches 4 over the six rounds, while hidden is
            // reported in all six.
            expectedRewards += c.watchToTheEnd;
            EXPECT_EQ(rewards, expectedRewards);
            EXPECT_EQ(world.time().timeScale, 1.f);
        }
        EXPECT_EQ(hidden, 6);
        // The backend was registered by reference and is destroyed before the host, so it is taken
        // out first.
        input.RemoveBackend(sdl);
    }
    // Comes after the inner block so that the host and the SDL backend are gone before SDL shuts
    // down.
    SDL_Quit();
}

}  // namespace
