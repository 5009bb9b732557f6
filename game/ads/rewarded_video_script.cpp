#include "game/ads/rewarded_video_script.h"

#include <string>

#include "engine/core/world.h"
#include "game/ads/ads_manager.h"
#include "game/save/preferences.h"

namespace game {

RewardedVideoScript* RewardedVideoScript::_instance = nullptr;

void RewardedVideoScript::Awake() {
    _instance = this;
    ShowCoins();
}

void RewardedVideoScript::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void RewardedVideoScript::ShowCoins() {
    if (CoinsText) CoinsText->text = std::to_string(Preferences::Instance().Coins());
}

void RewardedVideoScript::BtnForRewardedVideo() {
    AdsManager* ads = AdsManager::Instance(world());
    if (ads && ads->isRewardedAvailable()) ads->ShowRewarded();
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::RewardedVideoScript, "RewardedVideoScript");
