/*
 * Runs one endless sequence from Start that alternates a stepped sweep of the texture offset with
 * a rest of DelayTime.
 */
#include "game/story/ui_animation.h"

#include "engine/core/object.h"

namespace game {

void UIAnimation::Start() {
    StartSequence("TimeDelay", TimeDelay());
}

eng::Sequence UIAnimation::TimeDelay() {
    ButtonDisableCheck = true;
    for (;;) {
        offsetPlus = kSweepStart;
        if (button) {
            // Sampled once per sweep: a button disabled halfway keeps its highlight moving until
            // the next sweep begins.
            ButtonDisableCheck = button->interactable;
            if (EffectImage) EffectImage->SetActive(button->interactable);
        }
        while (offsetPlus >= offsetMinus) {
            co_await eng::Seconds(kStepSeconds);
            offsetPlus -= kStep;
            if (ButtonDisableCheck && material) {
                material->uvRect.x = offsetPlus;
                material->uvRect.y = 0.f;
            }
        }
        co_await eng::Seconds(DelayTime);
    }
}

}  // namespace game

PH_REGISTER_COMPONENT(game::UIAnimation);
