#pragma once
// RegistrySlotWatch: put by ObjectManager on every object it stores, so that a slot whose object
// is destroyed reads as empty (never as a dangling reference). Not a scene component.
#include "engine/core/component.h"

namespace game {

class ObjectManager;

class RegistrySlotWatch : public eng::Component {
public:
    ObjectManager* manager = nullptr;
    ~RegistrySlotWatch() override;
};

}  // namespace game
