/*
 * Sells a level's two hints for diamonds from a panel that pauses the game while it is open. Start
 * takes the price and texts for the stored level and hides the hint displays; each purchase then
 * shows the next display, charges the balance and doubles the price. The balance itself lives in
 * Preferences and the label is only rewritten from it, while the count of hints bought is kept in
 * this component alone.
 */
#include "game/interaction/hint_manager_script.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "game/ads/rewarded_video_script.h"
#include "game/level/game_manager.h"
#include "game/level/level_manager.h"
#include "game/save/preferences.h"

namespace game {

void HintManagerScript::Reflect(eng::TypeBuilder<HintManagerScript>& t) {
    using H = HintManagerScript;
    t.Field("startPurchaseValue", &H::startPurchaseValue)
        .Field("HintClass", &H::HintClass)
        .Field("ButtonText", &H::ButtonText)
        .Field("HintObj", &H::HintObj)
        .Field("Hint1Text", &H::Hint1Text)
        .Field("Hint2Text", &H::Hint2Text)
        .Field("HintButton", &H::HintButton)
        .Field("CoinsText", &H::CoinsText)
        .Field("LevelmanagerScript", &H::LevelmanagerScript)
        .Field("HintPanel", &H::HintPanel)
        .Op("HintRevealClass", &H::HintRevealClass)
        .Op("openHintPanelBtnFunction", &H::openHintPanelBtnFunction)
        .Op("CloseHintPanelBtnFunction", &H::CloseHintPanelBtnFunction);
}

void HintManagerScript::Start() {
    Preferences& p = Preferences::Instance();
    // Levels count from 1, so level 1 reads entry 0. An index outside either list leaves the price
    // at 0 or the texts empty.
    const int index = p.Level() - 1;
    if (!LevelmanagerScript) LevelmanagerScript = world().FindObjectOfType<LevelManager>();
    startPurchaseValue = 0;
    if (LevelmanagerScript && index >= 0 && index < static_cast<int>(LevelmanagerScript->hintClass.size()))
        startPurchaseValue = LevelmanagerScript->hintClass[static_cast<size_t>(index)].HintValue;
    for (size_t k = 0; k < HintObj.size() && k < 2; ++k)
        if (HintObj[k]) HintObj[k]->SetActive(false);
    // The qualifier is needed because the member HintClass hides the type of the same name inside
    // this class.
    game::HintClass texts;
    if (index >= 0 && index < static_cast<int>(HintClass.size()))
        texts = HintClass[static_cast<size_t>(index)];
    if (Hint1Text) Hint1Text->text = texts.Hint1;
    if (Hint2Text) Hint2Text->text = texts.Hint2;
    if (ButtonText) ButtonText->text = "Dimonds Required " + std::to_string(startPurchaseValue);
    ShowBalance();
}

void HintManagerScript::ShowBalance() {
    if (CoinsText) CoinsText->text = std::to_string(Preferences::Instance().Coins());
}

void HintManagerScript::Pause(bool on) {
    // The hold covers this panel's pause only; the time scale is set directly just where there is
    // no GameManager to weigh it against other holds.
    if (GameManager::_instance)
        GameManager::_instance->SetHold(GameManager::kHoldHintPanel, on);
    else
        world().SetTimeScale(on ? 0.f : 1.f);
}

void HintManagerScript::HintRevealClass() {
    Preferences& p = Preferences::Instance();
    // The last hint disables the button; a press that still reaches here buys nothing more.
    if (i >= 2) return;
    // A balance equal to the price passes: 20 diamonds buy a hint at 20 and leave 0.
    if (startPurchaseValue > p.Coins()) return;
    if (i < static_cast<int>(HintObj.size()) && HintObj[static_cast<size_t>(i)])
        HintObj[static_cast<size_t>(i)]->SetActive(true);
    p.AddCoins(-startPurchaseValue);  // saves and flushes
    if (RewardedVideoScript::_instance) RewardedVideoScript::_instance->ShowCoins();
    ShowBalance();
    p.Save();
    ++i;
    // Doubled after the charge, so a price of 10 takes 10 and then 20, 30 in all. A price of 0
    // stays 0.
    startPurchaseValue *= 2;
    // i has already been raised, so this branch runs on the second purchase and the caption with
    // the new price follows the first.
    if (i >= 2) {
        if (HintButton)
            if (auto* b = HintButton->GetComponent<eng::ui::Button>()) b->interactable = false;
        if (ButtonText) ButtonText->text = "0";
    } else if (ButtonText) {
        ButtonText->text = "Dimonds Required  " + std::to_string(startPurchaseValue);
    }
}

void HintManagerScript::openHintPanelBtnFunction() {
    Pause(true);
    ShowBalance();  // diamonds earned or spent elsewhere since the last look
    if (HintPanel) HintPanel->SetActive(true);
}

void HintManagerScript::CloseHintPanelBtnFunction() {
    Pause(false);
    if (HintPanel) HintPanel->SetActive(false);
}

}  // namespace game

PH_REGISTER_COMPONENT(game::HintManagerScript);
