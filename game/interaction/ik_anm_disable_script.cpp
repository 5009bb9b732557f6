/*
 * Plays the ending on a timer: Start switches the shelf's animation on and launches the sequence,
 * which frees the arms, starts the fall and finally hands over to the fade.
 */
#include "game/interaction/ik_anm_disable_script.h"

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/ik/ik_solver.h"
#include "game/level/fade_image.h"

namespace game {

namespace {
void DisableSolver(eng::GameObject* o) {
    if (!o) return;
    if (auto* s = o->GetComponent<eng::IkSolver>()) s->SetEnabled(false);
}
}  // namespace

void IkAnmDisableScript::Start() {
    if (ShelveObj)
        if (auto* a = ShelveObj->GetComponent<eng::Animator>()) a->SetEnabled(true);
    StartSequence("DelayInObjDisable", DelayInObjDisable());
}

eng::Sequence IkAnmDisableScript::DelayInObjDisable() {
    co_await eng::Seconds(1.0);
    // Each reference is tested only when its step runs, so an unassigned one skips that step while
    // the waits and later steps still follow.
    DisableSolver(RightShuolderObj);
    DisableSolver(LeftShoulderObj);
    if (TheifAnimator) TheifAnimator->SetBool("MouseFall", true);
    co_await eng::Seconds(1.0);
    if (canvasBtn)
        if (auto* f = canvasBtn->GetComponent<FadeImage>()) f->FaderFunction();
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::IkAnmDisableScript, "IkAnmDisableScript");
