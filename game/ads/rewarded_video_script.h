#pragma once
// RewardedVideoScript -- MINIMAL STAND-IN, to be replaced whole by the rewards work (the real
// component pays the rewards, shows the reward messages and survives scene changes). It offers
// only what the level controller calls: the singleton, the reward kind, the diamond label and
// asking for a video.
//
// Designer fields:
//   CoinsText  label showing the diamond balance
//   RvInt      reward kind of the next completed rewarded video (1 x2, 2 diamonds, 3 revive)
#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace game {

class RewardedVideoScript : public eng::Component {
  public:
    // The most recently created instance; cleared when it goes.
    static RewardedVideoScript* _instance;
    eng::ui::Text* CoinsText = nullptr;
    int RvInt = 0;

    // Writes the diamond balance into CoinsText.
    void ShowCoins();
    // Shows a rewarded video when one is ready; otherwise nothing.
    void BtnForRewardedVideo();

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(eng::TypeBuilder<RewardedVideoScript>& t) {
        t.Field("CoinsText", &RewardedVideoScript::CoinsText)
            .Field("RvInt", &RewardedVideoScript::RvInt)
            .Op("ShowCoins", &RewardedVideoScript::ShowCoins)
            .Op("BtnForRewardedVideo", &RewardedVideoScript::BtnForRewardedVideo);
    }
};

}  // namespace game
