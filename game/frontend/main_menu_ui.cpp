#include "game/frontend/main_menu_ui.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "game/ads/ads_manager.h"
#include "game/ads/rewarded_video_script.h"
#include "game/frontend/scene_fader.h"
#include "game/save/preferences.h"

namespace game {

void MainMenuUI::Start() {
    Preferences& prefs = Preferences::Instance();
    if (prefs.FirstTimeReward() == 0) {
        prefs.SetFirstTimeReward(1);
        prefs.AddCoins(kFirstTimeDiamonds);
        StartSequence("DelayInFirstTimeReward", DelayInFirstTimeReward());
    }
    srcBtnClick = &gameObject().AddComponent<eng::AudioSource>();
    world().SetAudioPaused(false);
    world().SetTimeScale(1.f);
}

void MainMenuUI::Update() {
    if (AdsManager* ads = AdsManager::Instance(world())) ads->ShowSplashAd();
}

eng::Sequence MainMenuUI::DelayInFirstTimeReward() {
    if (RewardedVideoScript::_instance) RewardedVideoScript::_instance->ShowCoins();
    co_await eng::Seconds(kNoticeDelaySeconds);
    if (FirstTimeRewardObj) FirstTimeRewardObj->SetActive(true);
    co_await eng::Seconds(kNoticeSeconds);
    if (FirstTimeRewardObj) FirstTimeRewardObj->SetActive(false);
}

void MainMenuUI::btn_Play() {
    PlaySound();
    StartSequence("DelayInNextScen", DelayInNextScen());
}

eng::Sequence MainMenuUI::DelayInNextScen() {
    co_await eng::Seconds(kPlayDelaySeconds);
    OpenScene2Button();
}

void MainMenuUI::btn_rate_Now() {
    PlaySound();
    if (AdsManager* ads = AdsManager::Instance(world())) ads->RateUs();
}

void MainMenuUI::btn_More_Fun() {
    PlaySound();
    AdsManager* ads = AdsManager::Instance(world());
    auto* platform = world().services().Get<eng::platform::Platform>();
    if (ads && platform) platform->OpenURL(ads->moreFun);
}

void MainMenuUI::StoreFunction() {
    if (RewardedVideoScript::_instance) RewardedVideoScript::_instance->DiamondsPanelCallFunction();
}

void MainMenuUI::PlaySound() {
    if (!srcBtnClick) return;
    srcBtnClick->clip = BtnClickClip;
    srcBtnClick->Play();
}

void MainMenuUI::OpenScene2Button() {
    FadeToScene(world(), NextSceneName);
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::MainMenuUI, "MainMenuUI");
