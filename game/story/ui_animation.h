#pragma once
// UIAnimation: a button's shine. A highlight sweeps across the button by moving the main texture
// offset of `material` every few seconds; it is shown only while the button can be pressed.
//
// Timeline (scaled game time, repeating for as long as the component lives): a sweep starts by
// setting offsetPlus to 0.7 and sampling the button's interactable flag (EffectImage shown exactly
// when it is interactable); then, while offsetPlus >= offsetMinus, every 0.05 s offsetPlus drops
// by 0.1 and, when ButtonDisableCheck holds, the material's main texture offset becomes
// (offsetPlus, 0) -- the step that takes it below offsetMinus is still applied. With the defaults
// that is 14 steps, 0.6 down to just below -0.7 (32-bit floats), 0.7 s; then DelayTime. Without a
// button the shine runs all the time and EffectImage is never touched.
//
// Designer fields:
//   EffectImage         the shine image
//   DelayTime           seconds between two sweeps, default 3
//   offsetPlus          the current offset, default 0.7 (every sweep restarts it at 0.7)
//   offsetMinus         the offset below which a sweep ends, default -0.7
//   ButtonDisableCheck  whether sweeps move the material; follows the button, default true
//   button              the button the shine belongs to (optional)
//   material            the shine's picture, a RawImage whose texture offset (uvRect x, y) a
//                       sweep moves (none: nothing moves). Usually EffectImage's own: a highlight
//                       band drawn in a transparent picture, stretched over the button.
#include "engine/core/component.h"
#include "engine/ui/button.h"
#include "engine/ui/raw_image.h"

namespace game {

class UIAnimation : public eng::Component {
public:
    static constexpr float kSweepStart = 0.7f;
    static constexpr float kStep = 0.1f;
    static constexpr double kStepSeconds = 0.05;

    eng::GameObject* EffectImage = nullptr;
    float DelayTime = 3.f;
    eng::ui::RawImage* material = nullptr;
    float offsetPlus = 0.7f;
    float offsetMinus = -0.7f;
    bool ButtonDisableCheck = true;
    eng::ui::Button* button = nullptr;

    void Start() override;

    static void Reflect(eng::TypeBuilder<UIAnimation>& t) {
        t.Field("EffectImage", &UIAnimation::EffectImage)
            .Field("DelayTime", &UIAnimation::DelayTime)
            .Field("offsetPlus", &UIAnimation::offsetPlus)
            .Field("offsetMinus", &UIAnimation::offsetMinus)
            .Field("ButtonDisableCheck", &UIAnimation::ButtonDisableCheck)
            .Field("button", &UIAnimation::button)
            .Field("material", &UIAnimation::material);
    }

private:
    eng::Sequence TimeDelay();
};

}  // namespace game
