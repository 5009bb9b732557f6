// The hint panel of the level scene: doubling price, exact balances, the captions, the pause, and
// its buttons clicked through the UI at time scale 0.
#include "game/interaction/hint_manager_script.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/level/game_manager.h"
#include "game/level/level_manager.h"
#include "tests/game/level/level_world.h"

using game::HintManagerScript;
using leveltest::LevelWorld;
using leveltest::Start;

namespace {

constexpr const char* kBox = "Canvas/HintPanel/Box";

std::string Caption(LevelWorld& w) {
    return w.Get<eng::ui::Text>(std::string(kBox) + "/BuyButton/Label")->text;
}
HintManagerScript& Hints(LevelWorld& w) {
    return *w.Get<HintManagerScript>("HintManager");
}
int Price(LevelWorld& w, int level) {
    return w.Get<game::LevelManager>("LevelManager")->hintClass[static_cast<size_t>(level - 1)].HintValue;
}

}  // namespace

TEST(Hints, PriceDoublesAndABalanceEqualToThePriceIsEnough) {
    const int level = 2;
    struct Case {
        int coinsInV;  // starting balance, in units of the level's price V (3 = V + 2V exactly)
        int bought;    // after pressing buy three times
        int leftInV;
        const char* caption;  // after the presses; %d stands for the next price in V
    };
    // The captions: one space before the first price, two before the second, "0" at the end.
    for (const Case c : {Case{0, 0, 0, "Dimonds Required "}, Case{1, 1, 0, "Dimonds Required  "},
                         Case{2, 1, 1, "Dimonds Required  "}, Case{3, 2, 0, "0"}, Case{5, 2, 2, "0"}}) {
        SCOPED_TRACE("balance " + std::to_string(c.coinsInV) + "V");
        int v = 0;
        {
            LevelWorld w0(Start{.level = level, .levelUnlock = level});
            v = Price(w0, level);
        }
        ASSERT_GT(v, 0);
        LevelWorld w(Start{.level = level, .levelUnlock = level, .coins = c.coinsInV * v});
        ASSERT_TRUE(w.loaded()) << w.error();
        HintManagerScript& h = Hints(w);
        EXPECT_EQ(h.startPurchaseValue, v);
        EXPECT_EQ(Caption(w), "Dimonds Required " + std::to_string(v));
        EXPECT_EQ(w.Get<eng::ui::Text>(std::string(kBox) + "/Balance")->text, std::to_string(c.coinsInV * v));
        EXPECT_FALSE(w.At(std::string(kBox) + "/Hint1")->activeSelf());
        EXPECT_FALSE(w.At(std::string(kBox) + "/Hint2")->activeSelf());

        for (int k = 0; k < 3; ++k) h.HintRevealClass();
        EXPECT_EQ(h.bought(), c.bought);
        EXPECT_EQ(w.prefs().Coins(), c.leftInV * v);
        EXPECT_EQ(w.store.GetInt("coins", -1), c.leftInV * v);
        const std::string expected =
            c.bought == 2 ? "0" : std::string(c.caption) + std::to_string(v << c.bought);
        EXPECT_EQ(Caption(w), expected);
        EXPECT_EQ(w.Get<eng::ui::Button>(std::string(kBox) + "/BuyButton")->interactable, c.bought < 2);
        EXPECT_EQ(w.At(std::string(kBox) + "/Hint1")->activeSelf(), c.bought >= 1);
        EXPECT_EQ(w.At(std::string(kBox) + "/Hint2")->activeSelf(), c.bought >= 2);
        // The panel's balance is the live one, like the game's diamonds label.
        EXPECT_EQ(w.Get<eng::ui::Text>(std::string(kBox) + "/Balance")->text, std::to_string(c.leftInV * v));
        EXPECT_EQ(w.Get<eng::ui::Text>("RewardedVideoScript/Canvas/Diamonds/Count")->text,
                  std::to_string(c.leftInV * v));
    }
}

TEST(Hints, PanelPausesAndItsButtonsWorkAtTimeScaleZero) {
    const int level = 1;
    int v = 0;
    {
        LevelWorld w0(Start{.level = level});
        v = Price(w0, level);
    }
    LevelWorld w(Start{.level = level, .coins = v, .ui = true});
    ASSERT_TRUE(w.loaded()) << w.error();
    eng::input::Input& input = w.input;
    eng::ui::UiSystem& ui = *w.host.ui();
    w.RunTo(9.0);  // play has begun: the hint button is shown, under the mission briefing
    ASSERT_TRUE(w.Active("Canvas/Mission"));
    const int timeBefore = game::GameManager::_instance->time;

    auto click = [&](const std::string& path) {
        ASSERT_TRUE(ui.ClickObject(input, *w.At(path))) << path;
        w.world.StepFrames(2);
    };
    click("Canvas/Mission/Box/CloseButton");
    EXPECT_FALSE(w.Active("Canvas/Mission"));
    click("Canvas/GamePlay/HintButton");
    EXPECT_EQ(w.world.time().timeScale, 0.f);
    EXPECT_TRUE(w.Active("Canvas/HintPanel"));
    click(std::string(kBox) + "/BuyButton");
    EXPECT_EQ(w.prefs().Coins(), 0);
    EXPECT_TRUE(w.At(std::string(kBox) + "/Hint1")->activeSelf());
    w.Run(3.0);  // frames at time scale 0: the level's clock stands still
    EXPECT_EQ(game::GameManager::_instance->time, timeBefore);
    click(std::string(kBox) + "/CloseButton");
    EXPECT_EQ(w.world.time().timeScale, 1.f);
    EXPECT_FALSE(w.Active("Canvas/HintPanel"));

    // Closing lets go of the panel's own pause only: a pause from the pause button holds on.
    game::GameManager::_instance->btn_pause();
    Hints(w).openHintPanelBtnFunction();
    Hints(w).CloseHintPanelBtnFunction();
    EXPECT_EQ(w.world.time().timeScale, 0.f);
    game::GameManager::_instance->btn_resume();
    EXPECT_EQ(w.world.time().timeScale, 1.f);
    w.world.RemoveSystem(ui);
    w.world.RemoveSystem(input);
}
