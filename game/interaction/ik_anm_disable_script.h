#pragma once
// IkAnmDisableScript: a scripted level-complete moment. When it first becomes active it enables
// the shelf's Animator and starts DelayInObjDisable (scaled time): 1 s, then the IK solvers of
// the right and the left shoulder are disabled (the arms let go) and the thief's "MouseFall" is
// set; 1 s later FaderFunction of the FadeImage on canvasBtn runs (banner, fade, completion).
//
// Designer fields:
//   LeftShoulderObj, RightShuolderObj  objects with an eng::IkSolver
//   ShelveObj                          object with the shelf's Animator
//   canvasBtn                          object with the FadeImage
//   TheifAnimator                      the thief's Animator
#include "engine/core/component.h"

#include "engine/anim/animator.h"

namespace game {

class IkAnmDisableScript : public eng::Component {
public:
    eng::GameObject* LeftShoulderObj = nullptr;
    eng::GameObject* RightShuolderObj = nullptr;
    eng::GameObject* ShelveObj = nullptr;
    eng::GameObject* canvasBtn = nullptr;
    eng::Animator* TheifAnimator = nullptr;

    void Start() override;

    static void Reflect(eng::TypeBuilder<IkAnmDisableScript>& t) {
        t.Field("LeftShoulderObj", &IkAnmDisableScript::LeftShoulderObj)
            .Field("RightShuolderObj", &IkAnmDisableScript::RightShuolderObj)
            .Field("ShelveObj", &IkAnmDisableScript::ShelveObj)
            .Field("canvasBtn", &IkAnmDisableScript::canvasBtn)
            .Field("TheifAnimator", &IkAnmDisableScript::TheifAnimator);
    }

private:
    eng::Sequence DelayInObjDisable();
};

}  // namespace game
