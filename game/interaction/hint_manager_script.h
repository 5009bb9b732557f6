#pragma once
// HintManagerScript: the hint panel of a level. The player buys the level's two hints with
// diamonds, one after the other: the first costs the level's price V (hintClass of LevelManager),
// each purchase doubles the price (so the second costs 2V), and after the second the buy button
// is disabled. A balance exactly equal to the price is enough. While the panel is open the game
// is paused (time scale 0); the panel's buttons answer at time scale 0 like every UI button. In a
// level scene the pause is one of the GameManager's holds: closing the panel gives back what the
// other holds say (a pause or the briefing keeps play standing), not always time scale 1.
//
// Captions of the buy button: "Dimonds Required " + V at the start (one space), "Dimonds Required  "
// + 2V after the first purchase (two spaces), "0" once both are bought.
//
// Designer fields (references may be unset; what they would show is then skipped):
//   startPurchaseValue  the current price in diamonds; set at scene start, doubled by each purchase
//   HintClass           hint texts per level (index Level - 1)
//   ButtonText          caption of the buy button
//   HintObj             the displays of hint 1 and hint 2 (two entries)
//   Hint1Text, Hint2Text  labels of the two hint texts
//   HintButton          the buy button's object (its Button is made non-interactable at the end)
//   CoinsText           the panel's diamond balance: the live balance, written at scene start,
//                       when the panel opens and after each purchase
//   LevelmanagerScript  the level set-up, source of the prices; found in the scene when unset
//   HintPanel           the panel, optional: shown by the open handler and hidden by the close one
// A level without a price or texts gets a price of 0 and empty texts.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/text.h"
#include "game/interaction/hint_class.h"

namespace game {

class LevelManager;

class HintManagerScript : public eng::Component {
public:
    int startPurchaseValue = 0;
    std::vector<game::HintClass> HintClass;
    eng::ui::Text* ButtonText = nullptr;
    std::vector<eng::GameObject*> HintObj;
    eng::ui::Text* Hint1Text = nullptr;
    eng::ui::Text* Hint2Text = nullptr;
    eng::GameObject* HintButton = nullptr;
    eng::ui::Text* CoinsText = nullptr;
    LevelManager* LevelmanagerScript = nullptr;
    eng::GameObject* HintPanel = nullptr;

    // The buy button: buys the next hint when the balance covers the price; otherwise nothing.
    void HintRevealClass();
    // The open and close buttons of the panel: time scale 0 (and HintPanel shown), and back to 1
    // (HintPanel hidden). Closing always gives 1, whatever paused the game before.
    void openHintPanelBtnFunction();
    void CloseHintPanelBtnFunction();

    // Hints bought in this scene (0..2).
    int bought() const { return i; }

    void Start() override;

    static void Reflect(eng::TypeBuilder<HintManagerScript>& t);

private:
    void ShowBalance();
    // Opening pauses the level, closing lets go of that pause (see the header comment).
    void Pause(bool on);
    int i = 0;
};

}  // namespace game
