// The road of one level through the level scene: set-up, play, win, capture, revive offer,
// pause and the buttons that leave the level. Driven on the virtual clock at 60 fps.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/scene_manager.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/rewarded_video_script.h"
#include "game/frontend/scene_fader.h"
#include "game/level/fade_image.h"
#include "game/level/game_manager.h"
#include "game/level/level_manager.h"
#include "game/level/timer_script.h"
#include "game/thieves/foot_step_ai_script.h"
#include "tests/game/level/level_world.h"

using game::GameManager;
using leveltest::LevelWorld;
using leveltest::Start;

namespace {

constexpr double kFrame = LevelWorld::kFrame;
// Play begins at the cutscene's last step: 8.8 s in level 1, 17.8 s in level 2, else 18.8 s.
double PlayStart(int level) {
    return level == 1 ? 8.8 : level == 2 ? 17.8 : 18.8;
}

GameManager& Gm(LevelWorld& w) {
    auto* gm = w.Get<GameManager>("GameManager");
    // EXPECT and not ASSERT, which cannot stand in a function that returns a value.
    EXPECT_NE(gm, nullptr);
    return *gm;
}
game::TimerScript& Timer(LevelWorld& w) {
    return *w.Get<game::TimerScript>("Timer");
}
game::FadeImage& Banners(LevelWorld& w) {
    return *w.Get<game::FadeImage>("Canvas/Banners");
}
std::string TextOf(LevelWorld& w, const std::string& path) {
    return w.Get<eng::ui::Text>(path)->text;
}
float AlphaOf(LevelWorld& w, const std::string& path) {
    return w.Get<eng::ui::CanvasGroup>(path)->alpha;
}

// `actual` came at `nominal` or up to `frames` frames later (each wait may end a frame late).
void ExpectAbout(double actual, double nominal, int frames) {
    // The lower bound gives 1e-6 s for rounding only, so an early event fails. The upper one grows
    // by 1/60 s per frame: nominal 5.2 s with 3 frames accepts up to 5.25 s.
    EXPECT_GE(actual, nominal - 1e-6);
    EXPECT_LE(actual, nominal + frames * kFrame);
}

// Loads the scene and runs it to the first frame of play, where the mission briefing opens and
// holds play; the player reads it and closes it.
void ToPlay(LevelWorld& w, int level) {
    ASSERT_TRUE(w.loaded()) << w.error();
    w.RunTo(PlayStart(level) + 6 * kFrame);
    ASSERT_TRUE(w.Active("Timer"));
    ASSERT_TRUE(w.Active("Canvas/Mission"));
    EXPECT_EQ(w.world.time().timeScale, 0.f);
    ASSERT_TRUE(w.Get<eng::ui::Button>("Canvas/Mission/Box/CloseButton")->Click());
    EXPECT_EQ(w.world.time().timeScale, 1.f);
}

// A thief catches the player: it deactivates the player, then calls GameOver.
void Capture(LevelWorld& w) {
    // Goes to the manager directly, so thief positions and grace play no part and the capture
    // falls on a moment the test knows.
    w.At("Player")->SetActive(false);
    GameManager::_instance->GameOver();
}

}  // namespace

TEST(LevelScene, SetsUpTheStoredLevelAndItsSpawn) {
    // The first level, one from the middle and the last. The test runs no frame before its checks,
    // so the set-up has to be complete once the scene is loaded.
    for (int level : {1, 3, 10}) {
        LevelWorld w(Start{.level = level, .levelUnlock = level});
        ASSERT_TRUE(w.loaded()) << w.error();
        for (int i = 1; i <= 10; ++i)
            EXPECT_EQ(w.Active("Levels/Level" + std::to_string(i)), i == level)
                << "level " << level << ", root " << i;
        const eng::Vec3 spawn =
            w.At("Levels/Level" + std::to_string(level) + "/Spawn")->transform().position();
        const eng::Vec3 player = w.At("Player")->transform().position();
        EXPECT_NEAR(glm::distance(spawn, player), 0.f, 1e-5f);
        EXPECT_EQ(GameManager::_instance, w.Get<GameManager>("GameManager"));
        EXPECT_EQ(Gm(w).levelCount(), 10);
        EXPECT_EQ(w.world.time().timeScale, 1.f);
    }
}

TEST(LevelScene, StoredLevelBeyondTheLastPlaysTheLastLevel) {
    LevelWorld w(Start{.level = 11, .levelUnlock = 11});
    ASSERT_TRUE(w.loaded()) << w.error();
    // The save itself is corrected, not only the level shown: both stored numbers come back as 10.
    EXPECT_EQ(w.prefs().Level(), 10);
    EXPECT_EQ(w.prefs().LevelUnlock(), 10);
    EXPECT_TRUE(w.Active("Levels/Level10"));
    EXPECT_EQ(w.Get<game::LevelManager>("LevelManager")->curLevel(), 10);
    // Level 10's own cutscene runs and hands over to play as usual.
    w.RunTo(12.0);  // the second line, typed from 10 s on
    EXPECT_EQ(TextOf(w, "Canvas/CutsceneUI/InstructionPanel/InstructionText"),
              "This safe will not open itself");
    ToPlay(w, 10);
}

// A win at each diamond band: the prank-complete banner starts when the count is N - 5 and the
// count goes on during its 5.2 s, so the level ends on N.
TEST(LevelScene, WinPaysDiamondsByTimeAndUnlocksTheNextLevel) {
    struct Case {
        int count;
        int diamonds;
    };
    // Both sides of each border: 30 pays 20 and 31 pays 15, 60 still pays 15 and 61 pays 10. For a
    // count of 30 the banner starts at 25.
    for (const Case c : {Case{30, 20}, Case{31, 15}, Case{60, 15}, Case{61, 10}}) {
        SCOPED_TRACE("count " + std::to_string(c.count));
        LevelWorld w(Start{.level = 1, .levelUnlock = 1, .coins = 7});
        ToPlay(w, 1);
        ASSERT_GT(w.RunUntil([&] { return Timer(w).time >= c.count - 5; }), 0.0);
        Banners(w).FaderFunction();
        // 5.2 s and 0.1 s of slack, counted from the tick that reached N - 5, hold five more ticks
        // and not a sixth: 25 becomes 30.
        w.Run(5.2 + 6 * kFrame);
        GameManager& gm = Gm(w);
        EXPECT_TRUE(gm.isCompleted());
        EXPECT_EQ(gm.time, c.count);
        EXPECT_EQ(w.prefs().Coins(), 7 + c.diamonds);
        // The panel shows what the level earned and not the balance: 20 where the save holds 7 +
        // 20 = 27.
        EXPECT_EQ(TextOf(w, "Canvas/LevelComplete/CoinsText"), std::to_string(c.diamonds));
        EXPECT_EQ(w.prefs().LevelUnlock(), 2);
        EXPECT_TRUE(w.Active("Canvas/LevelComplete"));
        EXPECT_TRUE(w.Active("Canvas/LevelComplete/NextButton"));
        EXPECT_EQ(w.world.time().timeScale, 0.f);
        // Frozen: the count stops for good and a second win changes nothing.
        w.world.RunFor(3.0);
        EXPECT_EQ(Timer(w).time, c.count);
        gm.LevelComplete();
        EXPECT_EQ(w.prefs().Coins(), 7 + c.diamonds);
        EXPECT_EQ(w.prefs().LevelUnlock(), 2);
    }
}

TEST(LevelScene, RewardTables) {
    struct Case {
        int t;
        int level;
        int x2;
    };
    // The x2 reward has a table of its own and is not a copy of the level reward: a count of 31
    // pays 15 and adds 10, 61 pays 10 and adds 6. A count of 0 or less still pays 20 for the level
    // but adds nothing for x2.
    for (const Case c : {Case{-3, 20, 0}, Case{0, 20, 0}, Case{1, 20, 20}, Case{30, 20, 20}, Case{31, 15, 10},
                         Case{60, 15, 10}, Case{61, 10, 6}, Case{500, 10, 6}}) {
        EXPECT_EQ(GameManager::LevelReward(c.t), c.level) << c.t;
        EXPECT_EQ(GameManager::X2Reward(c.t), c.x2) << c.t;
    }
}

TEST(LevelScene, BannerAndFadeLeadToTheLevelCompletePanelAfterFiveSeconds) {
    LevelWorld w(Start{.level = 1});
    ToPlay(w, 1);
    auto* fade = w.Get<eng::Animator>("Fade");
    w.Run(3.0);  // past the cutscene's own fade
    ASSERT_FALSE(fade->enabled());
    const double t = w.Now();
    Banners(w).FaderFunction();
    EXPECT_TRUE(w.Active("Canvas/Banners/PrankComplete"));
    EXPECT_TRUE(w.Active("Canvas/Banners/LevelCompleteAnm"));
    std::vector<double> bannerOff, fadeOn, fadeOff;
    double done = -1.0;
    // Runs frame by frame and compares the state before and after each frame, so a change is noted
    // with its time. It stops at completion or after 6 s; in that case done stays at -1 and the
    // last timing check fails.
    while (w.Now() - t < 6.0 && done < 0.0) {
        const bool banner = w.Active("Canvas/Banners/PrankComplete"), fading = fade->enabled();
        w.world.Frame(kFrame);
        if (banner && !w.Active("Canvas/Banners/PrankComplete")) bannerOff.push_back(w.Now() - t);
        if (!fading && fade->enabled()) fadeOn.push_back(w.Now() - t);
        if (fading && !fade->enabled()) fadeOff.push_back(w.Now() - t);
        // The panel and the completed flag have to change in the same frame; a panel open over a
        // level not yet won fails here.
        EXPECT_EQ(w.Active("Canvas/LevelComplete"), Gm(w).isCompleted());
        if (Gm(w).isCompleted()) done = w.Now() - t;
    }
    ASSERT_EQ(bannerOff.size(), 1u);
    ASSERT_EQ(fadeOn.size(), 1u);
    ASSERT_EQ(fadeOff.size(), 1u);
    ExpectAbout(bannerOff[0], 2.0, 1);
    ExpectAbout(fadeOn[0], 2.0, 1);
    // Later steps follow more waits and are allowed more late frames. The fade still ends by about
    // 5.03 s, before the level completes between 5.2 s and 5.25 s.
    ExpectAbout(fadeOff[0], 5.0, 2);
    ExpectAbout(done, 5.2, 3);
    EXPECT_TRUE(w.Active("Canvas/Banners/LevelCompleteAnm"));
}

TEST(LevelScene, UnlockingStopsAtTheLastLevelAndSkipsReplayedLevels) {
    struct Case {
        int level;
        int unlock;
        int unlockAfter;
        bool next;
    };
    // Level 10 has nothing further to unlock and offers no Next button. Level 3 with 5 unlocked is
    // a replay and must leave the 5 as it is. Level 9 opens level 10.
    for (const Case c : {Case{10, 10, 10, false}, Case{3, 5, 5, true}, Case{9, 9, 10, true}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " unlock " + std::to_string(c.unlock));
        LevelWorld w(Start{.level = c.level, .levelUnlock = c.unlock});
        ToPlay(w, c.level);
        GameManager::_instance->LevelComplete();
        w.world.StepFrames(2);
        EXPECT_EQ(w.prefs().LevelUnlock(), c.unlockAfter);
        EXPECT_TRUE(w.Active("Canvas/LevelComplete"));
        EXPECT_EQ(w.Active("Canvas/LevelComplete/NextButton"), c.next);
    }
}

TEST(LevelScene, NextReplayAndMainMenuLeaveTheLevel) {
    struct Case {
        const char* button;
        int level;
        int levelAfter;
        const char* scene;
    };
    // Next moves the stored level from 4 to 5 but leaves it at 10 on the last one. Replay and the
    // main menu keep it.
    for (const Case c : {Case{"btn_Next", 4, 5, "Load"}, Case{"btn_Next", 10, 10, "Load"},
                         Case{"btn_Replay", 4, 4, "Load"}, Case{"btn_MainMenu", 4, 4, "MainMenu"}}) {
        SCOPED_TRACE(std::string(c.button) + " on level " + std::to_string(c.level));
        LevelWorld w(Start{.level = c.level, .levelUnlock = 10});
        ToPlay(w, c.level);
        GameManager::_instance->LevelComplete();
        w.world.StepFrames(2);
        ASSERT_TRUE(Gm(w).CallOperation(c.button));
        w.world.StepFrames(50);  // Next and Replay load at once; the main menu comes after the fade
        EXPECT_EQ(w.world.scenes().activeSceneName(), c.scene);
        EXPECT_EQ(w.prefs().Level(), c.levelAfter);
        // The pointer must go with its scene; whoever reads it in the next scene would otherwise
        // reach a destroyed manager.
        EXPECT_EQ(GameManager::_instance, nullptr);
    }
}

TEST(LevelScene, MainMenuFadesOutATenthOfASecondLaterEvenWhenPaused) {
    LevelWorld w(Start{.level = 1});
    ToPlay(w, 1);
    GameManager::_instance->btn_pause();
    GameManager::_instance->btn_MainMenu();
    // The menu call puts the time scale back to 1 at once, so the pause's freeze is not carried
    // along.
    EXPECT_EQ(w.world.time().timeScale, 1.f);
    game::SceneFader& fader = game::SceneFader::Of(w.world);
    w.world.StepFrames(5);  // 0.083 s
    EXPECT_FALSE(fader.fadingOut());
    // Eight frames since the call make 0.133 s, past the tenth of a second that five frames had
    // not reached, so the two checks bracket the delay.
    w.world.StepFrames(3);
    EXPECT_TRUE(fader.fadingOut());
    EXPECT_EQ(fader.target(), "MainMenu");
    w.world.RunFor(fader.fadeOutSeconds + 0.1);
    EXPECT_EQ(w.world.scenes().activeSceneName(), "MainMenu");
}

TEST(LevelScene, PauseFreezesTheCountAndResumeGoesOn) {
    LevelWorld w(Start{.level = 1});
    ToPlay(w, 1);
    // Stops about halfway between two ticks, so the one second played after the resume holds
    // exactly one tick, with room for a late frame on either side.
    w.Run(3.5);
    const int count = Timer(w).time;
    GameManager::_instance->btn_pause();
    EXPECT_EQ(w.world.time().timeScale, 0.f);
    EXPECT_TRUE(w.Active("Canvas/Pause"));
    EXPECT_FALSE(w.Active("Canvas/GamePlay"));
    w.world.RunFor(20.0);
    EXPECT_EQ(Timer(w).time, count);
    EXPECT_EQ(Gm(w).time, count);
    GameManager::_instance->btn_resume();
    EXPECT_FALSE(w.Active("Canvas/Pause"));
    EXPECT_TRUE(w.Active("Canvas/GamePlay"));
    w.Run(1.0);
    EXPECT_EQ(Timer(w).time, count + 1);
}

TEST(LevelScene, CaptureWithoutRewardedVideoShowsTheGameOverPanel) {
    // Levels up to 5 show one game-over scene and later levels the other, so 5 and 6 are the two
    // sides of the border.
    for (int level : {5, 6}) {
        SCOPED_TRACE("level " + std::to_string(level));
        LevelWorld w(Start{.level = level, .levelUnlock = level});
        ToPlay(w, level);
        w.Run(2.0);
        const double t = w.Now();
        Capture(w);
        // Checked before a frame runs: the capture clears the play view, the thieves and the
        // controls in the call itself, and only the banner and panel come later.
        EXPECT_FALSE(w.Active("Canvas/PlayView"));
        EXPECT_FALSE(w.Active("Thieves"));
        EXPECT_EQ(AlphaOf(w, "Canvas/InstructionCanvas"), 0.f);
        EXPECT_EQ(AlphaOf(w, "Canvas/Controls"), 0.f);
        EXPECT_EQ(w.Active("GameOverScene"), level <= 5);
        EXPECT_EQ(w.Active("SecondGameOverScene"), level > 5);
        EXPECT_EQ(w.world.time().timeScale, 1.f);

        // The prank-failed banner shows from 1 s to 4 s, then the game-over panel at once.
        const double shown = w.RunUntil([&] { return w.Active("Canvas/Banners/PrankFailed"); }, 5.0);
        ExpectAbout(shown - t, 1.0, 1);
        const double panel = w.RunUntil([&] { return w.Active("Canvas/GameOver"); }, 5.0);
        ExpectAbout(panel - t, 4.01, 4);
        EXPECT_FALSE(w.Active("Canvas/Banners/PrankFailed"));
        EXPECT_TRUE(w.Get<eng::Animator>("Fade")->enabled());
        // With a video ready the offer would open about 6 s after the capture. This run goes on to
        // about 12 s, so an offer made by mistake would be seen.
        w.Run(8.0);
        EXPECT_FALSE(w.Active("Canvas/RevivePanel"));
    }
}

TEST(LevelScene, CaptureWithRewardedVideoOffersTheReviveForFiveSeconds) {
    LevelWorld w(Start{.level = 2, .levelUnlock = 2, .rewardedReady = true});
    ToPlay(w, 2);
    const double t = w.Now();
    Capture(w);
    const double offer = w.RunUntil([&] { return w.Active("Canvas/RevivePanel"); }, 10.0);
    ExpectAbout(offer - t, 6.01, 5);
    EXPECT_FALSE(w.Active("Canvas/GameOver"));
    auto* bar = w.Get<eng::ui::Image>("Canvas/RevivePanel/Offer/Bar");
    // The first of the 200 steps is already in when the panel opens: 1 / 200 = 0.005.
    EXPECT_NEAR(bar->fillAmount(), 0.005f, 1e-6f);
    w.Run(2.5);
    // 2.5 s are 100 waits of 0.025 s, and 0.005 + 100 * 0.005 = 0.505. The tolerance of 0.01 is
    // two steps.
    EXPECT_NEAR(bar->fillAmount(), 0.505f, 0.01f);

    // Left to run out: the button is locked, the offer hidden, the game-over panel shown.
    const double over = w.RunUntil([&] { return w.Active("Canvas/GameOver"); }, 10.0);
    // 200 waits of 0.025 s: 5 s of game time, although at 60 fps every wait spans two frames.
    ExpectAbout(over - offer, 5.0, 2);
    EXPECT_EQ(bar->fillAmount(), 1.f);
    EXPECT_FALSE(w.Get<eng::ui::Button>("Canvas/RevivePanel/Offer/ReviveButton")->interactable);
    EXPECT_FALSE(w.Active("Canvas/RevivePanel/Offer"));
    EXPECT_EQ(w.ads.rewardedShows, 0);
}

TEST(LevelScene, ReviveButtonLeavesAWayOutUnlessTheReviveIsPaid) {
    enum class Video { NotReady, ClosedEarly, FailedToShow, Watched };
    // Four ends of one button press. Only a video watched to its end pays for the revive; the
    // other three have to lead to the game-over panel, or the player would be left with neither
    // offer nor play.
    for (const Video v : {Video::NotReady, Video::ClosedEarly, Video::FailedToShow, Video::Watched}) {
        SCOPED_TRACE(static_cast<int>(v));
        LevelWorld w(Start{.level = 3, .levelUnlock = 3, .rewardedReady = true});
        ToPlay(w, 3);
        Capture(w);
        ASSERT_GT(w.RunUntil([&] { return w.Active("Canvas/RevivePanel"); }, 10.0), 0.0);
        w.Run(1.0);
        auto* bar = w.Get<eng::ui::Image>("Canvas/RevivePanel/Offer/Bar");
        const float fill = bar->fillAmount();
        // The offer opened while a video was ready, so the button has to ask again at the press
        // and cope with there being none.
        if (v == Video::NotReady) w.ads.rewardedReady = false;  // taken meanwhile
        ASSERT_TRUE(w.Get<eng::ui::Button>("Canvas/RevivePanel/Offer/ReviveButton")->Click());
        w.world.StepFrames(1);
        // The countdown ended where it was, and the offer is gone.
        EXPECT_EQ(bar->fillAmount(), fill);
        EXPECT_FALSE(w.Active("Canvas/RevivePanel"));
        EXPECT_EQ(w.ads.rewardedShows, v == Video::NotReady ? 0 : 1);
        if (v == Video::Watched) {
            // What the revive does first when it pays (the thieves come back with it).
            auto revive =
                w.ads.events().rewardedRewardGranted.Add([](const std::string&, const eng::ads::AdReward&) {
                    GameManager::_instance->CoRutineStopFunction();
                });
            w.ads.Close(true);
        } else if (v == Video::ClosedEarly) {
            w.ads.Close(false);
        } else if (v == Video::FailedToShow) {
            // A video that could not be shown has nothing to close, so this case raises the
            // failure event in place of a Close.
            w.ads.events().rewardedDisplayFailed.Raise(w.ads.lastUnit, eng::ads::AdError{-23, "no fill"});
        }
        w.Run(6.0);
        EXPECT_EQ(w.Active("Canvas/GameOver"), v != Video::Watched);
        EXPECT_FALSE(w.Active("Canvas/RevivePanel"));
    }
}

TEST(LevelScene, X2PaysOnceAndLocksItsButton) {
    struct Case {
        int t;
        int added;
    };
    for (const Case c : {Case{30, 20}, Case{31, 10}, Case{61, 6}, Case{0, 0}}) {
        SCOPED_TRACE("time " + std::to_string(c.t));
        LevelWorld w(Start{.level = 1, .coins = 100});
        ToPlay(w, 1);
        GameManager& gm = Gm(w);
        gm.LevelComplete();
        w.world.StepFrames(2);
        const int before = w.prefs().Coins();
        const std::string shown = TextOf(w, "Canvas/LevelComplete/CoinsText");
        // Set after the win, so each band is reached without playing up to 61 s. The level's own
        // reward is already in the balance taken before, so only the x2 payment is measured.
        gm.time = c.t;
        gm.CoinsMultiPlierRewardedVideoFunction();
        // At time 31 the balance goes from 120 to 130 and the panel from 20 to 30.
        EXPECT_EQ(w.prefs().Coins(), before + c.added);
        // The panel shows what the level earned: its reward and the x2 reward with it.
        EXPECT_EQ(TextOf(w, "Canvas/LevelComplete/CoinsText"), std::to_string(std::stoi(shown) + c.added));
        // Locked in the time 0 case too, where nothing was added: the lock follows the call and
        // not the amount.
        EXPECT_FALSE(w.Get<eng::ui::Button>("Canvas/LevelComplete/X2Button")->interactable);
        gm.CoinsMultiPlierRewardedVideoFunction();
        EXPECT_EQ(w.prefs().Coins(), before + c.added);
    }
}

TEST(LevelScene, X2ButtonAsksForAVideoOfKindOne) {
    LevelWorld w(Start{.level = 1, .rewardedReady = true});
    ToPlay(w, 1);
    GameManager::_instance->LevelComplete();
    w.world.StepFrames(2);
    ASSERT_TRUE(w.Get<eng::ui::Button>("Canvas/LevelComplete/X2Button")->Click());
    EXPECT_EQ(w.ads.rewardedShows, 1);
    // RvInt holds the kind of reward the video was asked for, so the x2 button has to set its own
    // kind and not leave the revive's there.
    EXPECT_EQ(game::RewardedVideoScript::_instance->RvInt, GameManager::kRewardX2);
    w.ads.Close(false);
    w.world.StepFrames(5);
    // A revive video closed early ends in the game-over panel; an x2 video closed early must leave
    // the won level as it is.
    EXPECT_FALSE(w.Active("Canvas/GameOver"));
}

// The whole road through the scene's own buttons: skip, pause and resume, the win, Next.
TEST(LevelScene, RoadOfALevelThroughItsButtons) {
    LevelWorld w(Start{.level = 2, .levelUnlock = 2, .coins = 5});
    ASSERT_TRUE(w.loaded()) << w.error();
    auto click = [&](const std::string& path) {
        auto* b = w.Get<eng::ui::Button>(path);
        ASSERT_NE(b, nullptr) << path;
        EXPECT_TRUE(b->Click()) << path;
    };
    w.RunTo(1.0);
    click("Canvas/CutsceneUI/SkipButton");
    // The skip hands over after about 0.8 s. By then the thieves are out and the briefing is up,
    // so the pause below is pressed under the briefing.
    w.Run(0.8 + 3 * kFrame);
    EXPECT_TRUE(w.Active("Thieves/Level2/Thief2"));
    click("Canvas/GamePlay/PauseButton");
    EXPECT_TRUE(w.Active("Canvas/Pause"));
    w.world.RunFor(5.0);
    click("Canvas/Pause/ResumeButton");
    // ToPlay expects the briefing still open and the time scale at 0, so the resume just before
    // must not have started play underneath it.
    ToPlay(w, 2);
    w.Run(10.0);
    w.At("Canvas/DevTools")->SetActive(true);
    click("Canvas/DevTools/WinButton");
    ASSERT_GT(w.RunUntil([&] { return w.Active("Canvas/LevelComplete"); }, 10.0), 0.0);
    // Ten seconds of play and about five of banner keep the count under 31, so the win pays 20 on
    // top of the 5.
    EXPECT_EQ(w.prefs().Coins(), 5 + 20);
    EXPECT_EQ(w.prefs().LevelUnlock(), 3);
    click("Canvas/LevelComplete/NextButton");
    w.world.StepFrames(2);
    EXPECT_EQ(w.world.scenes().activeSceneName(), "Load");
    EXPECT_EQ(w.prefs().Level(), 3);
}

TEST(LevelScene, CaughtThroughTheSceneThenReplay) {
    LevelWorld w(Start{.level = 1});
    ToPlay(w, 1);
    w.At("Canvas/DevTools")->SetActive(true);
    ASSERT_TRUE(w.Get<eng::ui::Button>("Canvas/DevTools/CaughtButton")->Click());
    ASSERT_GT(w.RunUntil([&] { return w.Active("Canvas/GameOver"); }, 10.0), 0.0);
    ASSERT_TRUE(w.Get<eng::ui::Button>("Canvas/GameOver/ReplayButton")->Click());
    w.world.StepFrames(2);
    EXPECT_EQ(w.world.scenes().activeSceneName(), "Load");
    EXPECT_EQ(w.prefs().Level(), 1);
}

TEST(LevelScene, TheGuideButtonSendsTheFootprintsFromThePlayerToTheLevelsGoal) {
    for (const auto& [level, goal] :
         {std::pair<int, const char*>{1, "Levels/Level1/ActionPlace"}, {3, "Levels/Level3/Saw"}}) {
        LevelWorld w(Start{.level = level});
        ASSERT_TRUE(w.loaded()) << w.error();
        ToPlay(w, level);
        // Mid-level, away from the spawn: the first walk starts where the player stands now.
        eng::GameObject* player = w.At("Player");
        // Moves the player about 1.8 units, far more than the 0.05 allowed below, so a guide that
        // started at the spawn would fail.
        player->transform().SetPosition(player->transform().position() + eng::Vec3(1.5f, 0.f, 1.0f));
        w.Run(0.1);
        // Read after the short run and not worked out from the move, so a small shift in that 0.1
        // s does not count against the guide.
        const eng::Vec3 stands = player->transform().position();
        auto* b = w.Get<eng::ui::Button>("Canvas/GamePlay/GuideButton");
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->Click());
        auto* guide = w.Get<game::FootStepAIScript>("Guide");
        ASSERT_NE(guide, nullptr);
        // No frame runs between the click and these checks, so the click itself has to place the
        // guide, choose its goal and show the trail.
        EXPECT_LT(eng::Distance(w.At("Guide")->transform().position(), stands), 0.05f) << level;
        EXPECT_EQ(guide->targetObj, w.At(goal)) << level;
        EXPECT_TRUE(w.Active("Guide/Trail"));
        auto* agent = w.Get<eng::NavMeshAgent>("Guide");
        ASSERT_NE(agent, nullptr);
        EXPECT_TRUE(agent->enabled());
        // This fixture runs no navigation; the walk itself is covered with a real navmesh in the
        // guide's own tests. Here: it starts at the player and aims at the goal.
        EXPECT_LT(eng::Distance(agent->destination(), w.At(goal)->transform().position()), 0.01f);
    }
}
