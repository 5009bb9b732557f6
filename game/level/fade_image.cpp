/*
 * Plays the win and capture outcomes as timed sequences that share one fade, switch banners around
 * it and call the GameManager when they run to their end. Without a GameManager the visuals still
 * play and only that call is skipped.
 */
#include "game/level/fade_image.h"

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "game/level/game_manager.h"

namespace game {

// Does nothing without a fade object or its Animator, so the sequences keep their timing either
// way.
void FadeImage::SetFade(bool on) {
    if (!FaderAnimator) return;
    auto* a = FaderAnimator->GetComponent<eng::Animator>();
    if (!a) return;
    // Off first: a fade that is still enabled (the capture leaves its fade on) restarts only when
    // it is enabled afresh.
    a->SetEnabled(false);
    if (on) a->SetEnabled(true);
}

void FadeImage::FaderFunction() {
    if (GameManager::_instance && !GameManager::_instance->BeginWin()) return;
    eng::SetActive(PrankCmpleteText, true);
    eng::SetActive(LevelCompleteAnm, true);
    StartSequence("DElayInanimatorOff", DElayInanimatorOff());
}

eng::Sequence FadeImage::DElayInanimatorOff() {
    co_await eng::Seconds(2.0);
    SetFade(true);
    eng::SetActive(PrankCmpleteText, false);
    co_await eng::Seconds(3.0);
    SetFade(false);
    co_await eng::Seconds(0.2);
    if (GameManager::_instance) GameManager::_instance->LevelComplete();
}

void FadeImage::GameOverFaderFunction() {
    StartSequence("DelayInFadeGameOver", DelayInFadeGameOver());
}

void FadeImage::StopCapture() {
    // The name must match the one GameOverFaderFunction starts; stopping it also drops the pending
    // RewardedAfterCapture call.
    StopSequence("DelayInFadeGameOver");
    eng::SetActive(PrarnkFailedText, false);
    SetFade(false);
}

eng::Sequence FadeImage::DelayInFadeGameOver() {
    co_await eng::Seconds(1.0);
    eng::SetActive(PrarnkFailedText, true);
    co_await eng::Seconds(2.0);
    SetFade(true);
    co_await eng::Seconds(1.0);
    eng::SetActive(PrarnkFailedText, false);
    co_await eng::Seconds(0.01);
    // The waits add up to 1 + 2 + 1 + 0.01 = 4.01 s.
    if (GameManager::_instance) GameManager::_instance->RewardedAfterCapture();
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::FadeImage, "FadeImage");
