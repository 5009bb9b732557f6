/*
 * Drives AdsManager against a local ad network and a null platform, stepping game time in frames
 * of 1/60 s. The fixture installs both services before a manager exists, because creating one
 * already sends load requests; settings for failing ads likewise go in through Configure before
 * MakeManager. Tests then show and close overlays and read the outcome from the network's
 * counters, the platform's list of opened addresses and RewardCounter. OnRewardedVideoCompleted is
 * static, so worlds share it and a subscription has to end with its owner.
 */
#include "game/ads/ads_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/local_ad_network.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"

namespace {

using eng::ads::LocalAdNetwork;
using eng::ads::LocalAdSettings;
using eng::ads::OverlayKind;

constexpr float kDt = 1.f / 60.f;

// Subscribes the way the reward handling does: while enabled.
class RewardCounter : public eng::Component {
public:
    int paid = 0;
    void OnEnable() override {
        // The callback stays registered as long as sub_ holds the subscription. It captures this,
        // so it must go no later than the component: OnDisable resets it, and destroying sub_
        // covers a teardown without hooks.
        sub_ = AdsManager::OnRewardedVideoCompleted.Add([this] { ++paid; });
    }
    void OnDisable() override { sub_.Reset(); }

private:
    eng::Subscription sub_;
};

// Gives each ad unit its own id, so that the network's request counts per unit cannot mix.
void SetFields(AdsManager& m, bool rewarded) {
    m.sdkKey = "test-key";
    m.moreFun = "https://example.com/more-games";
    m.InterstitialUnitID = "inter";
    m.isRewardedUsed = rewarded;
    m.RewardedUnitID = "rewarded";
    m.BannerAdID = "banner";
    m.LoadingInterstitialID = "loading";
}

class AdsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        net.Install(world);
        world.services().Set<eng::platform::Platform>(&platform);
    }
    void Configure(LocalAdSettings s) { net.SetSettings(s); }
    // Builds the manager as a scene does: fields are set before its Awake.
    AdsManager& MakeManager(bool rewarded = true) {
        // Awake waits for EndBuild, so the requests sent at creation already carry the ids from
        // SetFields. Adding the component outside such a pair would run Awake on unset fields.
        world.BeginBuild();
        AdsManager& m = world.CreateObject("Ads").AddComponent<AdsManager>();
        SetFields(m, rewarded);
        world.EndBuild();
        return m;
    }
    RewardCounter& MakeCounter() { return world.CreateObject("Rewards").AddComponent<RewardCounter>(); }
    void Run(double seconds) { world.RunFor(seconds, kDt); }
    // Shows the rewarded video and closes it after the whole countdown or after one second.
    void WatchRewarded(bool toTheEnd) {
        // A failed ASSERT here leaves only this helper; the calling test goes on with its next
        // line.
        ASSERT_TRUE(AdsManager::Instance()->isRewardedAvailable());
        AdsManager::Instance()->ShowRewarded();
        // Half a second past the countdown earns the reward, while one second must stay short of
        // it. Either way the overlay remains until CloseOverlay, so rewardedSeconds has to be
        // longer than 1.
        Run(toTheEnd ? net.settings().rewardedSeconds + 0.5 : 1.0);
        ASSERT_NE(net.overlay(), nullptr);
        net.CloseOverlay();
        // Gives the close time to reach the manager, so callers can check the payment and the new
        // load request right after this helper.
        world.StepFrames(2, kDt);
        ASSERT_EQ(net.overlay(), nullptr);
    }
    int Requests(OverlayKind k, const char* unit) const { return net.loadRequests(k, unit); }

    eng::World world;
    LocalAdNetwork net;
    eng::platform::NullPlatform platform;
};

TEST_F(AdsManagerTest, StartsTheSdksLoadsBothAdsAndShowsTheBanner) {
    AdsManager& m = MakeManager();
    EXPECT_EQ(AdsManager::Instance(), &m);
    EXPECT_TRUE(m.gameObject().persistent());
    // The first loads are asked for at creation, before the SDK reports it is initialised.
    EXPECT_EQ(Requests(OverlayKind::Interstitial, "inter"), 1);
    EXPECT_EQ(Requests(OverlayKind::Rewarded, "rewarded"), 1);
    EXPECT_FALSE(m.isRewardedAvailable());
    Run(1.5);
    EXPECT_TRUE(net.IsInitialized());
    EXPECT_TRUE(m.isRewardedAvailable());
    EXPECT_TRUE(net.IsInterstitialReady("inter"));
    auto banners = net.visibleBanners();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].adUnitId, "banner");
    EXPECT_EQ(banners[0].size.width, 320);
    EXPECT_EQ(banners[0].size.height, 50);
    EXPECT_EQ(banners[0].position, eng::ads::AdPosition::Top);
    m.HideBannerAd();
    EXPECT_TRUE(net.visibleBanners().empty());
    m.HideBannerAd();  // nothing left to hide: no effect
}

TEST_F(AdsManagerTest, ADuplicateInALaterSceneDestroysItselfAndTheRewardStillPaysOnce) {
    auto build = [](eng::World& w) { SetFields(w.CreateObject("Ads").AddComponent<AdsManager>(), true); };
    world.scenes().RegisterBuilder("MainMenu", build);
    world.scenes().RegisterBuilder("Level", build);
    ASSERT_TRUE(world.scenes().LoadScene("MainMenu"));
    AdsManager* first = AdsManager::Instance();
    ASSERT_NE(first, nullptr);
    RewardCounter& counter = MakeCounter();
    // The counter has to survive the change to the second scene; otherwise its subscription would
    // end with the first one and the final count would be 0.
    world.DontDestroyOnLoad(counter.gameObject());
    Run(1.0);

    ASSERT_TRUE(world.scenes().LoadScene("Level"));
    Run(1.0);
    EXPECT_EQ(AdsManager::Instance(), first);
    EXPECT_EQ(world.FindObjectsOfType<AdsManager>().size(), 1u);
    // The duplicate asked the SDKs for nothing.
    EXPECT_EQ(Requests(OverlayKind::Interstitial, "inter"), 1);
    EXPECT_EQ(Requests(OverlayKind::Rewarded, "rewarded"), 1);
    EXPECT_EQ(net.visibleBanners().size(), 1u);

    WatchRewarded(true);
    EXPECT_EQ(counter.paid, 1);
}

TEST_F(AdsManagerTest, WithoutRewardedUseNoRewardedVideoIsEverLoadedOrShown) {
    // The rewarded unit id is still filled in, so only the isRewardedUsed flag holds the loads
    // back. Ten seconds would also expose a retry made every 3 s.
    AdsManager& m = MakeManager(false);
    RewardCounter& counter = MakeCounter();
    Run(10.0);
    EXPECT_EQ(Requests(OverlayKind::Rewarded, "rewarded"), 0);
    EXPECT_FALSE(m.isRewardedAvailable());
    m.ShowRewarded();
    Run(1.0);
    EXPECT_EQ(net.overlay(), nullptr);
    EXPECT_EQ(net.overlaysShown(OverlayKind::Rewarded), 0);
    EXPECT_EQ(counter.paid, 0);
    EXPECT_TRUE(net.IsInterstitialReady("inter"));  // the interstitial cycle runs as ever
}

TEST_F(AdsManagerTest, AnAlwaysFailingUnitIsRetriedEvery3sAndWaitsWhilePaused) {
    LocalAdSettings s;
    s.fill = LocalAdSettings::Fill::Never;
    s.loadSeconds = 0.0;  // the failure arrives in the frame after the request
    Configure(s);
    MakeManager();
    std::vector<double> at;  // scaled time of each interstitial load request
    int seen = Requests(OverlayKind::Interstitial, "inter");
    at.push_back(world.time().time);
    // Steps one frame at a time and notes the time after a frame in which the request count rose.
    // The inner loop adds one entry per request, so two requests in one frame would give a gap of
    // 0 and fail the interval check.
    auto runWatching = [&](double seconds) {
        for (double t = 0; t < seconds; t += kDt) {
            world.Frame(kDt);
            const int n = Requests(OverlayKind::Interstitial, "inter");
            for (; seen < n; ++seen) at.push_back(world.time().time);
        }
    };
    runWatching(10.0);
    ASSERT_EQ(at.size(), 4u);  // at 0 and about 3, 6, 9
    // A gap is the 3 s wait plus the frame in which the failure arrives and rounding up to a
    // frame. The tolerance of 2.5 frames, about 0.04 s, allows for that.
    for (size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], 3.0, 2.5 * kDt);

    const size_t before = at.size();
    // Frames go on but scaled time stands still. Twenty seconds would otherwise hold six or more
    // retries.
    world.SetTimeScale(0.f);
    runWatching(20.0);
    EXPECT_EQ(at.size(), before);  // frozen: no request while paused
    world.SetTimeScale(1.f);
    // The wait resumes where it stopped. The last request came at about 9 s and the pause at 10 s,
    // so the next is due near 12 s; the one after, near 15 s, lies beyond the end of this run at
    // 14 s.
    runWatching(4.0);
    EXPECT_EQ(at.size(), before + 1);
    // The rewarded unit fails and retries the same way, on its own operation.
    EXPECT_EQ(Requests(OverlayKind::Rewarded, "rewarded"), static_cast<int>(at.size()));
}

TEST_F(AdsManagerTest, ClosingARewardedVideoEarlyPaysNothingAndReloadsAtOnce) {
    MakeManager();
    RewardCounter& counter = MakeCounter();
    Run(1.0);
    const int before = Requests(OverlayKind::Rewarded, "rewarded");
    WatchRewarded(false);
    EXPECT_EQ(counter.paid, 0);
    EXPECT_EQ(Requests(OverlayKind::Rewarded, "rewarded"), before + 1);
    // A time scale left at 0 after the video would also freeze the load retries, which wait on
    // scaled time.
    EXPECT_EQ(world.time().timeScale, 1.f);
    EXPECT_FALSE(world.audioPaused());
    Run(1.0);
    EXPECT_TRUE(AdsManager::Instance()->isRewardedAvailable());
}

TEST_F(AdsManagerTest, AGrantedRewardRaisesTheEventExactlyOnceWhateverItCarries) {
    LocalAdSettings s;
    // An empty label and a negative amount show that the payment depends on the grant alone, not
    // on the reward's contents.
    s.reward = {"", -5.0};
    Configure(s);
    MakeManager();
    RewardCounter& counter = MakeCounter();
    Run(1.0);
    const int before = Requests(OverlayKind::Rewarded, "rewarded");
    WatchRewarded(true);
    EXPECT_EQ(counter.paid, 1);
    EXPECT_EQ(Requests(OverlayKind::Rewarded, "rewarded"), before + 1);
    Run(1.0);
    WatchRewarded(true);
    EXPECT_EQ(counter.paid, 2);  // two videos pay twice

    // A disabled subscriber is not paid; with no subscriber nothing happens.
    counter.SetEnabled(false);
    // The video shown next is still granted, but OnDisable has dropped the subscription, so the
    // event is raised to nobody.
    Run(1.0);
    WatchRewarded(true);
    EXPECT_EQ(counter.paid, 2);
    EXPECT_TRUE(AdsManager::OnRewardedVideoCompleted.empty());
}

TEST_F(AdsManagerTest, ASubscriberDestroyedWithoutOnDisableIsNotCalled) {
    MakeManager();
    Run(1.0);
    {
        // The inner block destroys this world before the video is shown. Its counter subscribes to
        // the same static event although the manager lives in the fixture's world.
        eng::World other;
        other.CreateObject("Rewards").AddComponent<RewardCounter>();
        EXPECT_EQ(AdsManager::OnRewardedVideoCompleted.size(), 1u);
    }  // torn down without hooks
    EXPECT_TRUE(AdsManager::OnRewardedVideoCompleted.empty());
    WatchRewarded(true);  // must not reach the dead subscriber
}

TEST_F(AdsManagerTest, DisplayFailureReloadsAtOnce) {
    LocalAdSettings s;
    s.fill = LocalAdSettings::Fill::NoDisplay;
    Configure(s);
    AdsManager& m = MakeManager();
    Run(1.0);
    const int r = Requests(OverlayKind::Rewarded, "rewarded");
    const int i = Requests(OverlayKind::Interstitial, "inter");
    m.ShowRewarded();
    m.ShowInterstitial();
    // Two frames are far less than the 3 s retry wait, so the extra requests can only be the
    // immediate reload after a failed display.
    world.StepFrames(2, kDt);
    EXPECT_EQ(Requests(OverlayKind::Rewarded, "rewarded"), r + 1);
    EXPECT_EQ(Requests(OverlayKind::Interstitial, "inter"), i + 1);
    EXPECT_EQ(net.overlay(), nullptr);
}

TEST_F(AdsManagerTest, ShowsOfAdsThatAreNotReadyDoNothing) {
    LocalAdSettings s;
    s.fill = LocalAdSettings::Fill::Never;
    Configure(s);
    AdsManager& m = MakeManager();
    Run(1.0);
    m.ShowRewarded();
    m.ShowInterstitial();
    m.ShowLoadingInterstitial();  // before any request
    Run(1.0);
    EXPECT_EQ(net.overlay(), nullptr);
    EXPECT_EQ(world.time().timeScale, 1.f);
}

TEST_F(AdsManagerTest, TheSplashShowsAtMostOncePerRun) {
    AdsManager& m = MakeManager();
    // 900 frames are 15 s of game time, with calls starting before the SDK is initialised, so both
    // early and repeated calls are covered.
    for (int i = 0; i < 900; ++i) {
        m.ShowSplashAd();  // the main menu asks on every user-interface pass
        world.Frame(kDt);
    }
    EXPECT_EQ(net.overlaysShown(OverlayKind::Splash), 1);
}

TEST_F(AdsManagerTest, OnlyTheSecondOfTwoLoadingInterstitialsIsReachable) {
    AdsManager& m = MakeManager();
    // Both requests go out before a frame runs. The manager keeps only the later one, so two loads
    // are counted below but only one can be shown.
    m.RequestLoadingInterstitial();
    m.RequestLoadingInterstitial();
    m.ShowLoadingInterstitial();  // not loaded yet: nothing
    Run(0.1);
    EXPECT_EQ(net.overlay(), nullptr);
    Run(1.0);
    m.ShowLoadingInterstitial();
    Run(0.1);
    ASSERT_NE(net.overlay(), nullptr);
    EXPECT_EQ(net.overlay()->kind, OverlayKind::LoadingInterstitial);
    net.CloseOverlay();
    Run(0.1);
    m.ShowLoadingInterstitial();  // used up: nothing
    Run(0.1);
    EXPECT_EQ(net.overlaysShown(OverlayKind::LoadingInterstitial), 1);
    EXPECT_EQ(Requests(OverlayKind::LoadingInterstitial, "loading"), 2);
}

TEST_F(AdsManagerTest, RateUsAndMoreFunOpenOnlySafeAddresses) {
    AdsManager& m = MakeManager();
    m.RateUs();
    m.MoreFun();
    const char* unsafe[] = {"javascript:alert(1)", "file:///etc/passwd", "", "sh -c reboot",
                            "intent://x#Intent;end"};
    for (const char* u : unsafe) {
        m.moreFun = u;
        m.MoreFun();
    }
    ASSERT_EQ(platform.opened().size(), 2u);
    EXPECT_EQ(platform.opened()[0], "https://store.prankhouse.io/store/apps/details?id=io.prankhouse.game");
    EXPECT_EQ(platform.opened()[1], "https://example.com/more-games");
    EXPECT_EQ(platform.refusedCount(), 5);
}

TEST_F(AdsManagerTest, RateUsPutsTheIdentifierIntoTheIdQueryValue) {
    eng::platform::PlatformInfo info;
    // Unescaped, the & and = would add a second query parameter. The expected address holds them
    // as %26 and %3D inside the id value.
    info.applicationIdentifier = "io.ph.game&x=1";
    eng::platform::NullPlatform odd(info);
    world.services().Set<eng::platform::Platform>(&odd);
    AdsManager& m = MakeManager();
    m.RateUs();
    ASSERT_EQ(odd.opened().size(), 1u);
    EXPECT_EQ(odd.opened()[0], "https://store.prankhouse.io/store/apps/details?id=io.ph.game%26x%3D1");
}

TEST_F(AdsManagerTest, DelayedCallsReachTheLoadOperationsByName) {
    AdsManager& m = MakeManager();
    const int before = Requests(OverlayKind::Interstitial, "inter");
    // The operations are looked up by their text, so renaming one without its registered name
    // makes CallOperation return false here.
    EXPECT_TRUE(m.CallOperation("LoadInterstitial"));
    EXPECT_TRUE(m.CallOperation("LoadRewardedAd"));
    EXPECT_EQ(Requests(OverlayKind::Interstitial, "inter"), before + 1);
}

TEST_F(AdsManagerTest, WithoutSdksEveryOperationDoesNothing) {
    // Both services go before the manager is built, so its creation has to cope without them too.
    // The closing 5 s run outlasts a 3 s retry wait.
    net.Uninstall();
    world.services().Set<eng::platform::Platform>(nullptr);
    AdsManager& m = MakeManager();
    m.ShowRewarded();
    m.ShowInterstitial();
    m.RequestLoadingInterstitial();
    m.ShowLoadingInterstitial();
    m.ShowSplashAd();
    m.RateUs();
    m.MoreFun();
    m.ShowBannerAd();
    m.HideBannerAd();
    EXPECT_FALSE(m.isRewardedAvailable());
    Run(5.0);
}

}  // namespace
