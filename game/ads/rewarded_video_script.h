#pragma once
// RewardedVideoScript: turns a completed rewarded video into the reward the player asked for,
// shows the short messages that go with rewarded videos, keeps the diamonds label current and
// opens the diamonds panel. One instance serves the whole run: the first one keeps its object
// across scene changes, and a copy that a later scene (the main menu, visited many times) brings
// destroys its own object at creation without ever subscribing, so no reward is paid twice.
//
// Reward kinds (RvInt, set by the caller before it asks for a video; kept after a payment):
//   1  the level's extra coins: GameManager::CoinsMultiPlierRewardedVideoFunction, "You Got X2 Reward"
//   2  50 diamonds, "You Got 50 Diamonds"
//   3  the revive: SpawnEnemyWhenWatchingRewardScript::SpawnEnemies, "Succesfully Revive Player"
//   any other value pays nothing and shows nothing.
// Rewards are paid only while the script is enabled (subscribed in OnEnable, dropped in OnDisable).
//
// Designer fields (references may be unset; what they would show is then skipped). The labels and
// panels should live below the script's own object, so they survive scene changes with it:
//   RewardGivenText    label of the reward message panel
//   NotHaveReward      label of the not-available message; its parent object is that message's panel
//   MainDiamondsPanel  the diamonds panel
//   CoinsText          the diamonds label (the balance of Preferences)
//   RewardParentObj    the reward message panel (shown by a payment, closed by its close button)
//   RvInt              reward kind of the next completed video; default 0
//
// Timed sequences (scaled game time): RewardGivenMessage (panel shown, 1.5 s, panel left shown),
// NotHaveRewardedVideo (panel shown for 1 s of real time, then hidden: it also goes at time
// scale 0).
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/text.h"

namespace game {

class RewardedVideoScript : public eng::Component {
public:
    static constexpr int kRewardX2 = 1;
    static constexpr int kRewardDiamonds = 2;
    static constexpr int kRewardRevive = 3;
    static constexpr int kDiamondsReward = 50;
    static constexpr double kRewardMessageSeconds = 1.5;
    static constexpr double kNotAvailableSeconds = 1.0;

    // The run's instance: the first one created, cleared when it goes.
    static RewardedVideoScript* _instance;

    eng::ui::Text* RewardGivenText = nullptr;
    eng::ui::Text* NotHaveReward = nullptr;
    eng::GameObject* MainDiamondsPanel = nullptr;
    eng::ui::Text* CoinsText = nullptr;
    eng::GameObject* RewardParentObj = nullptr;
    int RvInt = 0;

    // Writes the diamond balance (Coins of Preferences) into CoinsText.
    void ShowCoins();
    // Opens the diamonds panel.
    void DiamondsPanelCallFunction();
    // Shows a rewarded video when one is ready; otherwise "Rewarded Video Not Available" for 1 s.
    void BtnForRewardedVideo();
    // The diamonds panel's video button: kind 2, then BtnForRewardedVideo.
    void RewardedBtnFunctionInStore();
    // Pays the reward selected by RvInt (the handler of AdsManager::OnRewardedVideoCompleted).
    void RewardGivenFunction();
    // Close buttons of the diamonds panel and of the reward message panel.
    void CloseDiamondsPanel();
    void CloseRewardMessage();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~RewardedVideoScript() override;

    static void Reflect(eng::TypeBuilder<RewardedVideoScript>& t) {
        t.Field("RewardGivenText", &RewardedVideoScript::RewardGivenText)
            .Field("NotHaveReward", &RewardedVideoScript::NotHaveReward)
            .Field("MainDiamondsPanel", &RewardedVideoScript::MainDiamondsPanel)
            .Field("CoinsText", &RewardedVideoScript::CoinsText)
            .Field("RewardParentObj", &RewardedVideoScript::RewardParentObj)
            .Field("RvInt", &RewardedVideoScript::RvInt)
            .Op("ShowCoins", &RewardedVideoScript::ShowCoins)
            .Op("DiamondsPanelCallFunction", &RewardedVideoScript::DiamondsPanelCallFunction)
            .Op("BtnForRewardedVideo", &RewardedVideoScript::BtnForRewardedVideo)
            .Op("RewardedBtnFunctionInStore", &RewardedVideoScript::RewardedBtnFunctionInStore)
            .Op("RewardGivenFunction", &RewardedVideoScript::RewardGivenFunction)
            .Op("CloseDiamondsPanel", &RewardedVideoScript::CloseDiamondsPanel)
            .Op("CloseRewardMessage", &RewardedVideoScript::CloseRewardMessage);
    }

private:
    eng::Sequence RewardGivenMessage(std::string text);
    eng::Sequence NotHaveRewardedVideo(std::string text);

    // A later copy: it destroys itself and never subscribes.
    bool duplicate_ = false;
    eng::Subscription rewarded_;
};

}  // namespace game
