/*
 * Checks what the player sees and can press while an ad is up, in a headless world built by the
 * engine host. The network decides whether an overlay or banner is up, the view shows that as UI
 * objects, and input sent through the UI ends in a close request back to the network. The tests
 * therefore run some frames after each action before they look at the result.
 */
#include "engine/ads/local_ad_view.h"

#include <gtest/gtest.h>

#include "engine/ads/local_ad_network.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/input/touch_controls.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace {

using eng::ads::LocalAdNetwork;
using eng::ads::LocalAdView;

constexpr float kDt = 1.f / 60.f;

// The game's world, headless (the engine host): the ad network with its view, the input layer, the
// UI system.
class LocalAdViewTest : public ::testing::Test {
protected:
    // The references are bound to parts of the host, so the host must be built first; it is,
    // because it is declared first.
    LocalAdViewTest()
        : host(Parts()),
          world(host.world()),
          input(*host.input()),
          ui(*host.ui()),
          net(*host.ads()),
          view(world.FindObjectOfType<LocalAdView>(true)) {
        rewarded = 0;
        sub = net.events().rewardedRewardGranted.Add(
            [this](const std::string&, const eng::ads::AdReward&) { ++rewarded; });
        net.SetSdkKey("k");
        net.Initialize();
    }
    // Static because it runs in the initialiser list, before any member exists.
    static eng::HostConfig Parts() {
        eng::HostConfig c;
        c.input = c.ui = c.ads = true;
        c.adSettings.rewardedSeconds = 3.0;
        return c;
    }
    void Run(double s) { world.RunFor(s, kDt); }
    // One second covers the load delay and another 0.1 s brings the overlay up, well before the 3
    // s video ends, so callers start with the reward still unearned.
    void ShowRewarded() {
        net.LoadRewardedAd("r");
        Run(1.0);
        net.ShowRewardedAd("r");
        Run(0.1);
        ASSERT_NE(net.overlay(), nullptr);
        ASSERT_TRUE(view->overlayObject()->activeInHierarchy());
    }

    eng::Host host;
    eng::World& world;
    eng::input::Input& input;
    eng::ui::UiSystem& ui;
    LocalAdNetwork& net;
    LocalAdView* view;
    int rewarded = 0;
    eng::Subscription sub;
    eng::input::TouchControls touch;
};

TEST_F(LocalAdViewTest, RewardedVideoCanBeWatchedAndClosedWithEveryDevice) {
    enum class Way { Mouse, Touch, Submit, Cancel };
    for (Way way : {Way::Mouse, Way::Touch, Way::Submit, Way::Cancel}) {
        SCOPED_TRACE(static_cast<int>(way));
        // The fixture's counter runs on through all four rounds, so each round compares with its
        // own starting value.
        const int before = rewarded;
        ShowRewarded();
        EXPECT_EQ(view->titleText()->text, "Rewarded video");
        EXPECT_EQ(view->closeText()->text, "Skip (no reward)");
        // The button is selected as soon as the overlay opens, which lets Submit press it without
        // a pointer.
        EXPECT_EQ(ui.selected(), view->closeButton());
        // Together with the 0.1 s in ShowRewarded this passes the 3 s mark, where the close button
        // changes from skipping to plain closing.
        Run(3.5);
        EXPECT_EQ(view->countdownText()->text, "Reward earned!");
        EXPECT_EQ(view->closeText()->text, "Close");
        eng::ui::Rect r;
        ASSERT_TRUE(ui.ScreenRectOf(*view->closeButtonObject(), r));
        switch (way) {
            case Way::Mouse:
                ASSERT_TRUE(ui.ClickObject(input, *view->closeButtonObject()));
                break;
            case Way::Touch:  // a finger on the UI becomes the pointer
                touch.FingerDown(7, r.center(), input);
                world.Frame(kDt);
                touch.FingerUp(7, r.center(), input);
                break;
            case Way::Submit:
                input.Press(eng::input::kSubmit);
                break;
            case Way::Cancel:
                input.Press(eng::input::kCancel);
                break;
        }
        Run(0.2);
        EXPECT_EQ(net.overlay(), nullptr);
        EXPECT_FALSE(view->overlayObject()->activeInHierarchy());
        EXPECT_EQ(rewarded, before + 1);
        EXPECT_EQ(world.time().timeScale, 1.f);
    }
}

TEST_F(LocalAdViewTest, SkippingEarlyGrantsNothingAndTheGameUnderneathGetsNoClick) {
    // A game button covering the screen, below the overlay.
    auto& canvas = world.CreateObject("GameCanvas");
    canvas.AddComponent<eng::ui::Canvas>();
    canvas.AddComponent<eng::ui::Image>();
    auto& gameButton = canvas.AddComponent<eng::ui::Button>();
    ShowRewarded();
    // The overlay has to swallow this click without closing: the game button below stays at zero
    // and the close button is still there for the next step.
    input.Click({100.f, 100.f});  // on the backdrop, away from the close button
    Run(0.2);
    EXPECT_EQ(gameButton.clickCount(), 0u);
    ASSERT_TRUE(ui.ClickObject(input, *view->closeButtonObject()));
    Run(0.2);
    EXPECT_EQ(net.overlay(), nullptr);
    EXPECT_EQ(rewarded, 0);
    EXPECT_EQ(gameButton.clickCount(), 0u);
}

TEST_F(LocalAdViewTest, BannerIsAStripAtTheTop) {
    auto banner = net.CreateBannerView("b", eng::ads::AdSize::Banner(), eng::ads::AdPosition::Top);
    banner->LoadAd({});
    banner->Show();
    Run(1.0);
    auto strips = view->bannerObjects();
    ASSERT_EQ(strips.size(), 1u);
    eng::ui::Rect r;
    ASSERT_TRUE(ui.ScreenRectOf(*strips[0], r));
    // Banner sizes are in canvas units, so a screen 1920 pixels wide gives a factor of 2 and a
    // strip of 640 by 100 pixels.
    const float ppu = ui.screenSize().x / 960.f;  // the ad canvas's reference width
    // Screen y grows downwards, so a minimum of 0 is the top edge.
    EXPECT_NEAR(r.min.y, 0.f, 0.5f);
    EXPECT_NEAR(r.width(), 320.f * ppu, 1.f);
    EXPECT_NEAR(r.height(), 50.f * ppu, 1.f);
    EXPECT_NEAR(r.center().x, ui.screenSize().x / 2.f, 1.f);
    banner->Hide();
    Run(0.1);
    EXPECT_TRUE(view->bannerObjects().empty());
}

}  // namespace
