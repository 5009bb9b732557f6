/*
 * Forwards a slot button's click to the registry, doing nothing when no registry exists.
 */
#include "game/interaction/pickup_slot_button.h"

#include "game/interaction/object_manager.h"

namespace game {

void PickupSlotButton::Drop() {
    if (ObjectManager::_instance) ObjectManager::_instance->DropPickAbleObjBtn(index);
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::PickupSlotButton, "PickupSlotButton");
