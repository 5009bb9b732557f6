#pragma once
// TimerScript: counts the whole seconds of play, shows them, writes them into `time` of the
// GameManager, and makes the hint button glow for 5 s shortly after the count reaches
// timeToMultiply, then twice that, and so on.
//
// Its object starts inactive; the level cutscene activates it when play begins, and the timer
// starts in its Start: the count shows 1 at once (from a scene value of 0), then rises every 1 s
// of scaled time, so pauses and the level-complete freeze are not counted; nor is the time from a
// capture to its revive (the count rises only while the GameManager says play runs).
//
// Designer fields:
//   time            whole seconds counted so far; default 0
//   timeTxt         label showing `time`; its parent object is the timer display, shown at start
//   HintBtn         the hint button (an object with an Animator; it glows while that is enabled)
//   timeToMultiply  count of the next glow, doubled by every glow; default 5, expected positive
//
// Timed sequence (scaled game time): DelayINAnimationHintBtn, one glow.
#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace game {

class TimerScript : public eng::Component {
public:
    int time = 0;
    eng::ui::Text* timeTxt = nullptr;
    // The counting switch: the count rises only while it is true. Set by every timer's start.
    static bool TmBool;
    eng::GameObject* HintBtn = nullptr;
    int timeToMultiply = 5;

    void Start() override;

    void StartTime();
    // One tick of the count (repeating call, every 1 s).
    void UpdateTime();
    // The hint check (repeating call, every 0.1 s from 2 s after the start).
    void HIntGlowOrPoupFunction();

    static void Reflect(eng::TypeBuilder<TimerScript>& t) {
        t.Field("time", &TimerScript::time)
            .Field("timeTxt", &TimerScript::timeTxt)
            .Field("HintBtn", &TimerScript::HintBtn)
            .Field("timeToMultiply", &TimerScript::timeToMultiply)
            .Op("StartTime", &TimerScript::StartTime)
            .Op("UpdateTime", &TimerScript::UpdateTime)
            .Op("HIntGlowOrPoupFunction", &TimerScript::HIntGlowOrPoupFunction);
    }

private:
    eng::Sequence DelayINAnimationHintBtn();
    void SetGlow(bool on);
    void Count(bool played);
    unsigned glows_ = 0;  // glows begun so far
};

}  // namespace game
