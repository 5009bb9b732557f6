#pragma once
// ObjectsClass: one level's prank record (PrankManager's ObjectsClassScript, index Level - 1).
//   nonActiveObj                          shown before the prank, hidden by it
//   ActiveORActionPerformObject           the prepared trap, hidden before, shown by the prank
//   ObjToactiveWhenActionPerformIfNeeded  extra object (level 1: shown for good; level 4: the
//                                         water effect, shown during the 3-s action)
//   PlayerAnmWhenActionPerform            bool parameter of the player's Animator whose clip the
//                                         player plays once at the press ("Pour", "Push",
//                                         "PickUp"); none when empty
//   ObjectTogiveDestination               level 2: where the prepared object is put (its local
//                                         position is copied)
#include <string>

#include "engine/core/reflect.h"

namespace game {

struct ObjectsClass {
    eng::GameObject* nonActiveObj = nullptr;
    eng::GameObject* ActiveORActionPerformObject = nullptr;
    eng::GameObject* ObjToactiveWhenActionPerformIfNeeded = nullptr;
    std::string PlayerAnmWhenActionPerform;
    eng::GameObject* ObjectTogiveDestination = nullptr;

    static void Reflect(eng::TypeBuilder<ObjectsClass>& t) {
        t.Field("nonActiveObj", &ObjectsClass::nonActiveObj)
            .Field("ActiveORActionPerformObject", &ObjectsClass::ActiveORActionPerformObject)
            .Field("ObjToactiveWhenActionPerformIfNeeded",
                   &ObjectsClass::ObjToactiveWhenActionPerformIfNeeded)
            .Field("PlayerAnmWhenActionPerform", &ObjectsClass::PlayerAnmWhenActionPerform)
            .Field("ObjectTogiveDestination", &ObjectsClass::ObjectTogiveDestination);
    }
};

}  // namespace game
