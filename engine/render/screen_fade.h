#pragma once
// A full-screen colour fade. Its alpha follows the animation controller on the same object:
// while that Animator component is enabled the fade plays its curve on unscaled time (so it also
// runs with the time scale at 0); when the Animator is disabled the alpha returns to 0 at once.
// Without an Animator, SetAlpha drives it directly.
//
// Designer fields:
//   color     RGB of the fade; default black
//   duration  seconds of the curve; default 3
//   curve     "InOut": 0 -> 1 over the first half, 1 -> 0 over the second (a dip to black);
//             "Out": 0 -> 1 over the duration, then held;  "In": 1 -> 0 over the duration.
//             Default "InOut"
//   overUi    drawn over the user interface (scene changes) rather than under it; default false
#include <string>

#include "engine/core/component.h"

namespace eng {

class Animator;

class ScreenFade : public Component {
public:
    Vec3 color{0.f};
    float duration = 3.f;
    std::string curve = "InOut";
    bool overUi = false;

    // 0 transparent .. 1 fully covered; as of the last frame.
    float alpha() const { return alpha_; }
    void SetAlpha(float a);
    // The curve's value `t` seconds after the fade started.
    float CurveAt(float t) const;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void Reflect(TypeBuilder<ScreenFade>& t) {
        t.Field("color", &ScreenFade::color)
            .Field("duration", &ScreenFade::duration)
            .Field("curve", &ScreenFade::curve)
            .Field("overUi", &ScreenFade::overUi);
    }

private:
    float alpha_ = 0.f;
    float played_ = 0.f;
    uint64_t seenEnables_ = 0;
};

}  // namespace eng
