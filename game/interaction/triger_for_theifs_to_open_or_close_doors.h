#pragma once
// TrigerForTheifsToOpenORCloseDoors: a trigger volume beside a door that thieves (tag "Theif")
// open and close silently. Colliders with any other tag are ignored.
//
// Designer fields (the three flags are independent):
//   DoorScript     the door served
//   BigCollider    entry opens the door; exit closes it 1 s later (DelayDoorClose) and clears
//                  the door's PositionChoice. Pending closes are never cancelled and nobody
//                  counts the thieves inside.
//   FrontBool      entry selects the first open pose (after this entry's opening)
//   BackBool       entry selects the second open pose (after this entry's opening)
//   FrontCollider, BackCollider   kept for the scene; nothing reads them
#include "engine/core/component.h"
#include "game/interaction/interactive_object.h"

namespace game {

class TrigerForTheifsToOpenORCloseDoors : public eng::Component {
public:
    InteractiveObject* DoorScript = nullptr;
    bool BigCollider = false;
    bool FrontBool = false;
    bool BackBool = false;
    eng::GameObject* FrontCollider = nullptr;
    eng::GameObject* BackCollider = nullptr;

    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    static void Reflect(eng::TypeBuilder<TrigerForTheifsToOpenORCloseDoors>& t) {
        using T = TrigerForTheifsToOpenORCloseDoors;
        t.Field("DoorScript", &T::DoorScript)
            .Field("BigCollider", &T::BigCollider)
            .Field("FrontBool", &T::FrontBool)
            .Field("BackBool", &T::BackBool)
            .Field("FrontCollider", &T::FrontCollider)
            .Field("BackCollider", &T::BackCollider);
    }

private:
    eng::Sequence DelayDoorClose();
};

}  // namespace game
