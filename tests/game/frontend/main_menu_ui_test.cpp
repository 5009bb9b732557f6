// The main menu: the first-time gift (once per installation, flag saved before the diamonds),
// its notice, the menu starting with time and sound running, Play, rate, more games, the splash ad.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_manager.h"
#include "engine/store/memory_store.h"
#include "game/ads/ads_manager.h"
#include "game/ads/rewarded_video_script.h"
#include "game/frontend/main_menu_ui.h"
#include "game/save/preferences.h"
#include "tests/game/frontend/frontend_world.h"

using fetest::FrontendWorld;
using game::MainMenuUI;

namespace {

MainMenuUI& Menu(FrontendWorld& w) {
    auto* m = w.Get<MainMenuUI>("Menu");
    EXPECT_NE(m, nullptr);
    return *m;
}

bool NoticeShown(FrontendWorld& w) {
    return w.At("Canvas/GiftNotice")->activeSelf();
}

}  // namespace

TEST(MainMenuUI, FirstVisitPaysThirtyDiamondsOnceAndShowsTheNotice) {
    eng::MemoryStore store;
    {
        FrontendWorld w(&store);
        game::Preferences::Instance().SetCoins(5);
        const int flushesBefore = store.flushCount();
        ASSERT_TRUE(w.Load("MainMenu")) << w.error();
        EXPECT_FALSE(NoticeShown(w));
        w.Frame();  // Start
        EXPECT_EQ(game::Preferences::Instance().Coins(), 35);
        EXPECT_EQ(store.GetInt("coins", -1), 35);
        EXPECT_EQ(store.GetInt("firstTimeReward", -1), 1);
        EXPECT_EQ(store.flushCount() - flushesBefore, 2);  // the flag, then the diamonds
        const double t0 = w.world.time().time;
        w.Run(0.5 - 2 * FrontendWorld::kFrame);
        EXPECT_FALSE(NoticeShown(w));
        w.Run(3 * FrontendWorld::kFrame);
        EXPECT_TRUE(NoticeShown(w));
        while (NoticeShown(w) && w.world.time().time - t0 < 5.0) w.Frame();
        EXPECT_NEAR(w.world.time().time - t0, 3.5, 3 * FrontendWorld::kFrame);

        // A second visit in the same run pays nothing and shows nothing.
        ASSERT_TRUE(w.world.scenes().LoadScene("MainMenu"));
        w.Run(1.0);
        EXPECT_EQ(game::Preferences::Instance().Coins(), 35);
        EXPECT_FALSE(NoticeShown(w));
    }
    // Nor after a restart on the same save data.
    FrontendWorld again(&store);
    ASSERT_TRUE(again.Load("MainMenu"));
    again.Run(1.0);
    EXPECT_EQ(game::Preferences::Instance().Coins(), 35);
    EXPECT_FALSE(NoticeShown(again));
}

// A panel opened before the gift's notice (the diamonds panel lies over the menu's canvas, the
// settings panel is drawn after it): the notice waits hidden under it and then shows its full
// 3 s; one opened over the shown notice hides it, and its seconds count on once it closes.
TEST(MainMenuUI, TheGiftNoticeWaitsForAPanelOverItAndShowsItsFullTime) {
    struct Case {
        const char* what;
        std::function<void(FrontendWorld&)> open, close;
    };
    const Case cases[] = {
        {"the diamonds panel", [](FrontendWorld& w) { Menu(w).StoreFunction(); },
         [](FrontendWorld&) { game::RewardedVideoScript::_instance->CloseDiamondsPanel(); }},
        {"the settings panel", [](FrontendWorld& w) { w.At("Canvas/Settings")->SetActive(true); },
         [](FrontendWorld& w) { w.At("Canvas/Settings")->SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::MemoryStore store;
        FrontendWorld w(&store);
        ASSERT_TRUE(w.Load("MainMenu")) << w.error();
        w.Frame();
        ASSERT_NE(game::RewardedVideoScript::_instance, nullptr);
        c.open(w);
        w.Run(6.0);  // twice the notice's time and more
        EXPECT_FALSE(NoticeShown(w));
        c.close(w);
        w.Run(2 * FrontendWorld::kFrame);
        ASSERT_TRUE(NoticeShown(w));
        w.Run(1.0);
        c.open(w);  // over the shown notice, for a while
        w.Run(2 * FrontendWorld::kFrame);
        EXPECT_FALSE(NoticeShown(w));
        w.Run(5.0);
        c.close(w);
        w.Run(2 * FrontendWorld::kFrame);
        EXPECT_TRUE(NoticeShown(w));
        const double t0 = w.world.time().time;
        while (NoticeShown(w) && w.world.time().time - t0 < 5.0) w.Frame();
        EXPECT_NEAR(w.world.time().time - t0, 2.0, 4 * FrontendWorld::kFrame);  // the 2 s left
    }
}

namespace {
// A store that ends the process (here: stops writing) at a chosen flush, as an abrupt end would.
class DyingStore final : public eng::KeyValueStore {
public:
    int flushesLeft = 0;
    eng::MemoryStore disk;   // what survives
    eng::MemoryStore cache;  // what was set since the last flush
    int GetInt(std::string_view key, int d) const override {
        return cache.HasKey(key) ? cache.GetInt(key, d) : disk.GetInt(key, d);
    }
    bool HasKey(std::string_view key) const override { return cache.HasKey(key) || disk.HasKey(key); }
    void SetInt(std::string_view key, int v) override { cache.SetInt(key, v); }
    void Flush() override {
        if (flushesLeft <= 0) return;
        --flushesLeft;
        for (const auto& [k, v] : cache.values()) disk.SetInt(k, v);
    }
    void DeleteAll() override {
        cache.DeleteAll();
        disk.DeleteAll();
    }
    std::map<std::string, int, std::less<>> Entries() const override {
        auto all = disk.values();
        for (const auto& [k, v] : cache.values()) all[k] = v;
        return all;
    }
};
}  // namespace

TEST(MainMenuUI, AnInterruptionBetweenTheTwoSavesLeavesTheFlagSetAndNoGift) {
    DyingStore dying;
    dying.flushesLeft = 1;  // the first save of the start-up reaches the disk, the second does not
    {
        FrontendWorld w;
        game::Preferences::SetStore(&dying);
        ASSERT_TRUE(w.Load("MainMenu"));
        w.Frame();
        game::Preferences::SetStore(nullptr);
    }
    EXPECT_EQ(dying.disk.GetInt("firstTimeReward", 0), 1);
    EXPECT_EQ(dying.disk.GetInt("coins", 0), 0);
}

TEST(MainMenuUI, StartsWithTimeAndSoundRunningAndAsksForTheSplashEveryFrame) {
    FrontendWorld w;
    w.world.SetTimeScale(0.f);
    w.world.SetAudioPaused(true);
    ASSERT_TRUE(w.Load("MainMenu"));
    w.Frame();
    EXPECT_FLOAT_EQ(w.world.time().timeScale, 1.f);
    EXPECT_FALSE(w.world.audioPaused());
    const int before = w.splash.requests;
    w.Run(10 * FrontendWorld::kFrame);
    EXPECT_GE(w.splash.requests - before, 9);
}

TEST(MainMenuUI, PlayClicksThenFadesToTheLevelSelectionHalfASecondLater) {
    FrontendWorld w;
    w.world.scenes().RegisterBuilder("LevelSelection",
                                     [](eng::World& world) { world.CreateObject("Selection"); });
    ASSERT_TRUE(w.Load("MainMenu"));
    w.Frame();
    MainMenuUI& menu = Menu(w);
    menu.btn_Play();
    ASSERT_NE(menu.clickSource(), nullptr);
    EXPECT_TRUE(menu.clickSource()->isPlaying());
    EXPECT_EQ(menu.clickSource()->clip.name, "click");
    w.Run(0.5 - 2 * FrontendWorld::kFrame);
    EXPECT_FALSE(w.fader().fadingOut());
    w.Run(3 * FrontendWorld::kFrame);
    EXPECT_TRUE(w.fader().fadingOut());
    EXPECT_EQ(w.fader().target(), "LevelSelection");
    EXPECT_TRUE(w.RunUntilScene("LevelSelection", 1.0));
}

TEST(MainMenuUI, RateAndMoreGamesOpenTheirAddresses) {
    FrontendWorld w;
    ASSERT_TRUE(w.Load("MainMenu"));
    w.Frame();
    AdsManager* ads = AdsManager::Instance(w.world);
    ASSERT_NE(ads, nullptr);
    Menu(w).btn_rate_Now();
    Menu(w).btn_More_Fun();
    ASSERT_EQ(w.platform.opened().size(), 2u);
    EXPECT_EQ(w.platform.opened()[0], ads->RateUsAddress());
    EXPECT_EQ(w.platform.opened()[1], ads->moreFun);
}

TEST(MainMenuUI, QuitAsksFirstAndQuitsOnASecondPressSoon) {
    FrontendWorld w;
    ASSERT_TRUE(w.Load("MainMenu"));
    w.Frame();
    MainMenuUI& m = Menu(w);
    ASSERT_NE(m.NoticeText, nullptr);
    m.btn_Quit();
    EXPECT_FALSE(w.world.quitRequested()) << "one press (Escape closing something) must not quit";
    EXPECT_EQ(m.NoticeText->text, "Press Quit again to leave the game");
    EXPECT_TRUE(m.NoticeObj->activeSelf());
    // Long after, a press asks again.
    const double t0 = w.world.time().unscaledTime;
    while (w.world.time().unscaledTime - t0 < MainMenuUI::kQuitConfirmSeconds + 0.5) w.Frame();
    m.btn_Quit();
    EXPECT_FALSE(w.world.quitRequested());
    w.Frame();
    m.btn_Quit();
    EXPECT_TRUE(w.world.quitRequested());
}
