/*
 * Moves an object from the world into the registry when the player enters its trigger. The
 * registry is asked first, and only if it accepts is the object deactivated, parented to the
 * carrier and Picked called. Dropped records the physics step, which the next player entry uses to
 * tell an overlap from a real approach.
 */
#include "game/interaction/pick_able_object_script.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/interaction/object_manager.h"
#include "game/interaction/player_controller.h"
#include "game/level/game_manager.h"

namespace game {

namespace {
uint64_t PhysicsSteps(eng::World& w) {
    auto* physics = w.services().Get<eng::PhysicsWorld>();
    return physics ? physics->stepCount() : 0;
}
}  // namespace

void pickAbleObjectScript::Dropped() {
    dropped_ = true;
    waitForExit_ = false;
    droppedAtStep_ = PhysicsSteps(world());
}

void pickAbleObjectScript::OnTriggerExit(eng::Collider& other) {
    if (other.gameObject().CompareTag("Player")) waitForExit_ = false;
}

void pickAbleObjectScript::OnTriggerEnter(eng::Collider& other) {
    eng::GameObject& carrier = other.gameObject();
    if (!carrier.CompareTag("Player")) {
        ObjectToStoreCarrier = nullptr;
        return;
    }
    if (dropped_) {
        // Only the first player entry after a drop is tested. Dropped at step 100, an entry at
        // step 101 means the player was already inside and must leave first; one at 102 picks the
        // object up at once.
        dropped_ = false;
        // An overlap that exists from the drop on is reported at the first step after it.
        if (PhysicsSteps(world()) <= droppedAtStep_ + 1) waitForExit_ = true;
    }
    if (waitForExit_) return;
    if (ObjectManager::_instance &&
        !ObjectManager::_instance->AddObjectInList(&gameObject(), gameObject().name()))
        return;  // no free slot: the object stays in the world
    gameObject().SetActive(false);
    ObjectToStoreCarrier = &carrier;
    gameObject().SetParent(&carrier, true);
    if (auto* pc = carrier.GetComponentInParent<PlayerController>()) pc->Picked();
}

// Unlike the trigger path, this ignores waitForExit_ and reuses the last carrier.
void pickAbleObjectScript::ObjectToStore() {
    if (ObjectManager::_instance &&
        !ObjectManager::_instance->AddObjectInList(&gameObject(), gameObject().name()))
        return;
    gameObject().SetActive(false);
    gameObject().SetParent(ObjectToStoreCarrier, true);
    if (ObjectToStoreCarrier)
        if (auto* pc = ObjectToStoreCarrier->GetComponentInParent<PlayerController>()) pc->Picked();
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::pickAbleObjectScript, "pickAbleObjectScript");
