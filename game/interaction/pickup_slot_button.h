#pragma once
// PickupSlotButton: binds one inventory slot button to the registry. Its Drop operation (the
// button's onClick) calls DropPickAbleObjBtn(index) of the ObjectManager singleton.
//
// Designer fields:
//   index  the slot, 0-based, default 0
#include "engine/core/component.h"

namespace game {

class PickupSlotButton : public eng::Component {
public:
    int index = 0;
    void Drop();

    static void Reflect(eng::TypeBuilder<PickupSlotButton>& t) {
        t.Field("index", &PickupSlotButton::index).Op("Drop", &PickupSlotButton::Drop);
    }
};

}  // namespace game
