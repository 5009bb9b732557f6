/*
 * Pays the reward of a completed rewarded video and shows the messages around it. The caller
 * leaves a kind in RvInt and asks for a video; when AdsManager raises its completion event,
 * RewardGivenFunction reads that same field, because the event carries no kind of its own. The
 * first instance holds _instance until it goes, and its subscription lasts only while it is
 * enabled. The messages run as coroutines beside the payment.
 */
#include "game/ads/rewarded_video_script.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/ads/ads_manager.h"
#include "game/level/game_manager.h"
#include "game/save/preferences.h"
#include "game/thieves/spawn_enemy_when_watching_reward_script.h"

namespace game {

RewardedVideoScript* RewardedVideoScript::_instance = nullptr;

void RewardedVideoScript::Awake() {
    if (_instance && _instance != this) {
        // The run already has its rewards script; a second one would pay every reward twice.
        duplicate_ = true;
        world().Destroy(gameObject());
        return;
    }
    _instance = this;
    world().DontDestroyOnLoad(gameObject());
    ShowCoins();
}

void RewardedVideoScript::OnEnable() {
    // The flag set in Awake keeps a copy that is enabled before its destruction takes effect from
    // adding a second handler.
    if (duplicate_) return;
    // The handler captures a bare this, so rewarded_ must be reset before the object goes;
    // OnDisable and OnDestroy both do it.
    rewarded_ = AdsManager::OnRewardedVideoCompleted.Add([this] { RewardGivenFunction(); });
}

void RewardedVideoScript::OnDisable() {
    rewarded_.Reset();
}

void RewardedVideoScript::OnDestroy() {
    rewarded_.Reset();
    // A duplicate ends here too, and must not clear the pointer to the instance that stays.
    if (_instance == this) _instance = nullptr;
}

RewardedVideoScript::~RewardedVideoScript() {
    // A world may be torn down without OnDestroy; never leave the singleton dangling.
    if (_instance == this) _instance = nullptr;
}

// The label does not follow the balance by itself: whoever changes the coins calls this
// afterwards.
void RewardedVideoScript::ShowCoins() {
    if (CoinsText) CoinsText->text = std::to_string(Preferences::Instance().Coins());
}

void RewardedVideoScript::DiamondsPanelCallFunction() {
    eng::SetActive(MainDiamondsPanel, true);
}

void RewardedVideoScript::CloseDiamondsPanel() {
    eng::SetActive(MainDiamondsPanel, false);
}

void RewardedVideoScript::CloseRewardMessage() {
    eng::SetActive(RewardParentObj, false);
}

void RewardedVideoScript::BtnForRewardedVideo() {
    AdsManager* ads = AdsManager::Instance(world());
    // No manager and no loaded video end the same way, in the not-available message.
    if (ads && ads->isRewardedAvailable())
        ads->ShowRewarded();
    else
        StartSequence("NotHaveRewardedVideo", NotHaveRewardedVideo("Rewarded Video Not Available"));
}

void RewardedVideoScript::RewardedBtnFunctionInStore() {
    // Set before the request, and it stays 2 even if no video is shown, so every other caller has
    // to set its own kind first.
    RvInt = kRewardDiamonds;
    BtnForRewardedVideo();
}

void RewardedVideoScript::RewardGivenFunction() {
    switch (RvInt) {
        case kRewardRevive:
            if (SpawnEnemyWhenWatchingRewardScript::_instance)
                SpawnEnemyWhenWatchingRewardScript::_instance->SpawnEnemies();
            else
                eng::log::Warn("RewardedVideoScript: a revive was paid outside a level scene");
            StartSequence("RewardGivenMessage", RewardGivenMessage("Succesfully Revive Player"));
            break;
        case kRewardDiamonds: {
            Preferences& p = Preferences::Instance();
            p.AddCoins(kDiamondsReward);  // saves and flushes
            StartSequence("RewardGivenMessage", RewardGivenMessage("You Got 50 Diamonds"));
            // Comes after AddCoins, so that the label shows the balance with the 50 included.
            ShowCoins();
            break;
        }
        case kRewardX2:
            if (GameManager::_instance)
                GameManager::_instance->CoinsMultiPlierRewardedVideoFunction();
            else
                eng::log::Warn("RewardedVideoScript: an x2 reward was paid outside a level scene");
            StartSequence("RewardGivenMessage", RewardGivenMessage("You Got X2 Reward"));
            ShowCoins();
            break;
        default:
            break;
    }
}

// The text is taken by value: the coroutine frame keeps its own copy, where a reference to the
// caller's temporary could dangle once the body runs later.
eng::Sequence RewardedVideoScript::RewardGivenMessage(std::string text) {
    eng::SetActive(RewardParentObj, true);
    if (RewardGivenText) RewardGivenText->text = text;
    co_await eng::Seconds(kRewardMessageSeconds);
}

eng::Sequence RewardedVideoScript::NotHaveRewardedVideo(std::string text) {
    // Without a label there is no panel either, and the sequence merely waits out its second.
    eng::GameObject* panel = NotHaveReward ? NotHaveReward->gameObject().parent() : nullptr;
    eng::SetActive(panel, true);
    if (NotHaveReward) NotHaveReward->text = text;
    // Real seconds: the message is often asked for at time scale 0 (the x2 button of the
    // level-complete panel, the diamonds panel of a paused menu) and must still go away.
    co_await eng::RealSeconds(kNotAvailableSeconds);
    eng::SetActive(panel, false);
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::RewardedVideoScript, "RewardedVideoScript");
