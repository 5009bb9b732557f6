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
//   FirstTimeRewardObj  the gift notice: shown 0.5 s after the start for 3 s; may be unset. The
//                       3 s count only while no panel covers it (the diamonds panel and the
//                       reward message of the rewarded-video script, and `coveredBy`): it waits
//                       hidden under them and shows when they close
//   coveredBy           further panels the gift notice waits for (the settings panel)
//   NoticeObj, NoticeText  where Rate us and More games answer: "Opening ... in your browser" or
//                       why the address could not be opened, shown for 4 s; may be unset
//   QuitButtonObj       the Quit button; hidden on phones, which have no quitting; may be unset.
//                       btn_Quit asks first ("Press Quit again to leave the game" on the notice)
//                       and ends the game on a second press within kQuitConfirmSeconds
//
// Timed sequences (scaled time): DelayInFirstTimeReward, DelayInNextScen (0.5 s, then the fade).
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/ui/text.h"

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
    eng::GameObject* NoticeObj = nullptr;
    eng::ui::Text* NoticeText = nullptr;
    eng::GameObject* QuitButtonObj = nullptr;
    std::vector<eng::GameObject*> coveredBy;
    static constexpr double kAnswerSeconds = 4.0;
    static constexpr double kQuitConfirmSeconds = 3.0;

    void btn_Play();
    void btn_rate_Now();
    void btn_More_Fun();
    void StoreFunction();
    void PlaySound();
    void OpenScene2Button();
    void btn_Quit();

    // The click source made at start; nullptr before.
    eng::AudioSource* clickSource() const { return srcBtnClick; }

    void Start() override;
    // The user-interface pass.
    void Update() override;

    static void Reflect(eng::TypeBuilder<MainMenuUI>& t) {
        t.Field("BtnClickClip", &MainMenuUI::BtnClickClip)
            .Field("NextSceneName", &MainMenuUI::NextSceneName)
            .Field("FirstTimeRewardObj", &MainMenuUI::FirstTimeRewardObj)
            .Field("NoticeObj", &MainMenuUI::NoticeObj)
            .Field("NoticeText", &MainMenuUI::NoticeText)
            .Field("QuitButtonObj", &MainMenuUI::QuitButtonObj)
            .Field("coveredBy", &MainMenuUI::coveredBy)
            .Op("btn_Play", &MainMenuUI::btn_Play)
            .Op("btn_rate_Now", &MainMenuUI::btn_rate_Now)
            .Op("btn_More_Fun", &MainMenuUI::btn_More_Fun)
            .Op("StoreFunction", &MainMenuUI::StoreFunction)
            .Op("PlaySound", &MainMenuUI::PlaySound)
            .Op("OpenScene2Button", &MainMenuUI::OpenScene2Button)
            .Op("btn_Quit", &MainMenuUI::btn_Quit);
    }

private:
    eng::Sequence DelayInFirstTimeReward();
    // Whether a panel lies over the gift notice now.
    bool NoticeCovered() const;
    eng::Sequence DelayInNextScen();
    // Shows what opening `url` as `what` did.
    void Answer(const std::string& what, bool opened);
    // Shows `text` on the notice for kAnswerSeconds (a newer one replaces it).
    void ShowNotice(const std::string& text);
    eng::Sequence HideAnswer();

    eng::AudioSource* srcBtnClick = nullptr;
    double quitAskedAt_ = -1.0;  // unscaled time of the first Quit press (-1: none)
};

}  // namespace game
