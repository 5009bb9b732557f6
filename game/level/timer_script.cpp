#include "game/level/timer_script.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "game/level/game_manager.h"

namespace game {

bool TimerScript::TmBool = false;

void TimerScript::Start() {
    StartTime();
    InvokeRepeating("HIntGlowOrPoupFunction", 2.f, 0.1f);
}

void TimerScript::StartTime() {
    TmBool = true;
    if (timeTxt)
        if (eng::GameObject* display = timeTxt->gameObject().parent()) display->SetActive(true);
    // The first count, at once (the display shows 1 from the first frame, briefing or not).
    Count(true);
    InvokeRepeating("UpdateTime", 1.f, 1.f);
}

void TimerScript::UpdateTime() {
    // Only play is counted: not a capture, its revive offer or the game-over panel behind it.
    GameManager* gm = GameManager::_instance;
    Count(!gm || gm->PlayRuns());
}

void TimerScript::Count(bool played) {
    if (TmBool && played) ++time;
    if (timeTxt) timeTxt->text = std::to_string(time);
    if (GameManager::_instance) GameManager::_instance->time = time;
}

void TimerScript::HIntGlowOrPoupFunction() {
    if (time < timeToMultiply) return;
    StartSequence("DelayINAnimationHintBtn", DelayINAnimationHintBtn());
    timeToMultiply *= 2;
}

void TimerScript::SetGlow(bool on) {
    if (!HintBtn) return;
    if (auto* a = HintBtn->GetComponent<eng::Animator>()) a->SetEnabled(on);
}

eng::Sequence TimerScript::DelayINAnimationHintBtn() {
    co_await eng::Seconds(1.0);
    // A glow that begins as the previous one ends (its "off" may fall in the same frame, before
    // or after this "on") is not cut short: only the latest glow switches the button off.
    const unsigned glow = ++glows_;
    SetGlow(true);
    co_await eng::Seconds(5.0);
    if (glow == glows_) SetGlow(false);
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::TimerScript, "TimerScript");
