// Random runs of the level scene: over many seeds, a player and the level's own events (a trap
// firing, a thief catching the player, a revive watched or closed early, pause, skip, the hint
// panel, the briefing, x2) come in random order and at random moments. After every step:
//   - at most one outcome is on screen (the level-complete panel, the game-over panel or the revive
//     offer, and never a win's banner beside a capture's);
//   - the scene's clock runs (time scale 1) exactly when no panel holds play (pause, hint panel,
//     briefing, level complete);
//   - the level timer moves exactly when play runs (the clock runs, the cutscene is over, the
//     player is in the house and no outcome is on screen);
//   - some shown button leads on: a panel's button, or the pause button while play runs; a banner,
//     a fade or the cutscene may stand between, but each ends in such a button.
// Each seed plays one of the ten levels. A failure names the seed and the steps so far;
// `PH_FLOW_SEEDS=N` runs more seeds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>

#include "engine/ui/button.h"
#include "game/interaction/hint_manager_script.h"
#include "game/level/fade_image.h"
#include "game/level/game_manager.h"
#include "game/level/timer_script.h"
#include "tests/game/level/level_world.h"

using leveltest::LevelWorld;
using leveltest::Start;

namespace {

constexpr double kFrame = LevelWorld::kFrame;

// The panels that cover the play view and the cutscene's buttons while shown.
const char* const kCovers[] = {"Canvas/RevivePanel", "Canvas/LevelComplete", "Canvas/GameOver",
                               "Canvas/Pause",       "Canvas/Mission",       "Canvas/HintPanel"};
// The panels' own buttons: each leads on (leaves the level, resumes or closes what holds play).
const char* const kPanelButtons[] = {
    "Canvas/CutsceneUI/SkipButton",
    "Canvas/Mission/Box/CloseButton",
    "Canvas/Pause/ResumeButton",
    "Canvas/Pause/MainMenuButton",
    "Canvas/HintPanel/Box/CloseButton",
    "Canvas/LevelComplete/NextButton",
    "Canvas/LevelComplete/ReplayButton",
    "Canvas/LevelComplete/MainMenuButton",
    "Canvas/GameOver/ReplayButton",
    "Canvas/GameOver/MainMenuButton",
    "Canvas/RevivePanel/Offer/ReviveButton",
};

struct Player {
    LevelWorld& w;
    std::mt19937& rng;
    std::ostringstream log;

    bool Shown(const std::string& path) const { return w.Active(path); }
    // Under a shown panel drawn above it (the panels draw in the order of kCovers, above the
    // play view and the cutscene's buttons).
    bool Covered(const std::string& path) const {
        bool above = true;  // a panel of kCovers drawn after the one `path` is on
        for (auto it = std::rbegin(kCovers); it != std::rend(kCovers); ++it) {
            if (path.rfind(*it, 0) == 0) return false;
            if (above && Shown(*it)) return true;
        }
        return false;
    }
    // A button the player can press: shown, interactable and not under a panel.
    bool Pressable(const std::string& path) const {
        auto* b = w.Get<eng::ui::Button>(path);
        return b && Shown(path) && b->interactable && !Covered(path);
    }
    bool Press(const std::string& path) {
        if (!Pressable(path)) return false;
        w.Get<eng::ui::Button>(path)->Click();
        return true;
    }
    int Count() const {
        auto* t = w.Get<game::TimerScript>("Timer");
        return t ? t->time : 0;
    }
    bool Holds() const {
        return Shown("Canvas/Pause") || Shown("Canvas/HintPanel") || Shown("Canvas/Mission") ||
               Shown("Canvas/LevelComplete");
    }
    bool OutcomeShown() const {
        return Shown("Canvas/LevelComplete") || Shown("Canvas/GameOver") || Shown("Canvas/RevivePanel") ||
               Shown("Canvas/Banners/PrankFailed") || Shown("GameOverScene") || Shown("SecondGameOverScene");
    }
    // Play runs, as the screen shows it.
    bool PlayShown() const {
        return !Holds() && Shown("Timer") && Shown("Player") && !OutcomeShown() &&
               !Shown("Canvas/CutsceneUI/SkipButton");
    }
    bool PanelButton() const {
        for (const char* b : kPanelButtons)
            if (Pressable(b)) return true;
        return false;
    }
    // What is on screen, for a failure's message.
    std::string Screen() const {
        std::string out = "; shown:";
        for (const char* p : {"Player", "Timer", "Canvas/GamePlay", "Canvas/GamePlay/PauseButton",
                              "Canvas/CutsceneUI/SkipButton", "Canvas/Banners/PrankComplete",
                              "Canvas/Banners/PrankFailed", "GameOverScene", "SecondGameOverScene"})
            if (Shown(p)) out += std::string(" ") + p;
        for (const char* p : kCovers)
            if (Shown(p)) out += std::string(" ") + p;
        for (const char* p : kPanelButtons)
            if (Shown(p)) out += std::string(" ") + p + (Pressable(p) ? "(pressable)" : "");
        out += " timeScale " + std::to_string(w.world.time().timeScale);
        return out;
    }
    void Frames(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) w.world.Frame(kFrame);
    }

    // ---- the checks after every step ---------------------------------------------------------------
    void Check() {
        const int panels = int(Shown("Canvas/LevelComplete")) + int(Shown("Canvas/GameOver")) +
                           int(Shown("Canvas/RevivePanel"));
        EXPECT_LE(panels, 1) << log.str();
        const bool win = Shown("Canvas/Banners/PrankComplete") || Shown("Canvas/LevelComplete");
        const bool lost = Shown("Canvas/Banners/PrankFailed") || Shown("Canvas/GameOver") ||
                          Shown("Canvas/RevivePanel") || Shown("GameOverScene") ||
                          Shown("SecondGameOverScene");
        EXPECT_FALSE(win && lost) << log.str();
        EXPECT_EQ(w.world.time().timeScale, Holds() ? 0.f : 1.f) << log.str();

        // The timer over one second and a little: it moves exactly when play runs (judged where
        // the screen shows the same state before and after).
        const bool before = PlayShown();
        const bool timerBefore = Shown("Timer");  // a starting timer shows 1 at once
        const bool hadButton = PanelButton();
        const int count = Count();
        Frames(1.1);
        const bool after = PlayShown();
        if (before == after && timerBefore) {
            EXPECT_EQ(Count() != count, before) << log.str() << " (timer)";
        }

        // Some shown button leads on, at once or once a banner, fade or cutscene has run.
        bool leads = hadButton || before || PanelButton() || after;
        for (int i = 0; !leads && i < 14 * 60; ++i) {
            w.world.Frame(kFrame);
            if (i % 30 == 0)
                leads = PanelButton() || (PlayShown() && Pressable("Canvas/GamePlay/PauseButton"));
        }
        EXPECT_TRUE(leads) << log.str() << " (no button leads on)" << Screen();
        if (before || after) {
            EXPECT_TRUE(Pressable("Canvas/GamePlay/PauseButton") || PanelButton()) << log.str();
        }
    }

    // ---- the events ----------------------------------------------------------------------------------
    void CatchPlayer() {
        const int level = w.prefs().Level();
        eng::GameObject* thief = w.At("Thieves/Level" + std::to_string(level) + "/Thief1");
        if (!thief || !thief->activeInHierarchy() || !Shown("Player")) return;
        thief->transform().SetPosition(w.At("Player")->transform().position() + eng::Vec3(0.6f, 0.f, 0.f));
        w.world.Frame(kFrame);
    }
    void Revive(bool watched) {
        w.ads.rewardedReady = true;
        if (!Press("Canvas/RevivePanel/Offer/ReviveButton")) {
            w.ads.rewardedReady = false;
            return;
        }
        if (w.ads.rewardedShows > 0 && !w.ads.rewardedReady) w.ads.Close(watched);
        w.world.Frame(kFrame);
    }
    void X2() {
        const bool ready = rng() % 2 == 0;
        w.ads.rewardedReady = ready;
        const int shows = w.ads.rewardedShows;
        Press("Canvas/LevelComplete/X2Button");
        if (w.ads.rewardedShows > shows) w.ads.Close(rng() % 3 != 0);
        w.ads.rewardedReady = false;
        w.world.Frame(kFrame);
    }

    void Step() {
        const int e = static_cast<int>(rng() % 16);
        log << " " << e;
        switch (e) {
            case 0:
            case 1:
                Frames(std::uniform_real_distribution<double>(0.05, 4.0)(rng));
                break;
            case 2:
                Press("Canvas/CutsceneUI/SkipButton");
                break;
            case 3:
                // A trap fires: only once play has begun (the thieves walk).
                if (Shown("Timer")) w.At("Canvas/Banners")->GetComponent<game::FadeImage>()->FaderFunction();
                break;
            case 4:
            case 5:
                CatchPlayer();
                break;
            case 6:
                Revive(true);
                break;
            case 7:
                Revive(false);
                break;
            case 8:
                // Also during a capture or a win, where nothing covers it: then it does nothing.
                Press("Canvas/GamePlay/PauseButton");
                break;
            case 9:
                Press("Canvas/Pause/ResumeButton");
                break;
            case 10:
                Press("Canvas/GamePlay/HintButton");
                break;
            case 11:
                Press("Canvas/HintPanel/Box/BuyButton");
                Press("Canvas/HintPanel/Box/CloseButton");
                break;
            case 12:
                Press("Canvas/GamePlay/InstructionButton");
                break;
            case 13:
                Press("Canvas/Mission/Box/CloseButton");
                break;
            case 14:
                X2();
                break;
            case 15:
                Press("Canvas/GamePlay/GuideButton");
                break;
        }
        w.world.Frame(kFrame);
    }
};

int Seeds() {
    const char* env = std::getenv("PH_FLOW_SEEDS");
    return env ? std::max(1, std::atoi(env)) : 200;
}

}  // namespace

TEST(LevelFlowRun, RandomEventsKeepOneOutcomeAStillTimerAndAWayOn) {
    const int seeds = Seeds();
    for (int seed = 1; seed <= seeds; ++seed) {
        std::mt19937 rng(static_cast<unsigned>(seed));
        const int level = 1 + static_cast<int>(rng() % 10);
        LevelWorld w(Start{.level = level, .levelUnlock = level, .coins = static_cast<int>(rng() % 200)});
        ASSERT_TRUE(w.loaded()) << w.error();
        Player run{w, rng, {}};
        run.log << "seed " << seed << " level " << level << " steps";
        for (int step = 0; step < 30; ++step) {
            run.Step();
            run.Check();
            if (::testing::Test::HasFailure()) return;
        }
    }
}
