// Level cutscenes in the level scene: each variant's timeline with and without a skip, pause,
// and a stored level without a cutscene.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/level/game_manager.h"
#include "game/level/level_manager.h"
#include "game/level/timer_script.h"
#include "game/save/preferences.h"
#include "game/story/auto_type.h"
#include "game/story/cutscen_for_levels.h"
#include "game/story/mission_ui.h"
#include "tests/game/level/level_world.h"

using leveltest::LevelWorld;
using leveltest::Start;

namespace {

constexpr double kFrame = LevelWorld::kFrame;
const char* kPanel = "Canvas/CutsceneUI/InstructionPanel";
const char* kText = "Canvas/CutsceneUI/InstructionPanel/InstructionText";

// What the player sees of a cutscene at one moment.
struct View {
    bool panel = false;
    std::string text;
    bool set = false;  // the staged set
    bool thief = false, thief2 = false;
    bool skip = false, timer = false, instructionBtn = false;
    float canvases = 0.f;  // alpha of both play canvases (checked equal)
    bool fade = false;
    bool operator==(const View&) const = default;
};

std::ostream& operator<<(std::ostream& os, const View& v) {
    return os << "{panel " << v.panel << " '" << v.text << "' set " << v.set << " thieves " << v.thief
              << v.thief2 << " skip " << v.skip << " timer " << v.timer << " btn " << v.instructionBtn
              << " alpha " << v.canvases << " fade " << v.fade << "}";
}

View Look(LevelWorld& w, int level) {
    const std::string root = "Levels/Level" + std::to_string(level) + "/Cutscene/Set";
    const std::string thieves = "Thieves/Level" + std::to_string(level);
    View v;
    v.panel = w.Active(kPanel);
    // The line on the panel: typed letter by letter, it counts once its first letters show.
    v.text = w.Get<eng::ui::Text>(kText)->text;
    if (auto* typer = w.Get<game::AutoType>(kText);
        typer && !v.text.empty() && typer->message().rfind(v.text, 0) == 0)
        v.text = typer->message();
    v.set = w.Active(root);
    v.thief = w.Active(thieves + "/Thief1");
    v.thief2 = w.Active(thieves + "/Thief2");
    v.skip = w.Active("Canvas/CutsceneUI/SkipButton");
    v.timer = w.Active("Timer");
    v.instructionBtn = w.Active("Canvas/GamePlay/InstructionButton");
    const float a = w.Get<eng::ui::CanvasGroup>("Canvas/InstructionCanvas")->alpha;
    EXPECT_EQ(a, w.Get<eng::ui::CanvasGroup>("Canvas/Controls")->alpha) << "at " << w.Now();
    v.canvases = a;
    v.fade = w.Get<eng::Animator>("Fade")->enabled();
    return v;
}

struct Step {
    double at;
    View view;
};

// Staged view with `text` (panel shown unless `panel` is false).
View Staged(const std::string& text, bool panel = true, bool fade = false) {
    View v;
    v.panel = panel;
    v.text = text;
    v.set = true;
    v.skip = true;
    v.fade = fade;
    return v;
}
View Played(const std::string& text, bool second, bool panel, bool skip, bool timer, bool fade) {
    View v;
    v.panel = panel;
    v.text = text;
    v.thief = true;
    v.thief2 = second;
    v.skip = skip;
    v.timer = timer;
    v.instructionBtn = true;
    v.canvases = 1.f;
    v.fade = fade;
    return v;
}

// Runs to `t`; the mission briefing that opens when play begins holds play, and the player
// reads it and closes it at once.
void RunReading(LevelWorld& w, double t) {
    const double end = w.world.time().unscaledTime + (t - w.Now()) + 2.0;
    while (w.Now() < t - 1e-6 && w.world.time().unscaledTime < end) {
        if (w.Active("Canvas/Mission"))
            w.Get<game::MissionUI>("Canvas/GamePlay/InstructionButton")->btnCloseBriefing();
        w.world.Frame(kFrame);
    }
}

// Checks the view just before and just after each moment a step is due.
void Expect(LevelWorld& w, int level, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        // Sequential waits may each end a frame late: look a few frames after the moment.
        RunReading(w, s.at + 5 * kFrame);
        EXPECT_EQ(Look(w, level), s.view) << "level " << level << " at " << s.at;
    }
}

const std::string kFirst1 = "A thief is on the phone in the living room. Make the kitchen doorway slippery";
const std::string kFirst2 = "We have to oven this meal first";
const std::string kFirst3 = "Ok! Go and find something";
const std::string kFirst4 =
    "The thieves are searching the bathroom upstairs. Fill the bucket and wet its doorway";
const std::string kOven = "We have to oven this meal first";
const std::string kGo = "Ok! Go and find something";
const std::string kSecond4 = "Search the bathroom, I will take the bedroom";

}  // namespace

TEST(CutscenForLevels, EachVariantWithoutSkip) {
    struct Case {
        int level;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {1,
         {{0.0, Staged(kFirst1)},
          {7.9, Staged(kFirst1)},
          {8.0, Staged(kFirst1, false, true)},
          {8.7, Staged(kFirst1, false, true)},
          {8.8, Played(kFirst1, false, false, false, true, true)},
          {11.0, Played(kFirst1, false, false, false, true, false)}}},
        {2,
         {{0.0, Staged(kFirst2)},
          {7.0, Staged(kFirst2, false)},
          {9.0, Staged(kOven)},
          {16.9, Staged(kOven)},
          {17.0, Staged(kOven, true, true)},
          {17.8, Played(kOven, true, false, false, true, true)}}},
        {3,
         {{0.0, Staged(kFirst3)},
          {10.0, Staged(kGo)},
          {18.0, Staged(kGo, true, true)},
          {18.8, Played(kGo, true, false, false, true, true)}}},
        {4,
         {{0.0, Staged(kFirst4)},
          {9.9, Staged(kFirst4)},
          {10.0, Staged(kSecond4)},
          {18.0, Staged(kSecond4, true, true)},
          {18.8, Played(kSecond4, true, false, false, true, true)}}},
    };
    for (const Case& c : cases) {
        LevelWorld w(Start{.level = c.level, .levelUnlock = c.level});
        ASSERT_TRUE(w.loaded()) << w.error();
        Expect(w, c.level, c.steps);
    }
}

TEST(CutscenForLevels, ActorsGetTheirTalkParameters) {
    struct Case {
        int level;
        const char* male;
        const char* female;
    };
    for (const Case c :
         {Case{1, "PhTlk", nullptr}, Case{2, "Talk", nullptr}, Case{3, "Talk", "TlkWithBothHand"},
          Case{4, "Talk", "TlkWithBothHand"}, Case{5, "Talk", "Pointing"}}) {
        LevelWorld w(Start{.level = c.level, .levelUnlock = c.level});
        const std::string set = "Levels/Level" + std::to_string(c.level) + "/Cutscene/Set/";
        auto* male = w.Get<eng::Animator>(set + "ThiefMale");
        auto* female = w.Get<eng::Animator>(set + "ThiefFemale");
        w.RunTo((c.level == 1 ? 8.8 : c.level == 2 ? 17.8 : 18.8) - 0.2);
        EXPECT_TRUE(male->GetBool(c.male)) << c.level;
        if (c.female) {
            EXPECT_TRUE(female->GetBool(c.female)) << c.level;
        }
    }
}

// A skip ends the cutscene: the skip button goes at once, the play view and the timer come 0.8 s
// later, and nothing of the cutscene returns (no later instruction, no second fade).
TEST(CutscenForLevels, EachVariantWithSkip) {
    struct Case {
        int level;
        double skipAt;
        std::vector<Step> steps;
    };
    auto skipped = [](View v) {
        v.skip = false;
        return v;
    };
    const std::string kSafe = "Sit down, we search again in a minute";
    const std::vector<Case> cases = {
        {1,
         1.0,
         {{1.0, skipped(Staged(kFirst1, true, true))},
          {1.8, Played(kFirst1, false, false, false, true, true)},
          {4.9, Played(kFirst1, false, false, false, true, false)},
          {8.0, Played(kFirst1, false, false, false, true, false)},
          {9.0, Played(kFirst1, false, false, false, true, false)}}},
        {2,
         3.0,
         {{3.8, Played(kFirst2, true, false, false, true, true)},
          {9.0, Played(kFirst2, true, false, false, true, false)},
          {17.0, Played(kFirst2, true, false, false, true, false)},
          {18.0, Played(kFirst2, true, false, false, true, false)}}},
        {3,
         2.0,
         {{2.0, skipped(Staged(kFirst3, true, true))},
          {2.8, Played(kFirst3, true, false, false, true, true)},
          {10.0, Played(kFirst3, true, false, false, true, false)},
          {18.0, Played(kFirst3, true, false, false, true, false)},
          {19.0, Played(kFirst3, true, false, false, true, false)}}},
        {7,
         12.0,
         {{12.8, Played(kSafe, true, false, false, true, true)},
          {19.0, Played(kSafe, true, false, false, true, false)}}},
    };
    for (const Case& c : cases) {
        LevelWorld w(Start{.level = c.level, .levelUnlock = c.level});
        ASSERT_TRUE(w.loaded()) << w.error();
        w.RunTo(c.skipAt);
        const double pressed = w.Now();
        w.Get<game::LevelManager>("LevelManager")->SkipBtnFunction();
        std::vector<Step> shifted = c.steps;
        // Skip-relative steps are written for a press exactly at skipAt.
        for (Step& s : shifted)
            if (s.at < c.skipAt + 1.0) s.at += pressed - c.skipAt;
        Expect(w, c.level, shifted);
        // The timer has counted from the switch to play on: it started with the skip.
        EXPECT_GE(w.Get<game::TimerScript>("Timer")->time, static_cast<int>(w.Now() - pressed - 1.0))
            << c.level;
    }
}

// One skip per level: a second press, a press during the cutscene's own final fade and a press
// after play began change nothing.
TEST(CutscenForLevels, OneSkipPerLevel) {
    {
        LevelWorld w(Start{.level = 3, .levelUnlock = 3});
        auto& levels = *w.Get<game::LevelManager>("LevelManager");
        w.RunTo(2.0);
        const double first = w.Now();
        levels.SkipBtnFunction();
        w.RunTo(2.3);
        levels.SkipBtnFunction();
        RunReading(w, first + 0.8 + 3 * kFrame);
        EXPECT_TRUE(w.Active("Thieves/Level3/Thief1"));
        // Undo the play view: no second skip sets it up again.
        w.At("Thieves/Level3/Thief1")->SetActive(false);
        RunReading(w, 2.3 + 0.8 + 3 * kFrame);
        EXPECT_FALSE(w.Active("Thieves/Level3/Thief1"));
        levels.SkipBtnFunction();  // play runs
        RunReading(w, w.Now() + 1.0);
        EXPECT_FALSE(w.Active("Thieves/Level3/Thief1"));
    }
    {
        LevelWorld w(Start{.level = 3, .levelUnlock = 3});
        w.RunTo(18.2);  // the cutscene's own fade runs
        w.Get<game::LevelManager>("LevelManager")->SkipBtnFunction();
        RunReading(w, 18.8 + 5 * kFrame);
        EXPECT_EQ(Look(w, 3), Played(kGo, true, false, false, true, true));
        EXPECT_EQ(w.Get<game::TimerScript>("Timer")->time, 1);
    }
}

TEST(CutscenForLevels, PauseHoldsTheCutsceneAndTheSkip) {
    LevelWorld w(Start{.level = 1});
    w.RunTo(3.0);
    w.Get<game::LevelManager>("LevelManager")->SkipBtnFunction();
    game::GameManager::_instance->btn_pause();
    w.world.RunFor(30.0);
    View staged = Staged(kFirst1, true, true);
    staged.skip = false;
    EXPECT_EQ(Look(w, 1), staged);
    game::GameManager::_instance->btn_resume();
    RunReading(w, 3.8 + 3 * kFrame);
    EXPECT_EQ(Look(w, 1), Played(kFirst1, false, false, false, true, true));
}

// A level number without a cutscene: the component shows its panel, keeps the canvases
// transparent and does nothing more, skip included.
TEST(CutscenForLevels, LevelWithoutCutsceneRunsNothing) {
    for (int level : {11, 0}) {
        eng::MemoryStore store;
        game::Preferences::SetStore(&store);
        game::Preferences::Instance().SetLevel(level);
        eng::World world;
        auto& panel = world.CreateObject("Panel");
        panel.SetActive(false);
        auto& label = world.CreateObject("Text", &panel);
        auto& set = world.CreateObject("Set");
        auto& skip = world.CreateObject("Skip");
        auto& timer = world.CreateObject("Timer");
        timer.SetActive(false);
        auto& ins = world.CreateObject("Ins");
        auto& controls = world.CreateObject("Controls");
        ins.AddComponent<eng::ui::CanvasGroup>();
        controls.AddComponent<eng::ui::CanvasGroup>();
        auto& obj = world.CreateObject("Cutscene");
        auto& c = obj.AddComponent<game::CutscenForLevels>();
        c.CutScnInsText = &label.AddComponent<eng::ui::Text>();
        c.InstString = "unused";
        c.WholeCutscen = &set;
        c.skipButton = &skip;
        c.Timer = &timer;
        c.CanvasIns = &ins;
        c.MobilecntrolCanvas = &controls;
        world.StepFrames(2);
        c.SkipButtonFunction();
        world.RunFor(30.0);
        EXPECT_TRUE(panel.activeSelf());
        EXPECT_EQ(c.CutScnInsText->text, "");
        EXPECT_EQ(ins.GetComponent<eng::ui::CanvasGroup>()->alpha, 0.f);
        EXPECT_EQ(controls.GetComponent<eng::ui::CanvasGroup>()->alpha, 0.f);
        EXPECT_TRUE(set.activeSelf());
        EXPECT_TRUE(skip.activeSelf());
        EXPECT_FALSE(timer.activeSelf());
        EXPECT_EQ(world.scheduler().sequenceCount(), 0u);
        game::Preferences::SetStore(nullptr);
    }
}
