/*
 * Its destruction is reported to the manager, when one is set.
 */
#include "game/interaction/registry_slot_watch.h"

#include "game/interaction/object_manager.h"

namespace game {

RegistrySlotWatch::~RegistrySlotWatch() {
    if (manager) manager->ForgetWatch(*this);
}

}  // namespace game
