/*
 * Resets audio and time when the menu opens, pays the welcome gift and answers the menu's buttons.
 * Rate us, More games and Quit share one notice, so a newer message replaces the last and restarts
 * its countdown, while the gift has a notice and a timed sequence of its own. Play waits briefly
 * after the click, then goes through the shared scene fader. The advertisement and reward scripts
 * are looked up at each use and may be absent.
 */
#include "game/frontend/main_menu_ui.h"

#include <algorithm>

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
    if (QuitButtonObj) {
        auto* platform = world().services().Get<eng::platform::Platform>();
        // Without a platform service a desktop is assumed, so the Quit button is shown.
        const auto kind = platform ? platform->platform() : eng::platform::RuntimePlatform::LinuxPlayer;
        QuitButtonObj->SetActive(kind != eng::platform::RuntimePlatform::Android &&
                                 kind != eng::platform::RuntimePlatform::IPhonePlayer);
    }
}

void MainMenuUI::Update() {
    if (AdsManager* ads = AdsManager::Instance(world())) ads->ShowSplashAd();
}

// activeInHierarchy takes the parents into account, so a panel switched on under a hidden parent
// does not count. Unset panels and a missing reward script cover nothing.
bool MainMenuUI::NoticeCovered() const {
    if (const RewardedVideoScript* rv = RewardedVideoScript::_instance)
        for (const eng::GameObject* o : {rv->MainDiamondsPanel, rv->RewardParentObj})
            if (o && o->activeInHierarchy()) return true;
    return std::any_of(coveredBy.begin(), coveredBy.end(),
                       [](const eng::GameObject* o) { return o && o->activeInHierarchy(); });
}

eng::Sequence MainMenuUI::DelayInFirstTimeReward() {
    if (RewardedVideoScript::_instance) RewardedVideoScript::_instance->ShowCoins();
    co_await eng::Seconds(kNoticeDelaySeconds);
    // Its seconds count only while nothing covers it: a panel opened first (the diamonds panel
    // lies over the menu's canvas) would hide the notice for all of them.
    double shown = 0.0;
    // A frame counts by the state found before it: shown for 1 s, covered for 5 s, then shown
    // again, the notice has 2 s left. deltaTime is scaled, so a time scale of 0 stops the count
    // too.
    while (shown < kNoticeSeconds) {
        const bool covered = NoticeCovered();
        if (FirstTimeRewardObj) FirstTimeRewardObj->SetActive(!covered);
        co_await eng::NextFrame();
        if (!covered) shown += world().time().deltaTime;
    }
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
    AdsManager* ads = AdsManager::Instance(world());
    auto* platform = world().services().Get<eng::platform::Platform>();
    Answer("the store page", ads && platform && platform->OpenURL(ads->RateUsAddress()));
}

void MainMenuUI::btn_More_Fun() {
    PlaySound();
    AdsManager* ads = AdsManager::Instance(world());
    auto* platform = world().services().Get<eng::platform::Platform>();
    Answer("our other games", ads && platform && platform->OpenURL(ads->moreFun));
}

void MainMenuUI::Answer(const std::string& what, bool opened) {
    std::string text;
    if (opened) {
        text = "Opening " + what + " in your browser...";
    } else {
        auto* platform = world().services().Get<eng::platform::Platform>();
        // The null test comes first because the other two cases read lastError; an empty error
        // text is reported as a missing address.
        const std::string why = !platform ? std::string("no browser can be reached here")
                                : platform->lastError().empty() ? std::string("no address is set")
                                                                : platform->lastError();
        text = "Could not open " + what + ": " + why;
    }
    ShowNotice(text);
}

void MainMenuUI::ShowNotice(const std::string& text) {
    if (NoticeText) NoticeText->text = text;
    if (NoticeObj) NoticeObj->SetActive(true);
    // Without the stop, answers given at 0 s and 3 s would both vanish at 4 s; with it the second
    // stays until 7 s.
    StopSequence("HideAnswer");
    StartSequence("HideAnswer", HideAnswer());
}

eng::Sequence MainMenuUI::HideAnswer() {
    co_await eng::RealSeconds(kAnswerSeconds);
    if (NoticeObj) NoticeObj->SetActive(false);
}

void MainMenuUI::btn_Quit() {
    PlaySound();
    // Quit is on Escape / B, the keys that also close the menu's panels and ads: one press too many
    // must not end the game. The first press asks, a second within kQuitConfirmSeconds quits.
    const double now = world().time().unscaledTime;
    // The -1 has to be ruled out first: at an unscaled time of 1 s, 1 - (-1) = 2 would pass for a
    // second press. After a press at 10 s, one at 12.5 s quits, while one at 13.5 s only asks
    // again and opens a new window.
    if (quitAskedAt_ >= 0.0 && now - quitAskedAt_ <= kQuitConfirmSeconds) {
        world().RequestQuit();
        return;
    }
    quitAskedAt_ = now;
    ShowNotice("Press Quit again to leave the game");
}

void MainMenuUI::StoreFunction() {
    if (RewardedVideoScript::_instance) RewardedVideoScript::_instance->DiamondsPanelCallFunction();
}

void MainMenuUI::PlaySound() {
    if (!srcBtnClick) return;
    // Set at each play, so a change of BtnClickClip takes effect at the next click.
    srcBtnClick->clip = BtnClickClip;
    srcBtnClick->Play();
}

void MainMenuUI::OpenScene2Button() {
    FadeToScene(world(), NextSceneName);
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::MainMenuUI, "MainMenuUI");
