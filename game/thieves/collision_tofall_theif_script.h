#pragma once
// CollisionTofallTheifScript: a trap that makes a thief fall (marked fallen, never detects again)
// or, in its splash variant, shout in a splash of water; a body tagged "Anm" plays a named pose.
// Each reaction ends in FadeImage::FaderFunction on `canvasBtn` (the level is won there).
//
// Designer fields:
//   ISFallen               true: splash-and-shout variant; false: fall variant
//   canvasBtn              object carrying the FadeImage
//   WaterParticle          splash effect, shown 0.5 s
//   StringAnimatoinActive  bool parameter set on a body tagged "Anm"
// Time from the collision to FaderFunction: fall 2 s; splash 2.5 s; "Anm" body 2 s.
// The fall and "Anm" reactions disable the trap's own BoxCollider, so they fire once; the splash
// variant fires again on every new collision.
#include <string>

#include "engine/core/component.h"

namespace game {

class CollisionTofallTheifScript : public eng::Component {
public:
    bool ISFallen = false;
    eng::GameObject* canvasBtn = nullptr;
    eng::GameObject* WaterParticle = nullptr;
    std::string StringAnimatoinActive;

    void OnCollisionEnter(const eng::Collision& c) override;
    // The reaction to a body touching the trap (what OnCollisionEnter runs).
    void React(eng::GameObject& body);

    static void Reflect(eng::TypeBuilder<CollisionTofallTheifScript>& t) {
        t.Field("ISFallen", &CollisionTofallTheifScript::ISFallen)
            .Field("canvasBtn", &CollisionTofallTheifScript::canvasBtn)
            .Field("WaterParticle", &CollisionTofallTheifScript::WaterParticle)
            .Field("StringAnimatoinActive", &CollisionTofallTheifScript::StringAnimatoinActive);
    }

private:
    eng::Sequence DelayGameComplete();
    eng::Sequence WaterEffectOff();
    eng::Sequence TimeDelayForWait();
    void DisableOwnCollider();
    eng::GameObject* AnmStoreObj = nullptr;
};

// Calls FaderFunction of the FadeImage on `canvas` (nothing when either is missing).
void CallFader(eng::GameObject* canvas);

}  // namespace game
