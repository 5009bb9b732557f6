#pragma once
// pickAbleObjectScript: a pickable object with a trigger volume. The player (tag "Player")
// walking in stores it in the registry without any button: it is deactivated and parented under
// the player's object, world pose kept. Anything else walking in clears ObjectToStoreCarrier.
//
// Designer fields:
//   BtnForPickable        kept for the scene; nothing reads it
// Run-time: ObjectToStoreCarrier (the carrier it was last attached to, or none).
#include "engine/core/component.h"
#include "game/level/game_manager.h"

namespace game {

class pickAbleObjectScript : public eng::Component {
public:
    GameManager* BtnForPickable = nullptr;
    eng::GameObject* ObjectToStoreCarrier = nullptr;

    void OnTriggerEnter(eng::Collider& other) override;
    // Stores this object again and attaches it to ObjectToStoreCarrier (a root object when none).
    void ObjectToStore();

    static void Reflect(eng::TypeBuilder<pickAbleObjectScript>& t) {
        t.Field("BtnForPickable", &pickAbleObjectScript::BtnForPickable)
            .Op("ObjectToStore", &pickAbleObjectScript::ObjectToStore);
    }
};

}  // namespace game
