#pragma once
// LevelCompleteAnmScriptSev: a trap that makes a thief slip, or play a pose chosen in the scene;
// a body tagged "Anm" is electrified. Ends in FadeImage::FaderFunction on `CanvasBtn`.
// It neither stops the thief nor marks it fallen, and keeps its collider: every new collision
// starts its sequence again (the level completes once; GameManager ignores repeats).
//
// Designer fields:
//   ObjectInThiefToActive  shown with the reaction (slip variant: its Animator is enabled instead)
//   ObjectToHide           hidden when a thief collides
//   CollideAnimator        the colliding thief's Animator (stored at a collision, or preset)
//   AnimattioTheifStrng    the pose parameter set on the thief in the animation variant
//   ISFallen               true: slip ("SlipFall"); false: the scene-chosen pose
//   CanvasBtn              object carrying the FadeImage
// Time from the collision to FaderFunction: slip 2 s; pose 2 s; electric ("Anm") 3 s.
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"

namespace game {

class LevelCompleteAnmScriptSev : public eng::Component {
public:
    eng::GameObject* ObjectInThiefToActive = nullptr;
    eng::GameObject* ObjectToHide = nullptr;
    eng::Animator* CollideAnimator = nullptr;
    std::string AnimattioTheifStrng;
    bool ISFallen = false;
    eng::GameObject* CanvasBtn = nullptr;

    void OnCollisionEnter(const eng::Collision& c) override;
    void React(eng::GameObject& body);

    static void Reflect(eng::TypeBuilder<LevelCompleteAnmScriptSev>& t) {
        t.Field("ObjectInThiefToActive", &LevelCompleteAnmScriptSev::ObjectInThiefToActive)
            .Field("ObjectToHide", &LevelCompleteAnmScriptSev::ObjectToHide)
            .Field("CollideAnimator", &LevelCompleteAnmScriptSev::CollideAnimator)
            .Field("AnimattioTheifStrng", &LevelCompleteAnmScriptSev::AnimattioTheifStrng)
            .Field("ISFallen", &LevelCompleteAnmScriptSev::ISFallen)
            .Field("CanvasBtn", &LevelCompleteAnmScriptSev::CanvasBtn);
    }

private:
    eng::Sequence FaderAfter(double seconds);
    eng::Sequence DelayInAnimationPerl();
};

}  // namespace game
