// Rewarded-video rewards in the level scene: the three kinds, the messages, the diamonds label and
// panel, the not-available message, the enabled rule and the one-instance guard.
#include "game/ads/rewarded_video_script.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager.h"
#include "game/level/game_manager.h"
#include "tests/game/level/level_world.h"

using game::GameManager;
using game::RewardedVideoScript;
using leveltest::LevelWorld;
using leveltest::Start;

namespace {

constexpr const char* kRoot = "RewardedVideoScript";
constexpr const char* kMessage = "RewardedVideoScript/Canvas/RewardMessage";
constexpr const char* kMessageText = "RewardedVideoScript/Canvas/RewardMessage/Box/Text";
constexpr const char* kNotAvailable = "RewardedVideoScript/Canvas/NotAvailable";
constexpr const char* kNotAvailableText = "RewardedVideoScript/Canvas/NotAvailable/Text";
constexpr const char* kDiamonds = "RewardedVideoScript/Canvas/Diamonds/Count";
constexpr const char* kPanel = "RewardedVideoScript/Canvas/DiamondsPanel";

std::string TextOf(LevelWorld& w, const std::string& path) {
    auto* t = w.Get<eng::ui::Text>(path);
    EXPECT_NE(t, nullptr) << path;
    return t ? t->text : std::string();
}

RewardedVideoScript& Script(LevelWorld&) {
    EXPECT_NE(RewardedVideoScript::_instance, nullptr);
    return *RewardedVideoScript::_instance;
}

// Runs to the first frame of play (the cutscene of level 1 ends at 8.8 s, of level 3 at 18.8 s).
void ToPlay(LevelWorld& w, int level) {
    ASSERT_TRUE(w.loaded()) << w.error();
    ASSERT_TRUE(w.RunToPlay());
    EXPECT_NEAR(w.Now(), level == 1 ? 8.8 : 18.8, 0.2);
}

// Asks for a video of `kind` the way the callers do, then watches it to the end.
void WatchVideo(LevelWorld& w, int kind) {
    w.ads.rewardedReady = true;
    Script(w).RvInt = kind;
    Script(w).BtnForRewardedVideo();
    ASSERT_EQ(w.ads.rewardedShows, 1);
    w.ads.Close(true);
}

}  // namespace

TEST(RewardedVideoScript, SceneCopyIsTheRunInstanceAndShowsTheBalance) {
    LevelWorld w(Start{.coins = 37});
    ASSERT_TRUE(w.loaded()) << w.error();
    ASSERT_NE(RewardedVideoScript::_instance, nullptr);
    EXPECT_EQ(&RewardedVideoScript::_instance->gameObject(), w.At(kRoot));
    EXPECT_TRUE(w.At(kRoot)->persistent());
    EXPECT_EQ(TextOf(w, kDiamonds), "37");
    EXPECT_FALSE(w.Active(kMessage));
    EXPECT_FALSE(w.Active(kNotAvailable));
    EXPECT_FALSE(w.Active(kPanel));
}

TEST(RewardedVideoScript, CompletedVideoPaysItsKind) {
    // Kind 1 goes through the level's x2 path (30 s played: 20 diamonds, the x2 button locked),
    // kind 2 is exactly 50 diamonds, kind 3 revives without touching the diamonds.
    struct Case {
        int kind;
        int added;
        const char* message;
    };
    for (const Case c : {Case{1, 20, "You Got X2 Reward"}, Case{2, 50, "You Got 50 Diamonds"},
                         Case{3, 0, "Succesfully Revive Player"}}) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        LevelWorld w(Start{.level = 3, .levelUnlock = 3, .coins = 100});
        ToPlay(w, 3);
        GameManager& gm = *GameManager::_instance;
        if (c.kind == 1) {
            gm.time = 30;
            gm.LevelComplete();
            w.world.StepFrames(2);
        } else if (c.kind == 3) {
            w.At("Player")->SetActive(false);
            gm.GameOver();
            w.world.StepFrames(2);
            ASSERT_FALSE(w.Active("Thieves"));
        }
        const int before = w.prefs().Coins();
        WatchVideo(w, c.kind);
        EXPECT_EQ(w.prefs().Coins(), before + c.added);
        EXPECT_EQ(w.store.GetInt("coins", -1), before + c.added);  // saved at once
        EXPECT_TRUE(w.Active(kMessage));
        EXPECT_EQ(TextOf(w, kMessageText), c.message);
        if (c.kind == 3) {
            EXPECT_TRUE(w.Active("Thieves"));
            EXPECT_TRUE(w.Active("Player"));
            EXPECT_FALSE(w.Active("GameOverScene"));
        } else {
            EXPECT_EQ(TextOf(w, kDiamonds), std::to_string(before + c.added));
        }
        if (c.kind == 1) {
            EXPECT_FALSE(w.Get<eng::ui::Button>("Canvas/LevelComplete/X2Button")->interactable);
        }
        // The message stays after its 1.5 s until its own close button.
        w.Run(3.0);
        EXPECT_TRUE(w.Active(kMessage));
        ASSERT_TRUE(w.Get<eng::ui::Button>(std::string(kMessage) + "/Box/CloseButton")->Click());
        EXPECT_FALSE(w.Active(kMessage));
    }
}

TEST(RewardedVideoScript, OtherKindsAndRepeatedVideos) {
    LevelWorld w(Start{.coins = 5});
    ToPlay(w, 1);
    for (int kind : {0, 4, -1}) {
        Script(w).RvInt = kind;
        AdsManager::OnRewardedVideoCompleted.Raise();
    }
    EXPECT_EQ(w.prefs().Coins(), 5);
    EXPECT_FALSE(w.Active(kMessage));
    // The kind is kept after a payment: two completed videos pay twice.
    Script(w).RvInt = 2;
    AdsManager::OnRewardedVideoCompleted.Raise();
    AdsManager::OnRewardedVideoCompleted.Raise();
    EXPECT_EQ(w.prefs().Coins(), 105);
    EXPECT_EQ(Script(w).RvInt, 2);
}

TEST(RewardedVideoScript, NoVideoReadyShowsNotAvailableForOneSecondAndPaysNothing) {
    LevelWorld w(Start{.coins = 10});
    ToPlay(w, 1);
    Script(w).DiamondsPanelCallFunction();
    EXPECT_TRUE(w.Active(kPanel));
    const double t = w.Now();
    ASSERT_TRUE(w.Get<eng::ui::Button>(std::string(kPanel) + "/Box/VideoButton")->Click());
    EXPECT_EQ(Script(w).RvInt, 2);
    EXPECT_EQ(w.ads.rewardedShows, 0);
    EXPECT_TRUE(w.Active(kNotAvailable));
    EXPECT_EQ(TextOf(w, kNotAvailableText), "Rewarded Video Not Available");
    const double hidden = w.RunUntil([&] { return !w.Active(kNotAvailable); }, 3.0);
    EXPECT_GE(hidden - t, 1.0 - 1e-6);
    EXPECT_LE(hidden - t, 1.0 + 2 * LevelWorld::kFrame);
    EXPECT_EQ(w.prefs().Coins(), 10);
    EXPECT_FALSE(w.Active(kMessage));
    ASSERT_TRUE(w.Get<eng::ui::Button>(std::string(kPanel) + "/Box/CloseButton")->Click());
    EXPECT_FALSE(w.Active(kPanel));

    // With a video ready the same button shows it, and its completion pays 50.
    w.ads.rewardedReady = true;
    Script(w).DiamondsPanelCallFunction();
    ASSERT_TRUE(w.Get<eng::ui::Button>(std::string(kPanel) + "/Box/VideoButton")->Click());
    EXPECT_EQ(w.ads.rewardedShows, 1);
    w.ads.Close(true);
    EXPECT_EQ(w.prefs().Coins(), 60);
}

TEST(RewardedVideoScript, ClosedEarlyOrDisabledPaysNothing) {
    LevelWorld w(Start{.coins = 10});
    ToPlay(w, 1);
    w.ads.rewardedReady = true;
    Script(w).RvInt = 2;
    Script(w).BtnForRewardedVideo();
    w.ads.Close(false);
    EXPECT_EQ(w.prefs().Coins(), 10);
    EXPECT_FALSE(w.Active(kMessage));

    Script(w).SetEnabled(false);
    AdsManager::OnRewardedVideoCompleted.Raise();
    EXPECT_EQ(w.prefs().Coins(), 10);
    EXPECT_FALSE(w.Active(kMessage));
    Script(w).SetEnabled(true);
    AdsManager::OnRewardedVideoCompleted.Raise();
    EXPECT_EQ(w.prefs().Coins(), 60);
}

TEST(RewardedVideoScript, LaterCopiesRemoveThemselvesSoRewardsArePaidOnce) {
    LevelWorld w(Start{.coins = 0});
    ToPlay(w, 1);
    RewardedVideoScript* first = RewardedVideoScript::_instance;
    // The level scene (and with it a new copy of the script) is loaded again, twice.
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(w.world.scenes().LoadScene("Level")) << w.world.scenes().lastError();
        w.world.StepFrames(2);
    }
    EXPECT_EQ(RewardedVideoScript::_instance, first);
    EXPECT_EQ(w.world.FindObjectsOfType<RewardedVideoScript>(true).size(), 1u);
    first->RvInt = 2;
    AdsManager::OnRewardedVideoCompleted.Raise();
    EXPECT_EQ(w.prefs().Coins(), 50);
    // The label of the one instance still shows the balance.
    EXPECT_EQ(first->CoinsText->text, "50");
}
