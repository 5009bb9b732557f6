#include "game/interaction/pick_able_object_script.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "game/interaction/object_manager.h"
#include "game/level/game_manager.h"

namespace game {

void pickAbleObjectScript::OnTriggerEnter(eng::Collider& other) {
    eng::GameObject& carrier = other.gameObject();
    if (!carrier.CompareTag("Player")) {
        ObjectToStoreCarrier = nullptr;
        return;
    }
    if (ObjectManager::_instance)
        ObjectManager::_instance->AddObjectInList(&gameObject(), gameObject().name());
    gameObject().SetActive(false);
    ObjectToStoreCarrier = &carrier;
    gameObject().SetParent(&carrier, true);
}

void pickAbleObjectScript::ObjectToStore() {
    if (ObjectManager::_instance)
        ObjectManager::_instance->AddObjectInList(&gameObject(), gameObject().name());
    gameObject().SetActive(false);
    gameObject().SetParent(ObjectToStoreCarrier, true);
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::pickAbleObjectScript, "pickAbleObjectScript");
