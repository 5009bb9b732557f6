/*
 * Registers each enabled fade with the world's render scene and, once per late update, derives its
 * alpha from the time its Animator has been enabled.
 */
#include "engine/render/screen_fade.h"

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/render/render_scene.h"

PH_REGISTER_COMPONENT_AS(eng::ScreenFade, "ScreenFade");

namespace eng {

void ScreenFade::SetAlpha(float a) {
    alpha_ = glm::clamp(a, 0.f, 1.f);
}

float ScreenFade::CurveAt(float t) const {
    const float d = duration > 1e-4f ? duration : 1e-4f;
    const float x = glm::clamp(t / d, 0.f, 1.f);
    if (curve == "Out") return x;
    if (curve == "In") return 1.f - x;
    // Any other curve name lands here too; with duration 3, t = 0.75 gives x = 0.25 and alpha 0.5.
    return x < 0.5f ? x * 2.f : (1.f - x) * 2.f;
}

void ScreenFade::OnEnable() {
    if (RenderScene* rs = RenderScene::Of(world())) rs->fades.Add(this);
}

void ScreenFade::OnDisable() {
    if (RenderScene* rs = RenderScene::Of(world())) rs->fades.Remove(this);
}

void ScreenFade::LateUpdate() {
    Animator* anim = gameObject().GetComponent<Animator>();
    if (!anim) return;
    const bool playing = anim->isActiveAndEnabled();
    // Comparing counts also catches an Animator switched off and on again between two updates,
    // which restarts the curve.
    if (anim->enableCount() != seenEnables_) {
        seenEnables_ = anim->enableCount();
        played_ = 0.f;
    }
    if (!playing) {
        alpha_ = 0.f;
        return;
    }
    played_ += world().time().unscaledDeltaTime;
    alpha_ = CurveAt(played_);
}

}  // namespace eng
