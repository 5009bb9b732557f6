/*
 * Turns a collision with a tagged body into a reaction and, after a delay, the fader on
 * `CanvasBtn`. OnCollisionEnter hands the object to React, which shows it, reports to the
 * GameManager and picks a branch by tag. The branches share `CollideAnimator`: a thief in the pose
 * variant stores its Animator there, and a later "Anm" collision makes that Animator fall.
 */
#include "game/thieves/level_complete_anm_script_sev.h"

#include "engine/core/world.h"
#include "engine/physics/collision.h"
#include "game/interaction/play_camera.h"
#include "game/level/game_manager.h"
#include "game/thieves/collision_tofall_theif_script.h"

PH_REGISTER_COMPONENT(game::LevelCompleteAnmScriptSev);

namespace game {

void LevelCompleteAnmScriptSev::OnCollisionEnter(const eng::Collision& c) {
    if (c.gameObject) React(*c.gameObject);
}

void LevelCompleteAnmScriptSev::React(eng::GameObject& body) {
    // The camera turns to the reaction (wherever the player hides).
    if (body.CompareTag("Theif") || body.CompareTag("Anm")) {
        ShowReaction(world(), body);
        if (GameManager::_instance) GameManager::_instance->TrapSprung();
    }
    if (body.CompareTag("Theif")) {
        eng::Animator* anim = body.GetComponentInChildren<eng::Animator>(true);
        // The slip branch does not write `CollideAnimator`, so with `ISFallen` set a later "Fall"
        // goes to whatever was there before.
        if (ISFallen) {
            if (anim) anim->SetBool("SlipFall", true);
            if (ObjectInThiefToActive)
                if (auto* a = ObjectInThiefToActive->GetComponent<eng::Animator>()) a->SetEnabled(true);
            if (ObjectToHide) ObjectToHide->SetActive(false);
            StartSequence("DelayInLevelComplete", FaderAfter(2.0));
        } else {
            // Replaces a preset Animator even when this thief has none; the null then makes
            // DelayInAnimationPerl skip "Fall".
            CollideAnimator = anim;
            if (CollideAnimator) {
                CollideAnimator->SetEnabled(true);
                CollideAnimator->SetBool(AnimattioTheifStrng, true);
            }
            if (ObjectToHide) ObjectToHide->SetActive(false);
            if (ObjectInThiefToActive) ObjectInThiefToActive->SetActive(true);
            StartSequence("PlayerAnmON", FaderAfter(2.0));
        }
    }
    if (body.CompareTag("Anm")) {
        if (auto* a = body.GetComponentInChildren<eng::Animator>(true)) a->SetBool("ElectricTrue", true);
        StartSequence("DelayInAnimationPerl", DelayInAnimationPerl());
    }
}

eng::Sequence LevelCompleteAnmScriptSev::FaderAfter(double seconds) {
    co_await eng::Seconds(seconds);
    CallFader(CanvasBtn);
}

eng::Sequence LevelCompleteAnmScriptSev::DelayInAnimationPerl() {
    co_await eng::Seconds(1.0);
    // Both pointers are read after the wait, so a thief colliding within that second can still
    // supply the Animator that falls.
    if (ObjectInThiefToActive) ObjectInThiefToActive->SetActive(true);
    // Without a stored or preset Animator there is no one to fall; the level still completes.
    if (CollideAnimator) CollideAnimator->SetBool("Fall", true);
    co_await eng::Seconds(2.0);
    CallFader(CanvasBtn);
}

}  // namespace game
