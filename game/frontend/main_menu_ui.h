#pragma once
// MainMenuUI: the main menu (scene "MainMenu"). On the first visit of an installation it pays the
// welcome gift of 30 diamonds (the FirstTimeReward flag is saved before the diamonds, so an
// interruption between the two saves can lose the gift but never pay it twice) and shows its
// notice; it serves Play, rate, more games and the store; buttons play a click. Every frame it
// asks the ad manager for the splash advertisement, which that shows once per run.
//
// Start-up: gift (if due), click source added to this object, global audio pause cleared, time
// scale 1 (the menu may be reached from a paused or won level).
//
// Designer fields:
//   BtnClickClip        the click sound; default "click"
//   NextSceneName       the scene Play leads to (the level selection)
//   FirstTimeRewardObj  the gift notice: shown 0.5 s after the start for 3 s; may be unset
//
// Timed sequences (scaled time): DelayInFirstTimeReward, DelayInNextScen (0.5 s, then the fade).
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace eng {
class AudioSource;
}

namespace game {

class MainMenuUI : public eng::Component {
public:
    static constexpr int kFirstTimeDiamonds = 30;
    static constexpr double kNoticeDelaySeconds = 0.5;
    static constexpr double kNoticeSeconds = 3.0;
    static constexpr double kPlayDelaySeconds = 0.5;

    eng::AudioClip BtnClickClip{"click"};
    std::string NextSceneName;
    eng::GameObject* FirstTimeRewardObj = nullptr;

    void btn_Play();
    void btn_rate_Now();
    void btn_More_Fun();
    void StoreFunction();
    void PlaySound();
    void OpenScene2Button();

    // The click source made at start; nullptr before.
    eng::AudioSource* clickSource() const { return srcBtnClick; }

    void Start() override;
    // The user-interface pass.
    void Update() override;

    static void Reflect(eng::TypeBuilder<MainMenuUI>& t) {
        t.Field("BtnClickClip", &MainMenuUI::BtnClickClip)
            .Field("NextSceneName", &MainMenuUI::NextSceneName)
            .Field("FirstTimeRewardObj", &MainMenuUI::FirstTimeRewardObj)
            .Op("btn_Play", &MainMenuUI::btn_Play)
            .Op("btn_rate_Now", &MainMenuUI::btn_rate_Now)
            .Op("btn_More_Fun", &MainMenuUI::btn_More_Fun)
            .Op("StoreFunction", &MainMenuUI::StoreFunction)
            .Op("PlaySound", &MainMenuUI::PlaySound)
            .Op("OpenScene2Button", &MainMenuUI::OpenScene2Button);
    }

private:
    eng::Sequence DelayInFirstTimeReward();
    eng::Sequence DelayInNextScen();

    eng::AudioSource* srcBtnClick = nullptr;
};

}  // namespace game
