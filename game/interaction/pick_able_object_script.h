#pragma once
// pickAbleObjectScript: a pickable object with a trigger volume. The player (tag "Player")
// walking in stores it in the registry without any button: it is deactivated and parented under
// the player's object, world pose kept, and the player's PlayerController plays its pick-up
// action. Anything else walking in clears ObjectToStoreCarrier.
// With every registry slot taken the object stays where it is. A dropped object that lands with
// the player still inside its volume waits for the player to step out before it can be picked
// again (else it would be taken back at once).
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
    void OnTriggerExit(eng::Collider& other) override;
    // Called by the registry as it puts this object back into the world.
    void Dropped();
    // Stores this object again and attaches it to ObjectToStoreCarrier (a root object when none).
    void ObjectToStore();

    static void Reflect(eng::TypeBuilder<pickAbleObjectScript>& t) {
        t.Field("BtnForPickable", &pickAbleObjectScript::BtnForPickable)
            .Op("ObjectToStore", &pickAbleObjectScript::ObjectToStore);
    }

private:
    uint64_t droppedAtStep_ = 0;  // physics step count when last dropped
    bool dropped_ = false;        // dropped, and no entry of the player seen since
    bool waitForExit_ = false;    // the player stood inside at the drop: not picked until out
};

}  // namespace game
