#pragma once
// FadeImage: the short outcome sequences played before a level's end panels. The win sequence
// (prank-complete banner, level-complete animation, fade) ends in LevelComplete of the
// GameManager 5.2 s after it starts; the capture sequence (prank-failed banner, fade) ends in
// RewardedAfterCapture about 4 s after it starts. Every call starts a new, independent sequence.
//
// Designer fields:
//   FaderAnimator     the full-screen fade (an object with an Animator; the fade plays while the
//                     Animator is enabled)
//   PrankCmpleteText  the prank-complete banner
//   LevelCompleteAnm  the level-complete animation, shown with that banner (left on)
//   PrarnkFailedText  the prank-failed banner
//
// Timed sequences (scaled game time): DElayInanimatorOff (win), DelayInFadeGameOver (capture).
#include "engine/core/component.h"

namespace game {

class FadeImage : public eng::Component {
public:
    eng::GameObject* FaderAnimator = nullptr;
    eng::GameObject* PrankCmpleteText = nullptr;
    eng::GameObject* LevelCompleteAnm = nullptr;
    eng::GameObject* PrarnkFailedText = nullptr;

    // Starts the win sequence, unless the level's outcome is already decided (the GameManager
    // is asked first: a win after a capture, or a second win, starts nothing).
    void FaderFunction();
    // Starts the capture sequence.
    void GameOverFaderFunction();
    // A revive was paid: the capture sequence ends here, its banner goes and its fade stops.
    void StopCapture();

    static void Reflect(eng::TypeBuilder<FadeImage>& t) {
        t.Field("FaderAnimator", &FadeImage::FaderAnimator)
            .Field("PrankCmpleteText", &FadeImage::PrankCmpleteText)
            .Field("LevelCompleteAnm", &FadeImage::LevelCompleteAnm)
            .Field("PrarnkFailedText", &FadeImage::PrarnkFailedText)
            .Op("FaderFunction", &FadeImage::FaderFunction)
            .Op("GameOverFaderFunction", &FadeImage::GameOverFaderFunction);
    }

private:
    eng::Sequence DElayInanimatorOff();
    eng::Sequence DelayInFadeGameOver();
    void SetFade(bool on);
};

}  // namespace game
