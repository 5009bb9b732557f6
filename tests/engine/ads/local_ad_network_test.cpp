/*
 * Drives the ad network through load, show, click and close calls and checks which events come
 * back, in what order and after how much time. Load and show results are delivered by later world
 * frames, so the tests alternate calls with runs of the world. The fixture turns the events it
 * subscribes to into text lines, which lets a test compare a whole history as one string. The
 * world's time scale and audio pause are shared state: an overlay takes them over while it is up
 * and gives them back when it closes.
 */
#include "engine/ads/local_ad_network.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::ads::AdError;
using eng::ads::AdReward;
using eng::ads::LocalAdNetwork;
using eng::ads::LocalAdSettings;
using eng::ads::OverlayKind;

constexpr float kDt = 1.f / 60.f;

// A world with the network installed and every mediation event recorded as one line.
class LocalAdNetworkTest : public ::testing::Test {
protected:
    void SetUp() override { Reinstall({}); }
    // Drops the old subscriptions before replacing the network whose events they belong to, then
    // subscribes to the new one before Initialize so that no early event is missed. The log is
    // left alone, so a test that reinstalls halfway clears it itself.
    void Reinstall(LocalAdSettings s) {
        subs.clear();
        net = std::make_unique<LocalAdNetwork>(s);
        net->Install(world);
        auto& e = net->events();
        // Builds a handler for events that carry only a unit id. The label is captured as a bare
        // pointer, which works because the callers pass string literals.
        auto unit = [this](const char* what) {
            return [this, what](const std::string& id) { Record(what, id); };
        };
        // Appends the error code after a hash sign, so "iFailed i#2" reads as unit i failing with
        // code 2.
        auto err = [this](const char* what) {
            return [this, what](const std::string& id, const AdError& er) {
                Record(what, id + "#" + std::to_string(er.code));
            };
        };
        subs.push_back(e.interstitialLoaded.Add(unit("iLoaded")));
        subs.push_back(e.interstitialLoadFailed.Add(err("iFailed")));
        subs.push_back(e.interstitialDisplayFailed.Add(err("iDisplayFailed")));
        subs.push_back(e.interstitialHidden.Add(unit("iHidden")));
        subs.push_back(e.rewardedLoaded.Add(unit("rLoaded")));
        subs.push_back(e.rewardedLoadFailed.Add(err("rFailed")));
        subs.push_back(e.rewardedDisplayFailed.Add(err("rDisplayFailed")));
        subs.push_back(e.rewardedDisplayed.Add(unit("rDisplayed")));
        subs.push_back(e.rewardedClicked.Add(unit("rClicked")));
        subs.push_back(e.rewardedHidden.Add(unit("rHidden")));
        // Only the reward's label is logged, not its amount: {"Gems", 7} on unit r gives "rReward
        // r:Gems".
        subs.push_back(e.rewardedRewardGranted.Add(
            [this](const std::string& id, const AdReward& r) { Record("rReward", id + ":" + r.label); }));
        net->SetSdkKey("key");
        net->Initialize();
    }
    // The failed ASSERT returns before the push, so an event delivered outside a frame both fails
    // the test and stays out of the log.
    void Record(const char* what, const std::string& detail) {
        ASSERT_TRUE(inFrameBegin()) << what << " delivered outside FrameBegin";
        log.push_back(std::string(what) + " " + detail);
    }
    // Events arrive from the network's FrameBegin; the world's Update phase has not run yet then.
    bool inFrameBegin() const { return world.inFrame(); }
    void Run(double seconds) { world.RunFor(seconds, kDt); }
    // Each entry is followed by "; ", the last one too, so expected strings must end with it.
    std::string Joined() const {
        std::string s;
        for (const auto& l : log) s += l + "; ";
        return s;
    }

    // Members are destroyed in reverse order: the subscriptions go before the network they listen
    // to, and the network before the world it is installed in.
    eng::World world;
    std::unique_ptr<LocalAdNetwork> net;
    std::vector<eng::Subscription> subs;
    std::vector<std::string> log;
};

TEST(AdMode, ParsesEveryModeAndRejectsTheRest) {
    struct Case {
        const char* text;
        bool ok;
        LocalAdSettings::Fill fill;
        int failCount;
    };
    using F = LocalAdSettings::Fill;
    // Rejected text must leave the settings at their defaults. "fail:2x" may not leave a count of
    // 2 behind, and the long number does not fit a 32-bit int, so it is refused rather than
    // wrapped.
    const Case cases[] = {
        {"fill", true, F::Always, 0},
        {"nofill", true, F::Never, 0},
        {"fail:3", true, F::FailThenFill, 3},
        {"fail:0", true, F::FailThenFill, 0},
        {"nodisplay", true, F::NoDisplay, 0},
        {"", false, F::Always, 0},
        {"FILL", false, F::Always, 0},
        {"fail:", false, F::Always, 0},
        {"fail:-1", false, F::Always, 0},
        {"fail:2x", false, F::Always, 0},
        {"fail:99999999999", false, F::Always, 0},
    };
    for (const Case& c : cases) {
        LocalAdSettings s;
        std::string error;
        EXPECT_EQ(eng::ads::ParseAdMode(c.text, s, error), c.ok) << c.text;
        EXPECT_EQ(error.empty(), c.ok) << c.text;
        EXPECT_EQ(s.fill, c.fill) << c.text;
        EXPECT_EQ(s.failCount, c.failCount) << c.text;
        if (c.ok) {
            // The name must give back the exact input, so the count is part of it: "fail:3" comes
            // back as "fail:3".
            EXPECT_EQ(eng::ads::AdModeName(s), c.text);
        }
    }
}

TEST_F(LocalAdNetworkTest, LoadResultArrivesAfterTheDelayNeverInsideTheCall) {
    net->LoadInterstitial("i1");
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(net->IsInterstitialReady("i1"));
    // Nothing after 0.4 s and a result by 0.6 s places the default load delay between the two.
    Run(0.4);
    EXPECT_TRUE(log.empty());
    Run(0.2);
    EXPECT_EQ(Joined(), "iLoaded i1; ");
    EXPECT_TRUE(net->IsInterstitialReady("i1"));
    // A second load of a ready unit changes nothing.
    net->LoadInterstitial("i1");
    Run(1.0);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(LocalAdNetworkTest, FillModesDecideEveryLoad) {
    // fail:2 fails each unit's first two loads, then fills.
    LocalAdSettings s;
    s.fill = LocalAdSettings::Fill::FailThenFill;
    s.failCount = 2;
    s.loadSeconds = 0.0;
    Reinstall(s);
    // The first two loads fail and the third fills. Even with a delay of zero the result needs a
    // frame, and 0.05 s gives about three.
    for (int i = 0; i < 3; ++i) {
        net->LoadRewardedAd("r");
        Run(0.05);
    }
    net->LoadInterstitial("i");
    Run(0.05);
    // Unit i fails on its first load although r has already used up its failures, so the count is
    // kept per unit. The 2 after the hash is the error code, not failCount; the Never mode below
    // reports the same code.
    EXPECT_EQ(Joined(), "rFailed r#2; rFailed r#2; rLoaded r; iFailed i#2; ");

    // The other settings carry over, so the delay is still zero and a short run is enough.
    s.fill = LocalAdSettings::Fill::Never;
    Reinstall(s);
    log.clear();
    net->LoadRewardedAd("r");
    Run(0.05);
    EXPECT_EQ(Joined(), "rFailed r#2; ");
}

TEST_F(LocalAdNetworkTest, LoadWithoutInitialiseFails) {
    LocalAdNetwork fresh;
    fresh.Install(world);  // replaces the fixture's network in the world
    std::vector<std::string> got;
    // Code 1 marks a load before Initialize. It too arrives as an event and not from the call
    // itself.
    auto sub = fresh.events().interstitialLoadFailed.Add(
        [&](const std::string& id, const AdError& e) { got.push_back(id + "#" + std::to_string(e.code)); });
    fresh.LoadInterstitial("i");
    Run(1.0);
    EXPECT_EQ(got, std::vector<std::string>{"i#1"});
    // The network is a local and the world outlives it, so it has to leave the world before it is
    // destroyed.
    fresh.Uninstall();
}

TEST_F(LocalAdNetworkTest, RewardedWatchedToTheEndPausesGrantsOnceAndRestores) {
    LocalAdSettings s;
    s.rewardedSeconds = 2.0;
    s.reward = {"Gems", 7};
    Reinstall(s);
    // A scale other than 1 shows that closing restores the earlier value and does not simply reset
    // it to normal speed.
    world.SetTimeScale(0.5f);
    net->LoadRewardedAd("r");
    Run(1.0);
    log.clear();
    net->ShowRewardedAd("r");
    EXPECT_TRUE(log.empty());  // nothing inside the show call
    // The ad is used up by the call itself, before the overlay appears, so it cannot be shown a
    // second time in between.
    EXPECT_FALSE(net->IsRewardedAdReady("r"));
    world.StepFrames(1, kDt);
    ASSERT_NE(net->overlay(), nullptr);
    EXPECT_EQ(net->overlay()->kind, OverlayKind::Rewarded);
    EXPECT_EQ(world.time().timeScale, 0.f);
    EXPECT_TRUE(world.audioPaused());
    EXPECT_EQ(Joined(), "rDisplayed r; ");
    // The countdown advances although the time scale is 0, so it does not follow scaled game time:
    // 2.0 s less 1.0 s leaves about 1.0 s. The tolerance of 0.05 covers about three frames.
    Run(1.0);
    EXPECT_NEAR(net->overlay()->remaining, 1.0, 0.05);
    EXPECT_FALSE(net->overlay()->rewardEarned);
    Run(1.5);
    EXPECT_TRUE(net->overlay()->rewardEarned);
    EXPECT_EQ(net->overlay()->remaining, 0.0);
    Run(3.0);  // the overlay waits for its close button; the reward is not granted again
    net->CloseOverlay();
    EXPECT_NE(net->overlay(), nullptr);  // takes effect at the next FrameBegin
    world.StepFrames(2, kDt);
    EXPECT_EQ(net->overlay(), nullptr);
    // The grant comes before the hidden event, so a game that acts on hidden already knows whether
    // the reward was earned.
    EXPECT_EQ(Joined(), "rDisplayed r; rReward r:Gems; rHidden r; ");
    EXPECT_FLOAT_EQ(world.time().timeScale, 0.5f);
    EXPECT_FALSE(world.audioPaused());
}

TEST_F(LocalAdNetworkTest, RewardedClosedEarlyGrantsNothingButReportsHidden) {
    net->LoadRewardedAd("r");
    Run(1.0);
    log.clear();
    world.SetAudioPaused(true);  // the game had muted itself: stays muted after the ad
    net->ShowRewardedAd("r");
    Run(1.0);
    // Both requests are made between the same two frames, and the click must still be reported
    // before the close.
    net->ClickOverlay();
    net->CloseOverlay();
    // Runs past the full length of the video so that a grant wrongly left pending would show up in
    // the log.
    Run(net->settings().rewardedSeconds + 1.0);
    EXPECT_EQ(Joined(), "rDisplayed r; rClicked r; rHidden r; ");
    EXPECT_EQ(world.time().timeScale, 1.f);
    EXPECT_TRUE(world.audioPaused());
}

TEST_F(LocalAdNetworkTest, AResumeByTheGameUnderTheOverlayWaitsForTheClose) {
    LocalAdSettings s;
    s.rewardedSeconds = 1.0;
    Reinstall(s);
    world.SetTimeScale(0.f);  // the game was paused (caught, revive offered)
    // Subscribed after Reinstall because the new network has its own events. The handler runs when
    // the countdown ends, with the overlay still up, so its change of time scale has to be
    // remembered and applied at the close. Restoring the saved value of 0 would leave the game
    // stopped.
    auto revive = net->events().rewardedRewardGranted.Add([this](const std::string&, const AdReward&) {
        world.SetTimeScale(1.f);  // the reward handler resumes play
    });
    net->LoadRewardedAd("r");
    Run(1.0);
    net->ShowRewardedAd("r");
    Run(2.0);
    ASSERT_NE(net->overlay(), nullptr);
    EXPECT_TRUE(net->overlay()->rewardEarned);
    EXPECT_EQ(world.time().timeScale, 0.f);  // still held while the overlay is up
    net->CloseOverlay();
    Run(0.1);
    EXPECT_EQ(world.time().timeScale, 1.f);  // the game's wish, not the state before the ad
}

// Each cause has its own code: 3 for an ad that is not loaded, 4 for a show while another overlay
// is up, 5 for the nodisplay mode.
TEST_F(LocalAdNetworkTest, ShowFailuresAreReportedAsDisplayFailed) {
    // Not loaded.
    net->ShowInterstitial("i");
    Run(0.1);
    EXPECT_EQ(Joined(), "iDisplayFailed i#3; ");
    // Another overlay is up.
    net->LoadInterstitial("i");
    net->LoadRewardedAd("r");
    Run(1.0);
    log.clear();
    net->ShowInterstitial("i");
    net->ShowRewardedAd("r");
    Run(0.1);
    // The interstitial did go up, but the fixture does not subscribe to its displayed event, so
    // only the refused rewarded ad is logged.
    EXPECT_EQ(Joined(), "rDisplayFailed r#4; ");
    EXPECT_EQ(net->overlay()->kind, OverlayKind::Interstitial);
    net->CloseOverlay();
    Run(0.1);
    EXPECT_EQ(net->overlay(), nullptr);

    // nodisplay: loads fill, every show fails and consumes the ad.
    LocalAdSettings s;
    s.fill = LocalAdSettings::Fill::NoDisplay;
    Reinstall(s);
    log.clear();
    net->LoadRewardedAd("r");
    Run(1.0);
    net->ShowRewardedAd("r");
    Run(0.1);
    EXPECT_EQ(Joined(), "rLoaded r; rDisplayFailed r#5; ");
    EXPECT_FALSE(net->IsRewardedAdReady("r"));
    EXPECT_EQ(net->overlay(), nullptr);
    // A show that fails must not hold the time scale, since no close would follow to release it.
    EXPECT_EQ(world.time().timeScale, 1.f);
}

TEST_F(LocalAdNetworkTest, SplashShowsAtMostOncePerRun) {
    // 600 frames are about 10 s, so the splash is requested before, during and after its own
    // countdown, and only the first request may count.
    for (int i = 0; i < 600; ++i) {
        net->ShowSplash();
        world.Frame(kDt);
    }
    EXPECT_EQ(net->overlaysShown(OverlayKind::Splash), 1);
    EXPECT_TRUE(net->splashShown());
    EXPECT_EQ(net->overlay(), nullptr);  // the card closed itself after its countdown
    EXPECT_EQ(world.time().timeScale, 1.f);
}

TEST_F(LocalAdNetworkTest, SplashWaitsWhileAnotherOverlayIsUp) {
    net->LoadInterstitial("i");
    Run(1.0);
    net->ShowInterstitial("i");
    Run(0.1);
    net->ShowSplash();  // refused: does not use up the run's splash
    EXPECT_FALSE(net->splashShown());
    net->CloseOverlay();
    Run(0.1);
    net->ShowSplash();
    Run(0.1);
    ASSERT_NE(net->overlay(), nullptr);
    EXPECT_EQ(net->overlay()->kind, OverlayKind::Splash);
}

TEST_F(LocalAdNetworkTest, BannerAppearsAfterInitialiseLoadAndShow) {
    bool initialised = false;
    // SetUp has already initialised the network; a repeated call must still run its callback, and
    // later rather than inside the call.
    net->Initialize([&](const eng::ads::InitializationStatus&) { initialised = true; });
    EXPECT_FALSE(initialised);
    Run(1.0);
    EXPECT_TRUE(initialised);
    auto banner = net->CreateBannerView("b", eng::ads::AdSize::Banner(), eng::ads::AdPosition::Top);
    banner->LoadAd({});
    banner->Show();
    // Show alone is not enough: the strip appears only once the load has also finished.
    EXPECT_TRUE(net->visibleBanners().empty());
    Run(1.0);
    auto strips = net->visibleBanners();
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0].size.width, 320);
    EXPECT_EQ(strips[0].size.height, 50);
    EXPECT_EQ(strips[0].position, eng::ads::AdPosition::Top);
    // Hiding and releasing a banner take effect at once, with no frame in between, unlike closing
    // an overlay.
    banner->Hide();
    EXPECT_TRUE(net->visibleBanners().empty());
    banner->Show();
    // Shown again first, so that the empty list below comes from the release and not from the
    // earlier Hide.
    banner.reset();  // released: gone
    EXPECT_TRUE(net->visibleBanners().empty());

    LocalAdSettings s;
    s.fill = LocalAdSettings::Fill::Never;
    // Changes the fill mode in place, so the network stays installed and initialised, which
    // Reinstall would have to redo.
    net->SetSettings(s);
    auto unfilled = net->CreateBannerView("b", eng::ads::AdSize::Banner(), eng::ads::AdPosition::Top);
    unfilled->LoadAd({});
    unfilled->Show();
    Run(1.0);
    EXPECT_TRUE(net->visibleBanners().empty());
}

// Both objects use the same unit id. Releasing the first while its load is pending must not cancel
// the second's load, so loads belong to the object and not to the id.
TEST_F(LocalAdNetworkTest, ReleasedLoadingInterstitialIsForgotten) {
    auto first = net->CreateInterstitial("li");
    first->LoadAd({});
    auto second = net->CreateInterstitial("li");
    second->LoadAd({});
    first.reset();
    Run(1.0);
    EXPECT_TRUE(second->IsLoaded());
    second->Show();
    EXPECT_FALSE(second->IsLoaded());
    Run(0.1);
    ASSERT_NE(net->overlay(), nullptr);
    EXPECT_EQ(net->overlay()->kind, OverlayKind::LoadingInterstitial);
    // The ad was consumed by the first Show, so the count below stays at 1.
    second->Show();  // consumed: nothing more
    net->CloseOverlay();
    Run(0.1);
    EXPECT_EQ(net->overlaysShown(OverlayKind::LoadingInterstitial), 1);
}

TEST_F(LocalAdNetworkTest, AutoCloseEndsEveryOverlayAtTheEndOfItsCountdown) {
    LocalAdSettings s;
    s.autoClose = true;
    s.rewardedSeconds = 1.0;
    Reinstall(s);
    net->LoadRewardedAd("r");
    Run(1.0);
    log.clear();
    net->ShowRewardedAd("r");
    Run(1.5);
    // No CloseOverlay call is made: the 1 s countdown ends within the 1.5 s run, and the reward is
    // still granted before the overlay hides.
    EXPECT_EQ(Joined(), "rDisplayed r; rReward r:Reward; rHidden r; ");
    EXPECT_EQ(net->overlay(), nullptr);
}

}  // namespace
