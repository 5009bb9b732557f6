// The faults a player met in a level's flow, one row each, in the level scene on the virtual
// clock: one outcome per level, the skip, the briefing and the capture standing play still, the
// fades and messages after a revive or at time scale 0, the panels' diamonds, the revive's
// safety, and the player's controls outside play.
#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/animator.h"
#include "engine/render/screen_fade.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/rewarded_video_script.h"
#include "game/interaction/player_controller.h"
#include "game/level/fade_image.h"
#include "game/level/game_manager.h"
#include "game/level/level_manager.h"
#include "game/level/timer_script.h"
#include "game/thieves/theif_controller.h"
#include "tests/game/level/level_world.h"

using game::GameManager;
using leveltest::LevelWorld;
using leveltest::Start;

namespace {

constexpr double kFrame = LevelWorld::kFrame;

// Presses a scene button as a player would, and fails if the path has no button or the click is
// refused. The ASSERTs leave this helper only; the row that called it goes on.
void Click(LevelWorld& w, const std::string& path) {
    auto* b = w.Get<eng::ui::Button>(path);
    ASSERT_NE(b, nullptr) << path;
    ASSERT_TRUE(b->Click()) << path;
}

int Count(LevelWorld& w) {
    return w.Get<game::TimerScript>("Timer")->time;
}

// Runs to the first frame of play, where the mission briefing opens; leaves it open.
void ToBriefing(LevelWorld& w) {
    ASSERT_TRUE(w.loaded()) << w.error();
    // The result is taken as the moment the briefing opened, and one not above 0 as not having
    // happened in time. Thirty seconds is ample: the longest cutscene used here hands over at 18.8
    // s.
    ASSERT_GT(w.RunUntil([&] { return w.Active("Canvas/Mission"); }, 30.0), 0.0);
    ASSERT_TRUE(w.Active("Timer"));
}

// Runs to play, reads the briefing and closes it.
void ToPlay(LevelWorld& w) {
    ToBriefing(w);
    Click(w, "Canvas/Mission/Box/CloseButton");
    w.world.StepFrames(1);
}

// The level's first thief steps up to the player: its own check catches the player when allowed.
void ThiefAtPlayer(LevelWorld& w) {
    const int level = w.prefs().Level();
    eng::GameObject* thief = w.At("Thieves/Level" + std::to_string(level) + "/Thief1");
    // A thief that is not yet out would catch nobody, and a row that expects no capture would then
    // pass for the wrong reason.
    ASSERT_TRUE(thief && thief->activeInHierarchy());
    thief->transform().SetPosition(w.At("Player")->transform().position() + eng::Vec3(0.6f, 0.f, 0.f));
    // The test does not call the capture: the thief finds the player 0.6 units away by its own
    // check in this one frame. Rows where a capture is not allowed use the same step.
    w.world.StepFrames(1);
}

// A capture that happened (the thief caught the player).
void Caught(LevelWorld& w) {
    ThiefAtPlayer(w);
    ASSERT_FALSE(w.Active("Player"));
    ASSERT_EQ(GameManager::_instance->outcome(), GameManager::Outcome::Captured);
}

// Caught with a video ready; the revive offer is taken and the video watched to its end.
void CaughtAndRevived(LevelWorld& w) {
    // Set before the capture, because the offer depends on a video being ready. It opens about 6 s
    // after the capture, inside the 12 s limit below.
    w.ads.rewardedReady = true;
    Caught(w);
    ASSERT_GT(w.RunUntil([&] { return w.Active("Canvas/RevivePanel/Offer/ReviveButton"); }, 12.0), 0.0);
    Click(w, "Canvas/RevivePanel/Offer/ReviveButton");
    w.ads.Close(true);
    // The paid revive comes back with the briefing open again, so the row has to close the box
    // before play runs on.
    w.world.StepFrames(1);
    ASSERT_EQ(GameManager::_instance->outcome(), GameManager::Outcome::None);
}

bool Shown(LevelWorld& w, const std::string& path) {
    return w.Active(path);
}

// The thieves catch at once from the start of play (no grace after they come into play), so a
// row's capture comes when the row says.
void NoGrace(LevelWorld& w) {
    // Goes through ten levels with two thieves each and skips a path that has no thief, so one
    // call serves levels of different make-up.
    for (int level = 1; level <= 10; ++level)
        for (const char* t : {"/Thief1", "/Thief2"})
            if (auto* c = w.Get<game::TheifController>("Thieves/Level" + std::to_string(level) + t))
                c->graceSeconds = 0.f;
}

// The item names the row in a failure's trace, and level and coins make the save it starts from.
// An ASSERT inside run ends that row only; the rows after it still run.
struct Row {
    const char* item;
    int level;
    // Zero in the rows below, so a balance of 20 or 40 is exactly what the row earned.
    int coins;
    std::function<void(LevelWorld&)> run;
};

}  // namespace

TEST(LevelFlow, EachFaultAPlayerMet) {
    const std::vector<Row> rows = {
        {"1: a capture during the win banner is ignored: won once, paid once", 2, 0,
         [](LevelWorld& w) {
             ToPlay(w);
             // Starts the win sequence without a trap. The panel follows about 5.2 s later, so a
             // thief stepping up after 1 s arrives in the middle of it.
             w.At("Canvas/Banners")->GetComponent<game::FadeImage>()->FaderFunction();
             w.Run(1.0);
             ThiefAtPlayer(w);
             EXPECT_TRUE(Shown(w, "Player"));
             ASSERT_GT(w.RunUntil([&] { return Shown(w, "Canvas/LevelComplete"); }, 8.0), 0.0);
             w.world.RunFor(6.0);
             EXPECT_FALSE(Shown(w, "Canvas/GameOver"));
             EXPECT_FALSE(Shown(w, "Canvas/RevivePanel"));
             EXPECT_FALSE(Shown(w, "Canvas/Banners/PrankFailed"));
             // The count is still under 31, so the level pays 20; starting from 0, a second
             // payment would show as 40.
             EXPECT_EQ(w.prefs().Coins(), 20);
             EXPECT_EQ(w.prefs().LevelUnlock(), 3);
         }},
        {"1: a trap that fires after the capture wins nothing", 2, 0,
         [](LevelWorld& w) {
             ToPlay(w);
             Caught(w);
             // The capture has settled the outcome, so this call must not even open the win
             // banner. The game-over panel follows about 4 s after the capture.
             w.At("Canvas/Banners")->GetComponent<game::FadeImage>()->FaderFunction();
             EXPECT_FALSE(Shown(w, "Canvas/Banners/PrankComplete"));
             ASSERT_GT(w.RunUntil([&] { return Shown(w, "Canvas/GameOver"); }, 8.0), 0.0);
             w.world.RunFor(6.0);
             EXPECT_FALSE(Shown(w, "Canvas/LevelComplete"));
             EXPECT_EQ(w.prefs().Coins(), 0);
             EXPECT_EQ(w.prefs().LevelUnlock(), 2);
         }},
        {"1: the pause button does nothing during a capture", 1, 0,
         [](LevelWorld& w) {
             ToPlay(w);
             Caught(w);
             w.Run(2.0);  // "Prank Failed!" is on screen
             ASSERT_TRUE(Shown(w, "Canvas/Banners/PrankFailed"));
             // The failed banner stands from 1 s to 4 s after the capture, so this press falls
             // within it. The button still takes the click; what it calls has to ignore it.
             Click(w, "Canvas/GamePlay/PauseButton");
             EXPECT_FALSE(Shown(w, "Canvas/Pause"));
             EXPECT_EQ(w.world.time().timeScale, 1.f);
             GameManager::_instance->btn_resume();
             ASSERT_GT(w.RunUntil([&] { return Shown(w, "Canvas/GameOver"); }, 8.0), 0.0);
         }},
        {"1: the pause button does nothing during a win; resume does not undo the win's freeze", 1, 0,
         [](LevelWorld& w) {
             ToPlay(w);
             w.At("Canvas/Banners")->GetComponent<game::FadeImage>()->FaderFunction();
             w.Run(1.0);
             GameManager::_instance->btn_pause();
             EXPECT_FALSE(Shown(w, "Canvas/Pause"));
             EXPECT_EQ(w.world.time().timeScale, 1.f);
             ASSERT_GT(w.RunUntil([&] { return Shown(w, "Canvas/LevelComplete"); }, 8.0), 0.0);
             GameManager::_instance->btn_pause();
             // The win itself holds the time scale at 0. A resume that set it to 1 without a pause
             // being on would start play again behind the panel.
             GameManager::_instance->btn_resume();
             EXPECT_FALSE(Shown(w, "Canvas/Pause"));
             EXPECT_EQ(w.world.time().timeScale, 0.f);
         }},
        {"2: a skip skips: nothing of the cutscene returns and the timer runs", 3, 0,
         [](LevelWorld& w) {
             w.RunTo(2.0);
             Click(w, "Canvas/CutsceneUI/SkipButton");
             EXPECT_FALSE(Shown(w, "Canvas/CutsceneUI/SkipButton"));
             ASSERT_GT(w.RunUntil([&] { return Shown(w, "Canvas/Mission"); }, 2.0), 0.0);
             // The skip at 2.0 s hands over about 0.8 s later, hence 2.8 s, with four frames
             // allowed for waits that end late.
             EXPECT_LE(w.Now(), 2.8 + 4 * kFrame);
             EXPECT_TRUE(Shown(w, "Timer"));
             Click(w, "Canvas/Mission/Box/CloseButton");
             const int count = Count(w);
             w.RunTo(19.5);  // past the moments the cutscene's own steps would have come
             EXPECT_FALSE(Shown(w, "Canvas/CutsceneUI/InstructionPanel"));
             EXPECT_FALSE(Shown(w, "Canvas/CutsceneUI/SkipButton"));
             EXPECT_FALSE(w.Get<eng::Animator>("Fade")->enabled());
             // From about 2.8 s to 19.5 s is 16.7 s, so 16 whole seconds are added; four late
             // frames take off less than 0.07 s and do not change that.
             EXPECT_EQ(Count(w), count + 16);
         }},
        {"3: the briefing stands play still: timer, thieves, time scale", 2, 0,
         [](LevelWorld& w) {
             ToBriefing(w);
             EXPECT_EQ(w.world.time().timeScale, 0.f);
             const int count = Count(w);
             const eng::Vec3 thief = w.At("Thieves/Level2/Thief1")->transform().position();
             w.world.RunFor(10.0);
             EXPECT_EQ(Count(w), count);
             EXPECT_EQ(w.At("Thieves/Level2/Thief1")->transform().position(), thief);
             // The thief stays beside the player, so one frame after the close is enough for the
             // catch. That shows the briefing held it back, not the distance.
             ThiefAtPlayer(w);  // no catch under the briefing
             EXPECT_TRUE(Shown(w, "Player"));
             Click(w, "Canvas/Mission/Box/CloseButton");
             EXPECT_EQ(w.world.time().timeScale, 1.f);
             w.world.StepFrames(1);
             EXPECT_FALSE(Shown(w, "Player"));  // the thief beside the player catches now
         }},
        {"3: the timer stands still behind a capture and its game-over panel", 1, 0,
         [](LevelWorld& w) {
             ToPlay(w);
             w.Run(3.0);
             Caught(w);
             const int count = Count(w);
             ASSERT_GT(w.RunUntil([&] { return Shown(w, "Canvas/GameOver"); }, 8.0), 0.0);
             w.Run(10.0);
             EXPECT_EQ(Count(w), count);
             // The manager keeps its own copy of the count, and the x2 reward is worked out from
             // that copy, so both must stop.
             EXPECT_EQ(GameManager::_instance->time, count);
         }},
        {"4: after a revive the win banner's fade plays", 3, 0,
         [](LevelWorld& w) {
             ToPlay(w);
             CaughtAndRevived(w);
             Click(w, "Canvas/Mission/Box/CloseButton");
             w.Run(4.0);
             auto* fade = w.Get<eng::ScreenFade>("Fade");
             ASSERT_NE(fade, nullptr);
             EXPECT_EQ(fade->alpha(), 0.f);
             w.At("Canvas/Banners")->GetComponent<game::FadeImage>()->FaderFunction();
             w.Run(2.0 + 1.5);  // the fade starts at 2 s and covers the screen at its middle
             EXPECT_GT(fade->alpha(), 0.9f);
         }},
        {"5: \"Rewarded Video Not Available\" clears at time scale 0", 1, 0,
         [](LevelWorld& w) {
             ToPlay(w);
             GameManager::_instance->LevelComplete();
             w.world.StepFrames(2);
             ASSERT_EQ(w.world.time().timeScale, 0.f);
             Click(w, "Canvas/LevelComplete/X2Button");
             const std::string panel = "RewardedVideoScript/Canvas/NotAvailable";
             EXPECT_TRUE(Shown(w, panel));
             EXPECT_EQ(w.Get<eng::ui::Text>(panel + "/Text")->text, "Rewarded Video Not Available");
             // Game time stands still here, so a wait counted on it would not end; the message has
             // to be timed on unscaled time.
             w.world.RunFor(1.2);
             EXPECT_FALSE(Shown(w, panel));
         }},
        {"12: the level-complete panel counts the x2 reward in", 1, 0,
         [](LevelWorld& w) {
             ToPlay(w);
             GameManager::_instance->LevelComplete();
             w.world.StepFrames(2);
             EXPECT_EQ(w.Get<eng::ui::Text>("Canvas/LevelComplete/CoinsText")->text, "20");
             w.ads.rewardedReady = true;
             Click(w, "Canvas/LevelComplete/X2Button");
             w.ads.Close(true);
             w.world.StepFrames(2);
             // The level pays 20 and x2 adds 20 for a count of 1 to 30. X2 pays nothing at 0, so
             // 40 also shows that the count had reached 1 when the level ended.
             EXPECT_EQ(w.prefs().Coins(), 40);
             EXPECT_EQ(w.Get<eng::ui::Text>("Canvas/LevelComplete/CoinsText")->text, "40");
             EXPECT_EQ(w.Get<eng::ui::Text>("RewardedVideoScript/Canvas/Diamonds/Count")->text, "40");
         }},
        {"13: a revive by video brings the player back visible and out of reach", 3, 0,
         [](LevelWorld& w) {
             ToPlay(w);
             CaughtAndRevived(w);
             EXPECT_TRUE(Shown(w, "Player"));
             EXPECT_TRUE(w.Get<game::PlayerController>("Player")->enabled() == false);  // briefing
             Click(w, "Canvas/Mission/Box/CloseButton");
             EXPECT_TRUE(w.Get<game::PlayerController>("Player")->enabled());
             const eng::Vec3 player = w.At("Player")->transform().position();
             for (const char* t : {"Thieves/Level3/Thief1", "Thieves/Level3/Thief2"}) {
                 auto* c = w.Get<game::TheifController>(t);
                 // The capture put the first thief 0.6 units from the player, so the revive has to
                 // part them. Each thief is measured against its own restriction distance.
                 EXPECT_GT(eng::Distance(w.At(t)->transform().position(), player), c->DistanceRestrictionInt)
                     << t;
                 EXPECT_FALSE(c->IsPlayer) << t;
             }
             // NoGrace has set graceSeconds to 0 in this row too; the player must stay free
             // through six seconds of play all the same.
             w.Run(6.0);
             EXPECT_TRUE(Shown(w, "Player"));
             EXPECT_EQ(GameManager::_instance->outcome(), GameManager::Outcome::None);
         }},
        {"14: no keys move the player in the cutscene or under the briefing", 1, 0,
         [](LevelWorld& w) {
             eng::GameObject* player = w.At("Player");
             w.RunTo(1.0);
             const eng::Vec3 start = player->transform().position();
             // The key stays held until the row's last line. The same input that does nothing in
             // the cutscene and under the briefing carries the player over 1 unit in the first
             // second of play.
             w.input.SetMove({0.f, 1.f});
             w.Run(3.0);
             EXPECT_LT(eng::Distance(player->transform().position(), start), 1e-4f);
             ToBriefing(w);
             w.world.RunFor(2.0);
             EXPECT_LT(eng::Distance(player->transform().position(), start), 1e-4f);
             Click(w, "Canvas/Mission/Box/CloseButton");
             w.Run(1.0);
             EXPECT_GT(eng::Distance(player->transform().position(), start), 1.f);
             w.input.SetMove({0.f, 0.f});
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.item);
        // A new world and save for each row, so no outcome or coins carry over. Level and unlock
        // start equal, which lets a win raise the unlock.
        LevelWorld w(Start{.level = r.level, .levelUnlock = r.level, .coins = r.coins});
        NoGrace(w);
        r.run(w);
    }
}
