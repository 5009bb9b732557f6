/*
 * Turns a collision into a timed reaction chosen by the body's tag. React sets the animation, and
 * for a thief also stops its agent, then starts sequences that wait for the pose to play before
 * calling the fader on canvasBtn. The collision callback only forwards to React, so the same
 * reaction can also be started directly.
 */
#include "game/thieves/collision_tofall_theif_script.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "game/interaction/play_camera.h"
#include "game/level/fade_image.h"
#include "game/level/game_manager.h"
#include "game/thieves/theif_controller.h"

PH_REGISTER_COMPONENT(game::CollisionTofallTheifScript);

namespace game {

namespace {
eng::Animator* AnimatorOf(eng::GameObject& o) {
    // Searches the children too, so the Animator need not sit on the tagged object itself.
    return o.GetComponentInChildren<eng::Animator>(true);
}
}  // namespace

void CallFader(eng::GameObject* canvas) {
    if (!canvas) return;
    if (auto* f = canvas->GetComponent<FadeImage>()) f->FaderFunction();
}

void CollisionTofallTheifScript::OnCollisionEnter(const eng::Collision& c) {
    if (c.gameObject) React(*c.gameObject);
}

void CollisionTofallTheifScript::DisableOwnCollider() {
    if (auto* box = gameObject().GetComponent<eng::BoxCollider>()) box->SetEnabled(false);
}

void CollisionTofallTheifScript::React(eng::GameObject& body) {
    // The camera turns to the reaction (wherever the player hides).
    if (body.CompareTag("Theif") || body.CompareTag("Anm")) {
        ShowReaction(world(), body);
        // Reported at the moment of contact, ahead of the fade, which follows 2 to 2.5 s later.
        if (GameManager::_instance) GameManager::_instance->TrapSprung();
    }
    if (body.CompareTag("Theif")) {
        eng::Animator* anim = AnimatorOf(body);
        auto* agent = body.GetComponent<eng::NavMeshAgent>();
        if (ISFallen) {
            if (WaterParticle) WaterParticle->SetActive(true);
            if (anim) anim->SetBool("Shout", true);
            // Kept in a member because TimeDelayForWait takes no argument and needs the body 1.5 s
            // later.
            AnmStoreObj = &body;
            if (agent) agent->speed = 0.f;
            // Both sequences count from the collision: the splash goes off at 0.5 s, the pose
            // changes at 1.5 s and the fader is called at 2.5 s.
            StartSequence("WaterEffectOff", WaterEffectOff());
            StartSequence("TimeDelayForWait", TimeDelayForWait());
        } else {
            // Despite its name, NotFallen is set to true for a thief that has just fallen.
            if (auto* thief = body.GetComponent<TheifController>()) thief->NotFallen = true;
            if (anim) anim->SetBool("Fall", true);
            // Zero speed holds the thief in place while its agent stays enabled; nothing in this
            // class raises the speed again.
            if (agent) agent->speed = 0.f;
            StartSequence("DelayGameComplete", DelayGameComplete());
            // Only the collider is switched off, not this component, whose delay has just been
            // started.
            DisableOwnCollider();
        }
    }
    if (body.CompareTag("Anm")) {
        if (eng::Animator* anim = AnimatorOf(body)) anim->SetBool(StringAnimatoinActive, true);
        StartSequence("DelayGameComplete", DelayGameComplete());
        DisableOwnCollider();
    }
}

eng::Sequence CollisionTofallTheifScript::DelayGameComplete() {
    co_await eng::Seconds(2.0);
    CallFader(canvasBtn);
}

eng::Sequence CollisionTofallTheifScript::WaterEffectOff() {
    co_await eng::Seconds(0.5);
    if (WaterParticle) WaterParticle->SetActive(false);
}

eng::Sequence CollisionTofallTheifScript::TimeDelayForWait() {
    co_await eng::Seconds(1.5);
    if (WaterParticle) WaterParticle->SetActive(false);
    if (AnmStoreObj) {
        if (eng::Animator* anim = AnimatorOf(*AnmStoreObj)) {
            anim->SetBool("b", true);
            anim->SetBool("Shout", false);
        }
    }
    co_await eng::Seconds(1.0);
    CallFader(canvasBtn);
}

}  // namespace game
