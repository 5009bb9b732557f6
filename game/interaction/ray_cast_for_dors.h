#pragma once
// RayCastForDors: on the player's viewpoint object. Every frame it casts one ray forward
// (`Range` world units, default layers, triggers seen) and, by the tag of what it hits, shows
// the door button ("Doors": the door's front collider, "B": a child collider on the door's back)
// or the pick button and the prompt "Pick the <name>" ("PickAble"); a door in view hides the pick
// button and prompt, a pickable in view hides the door button, so a button always acts on its own
// kind of target. A miss hides the prompt and both buttons and forgets the target; a hit on
// anything else changes nothing, so a button that is still visible acts on the previous target.
//
// Designer fields:
//   DoorBtn, PickAbleObjectBtn  the two on-screen buttons (their onClick calls the handlers)
//   Range                       ray length, world units
//   TextObjPickable             label of the prompt; its parent object is the prompt, shown,
//                               hidden and turned towards MainCam as a whole
//   MainCam                     the main camera's object
// Run-time: ObjTostore (the door or pickable the buttons act on), RaycastHit (the last hit).
#include "engine/core/component.h"
#include "engine/physics/collision.h"

#include "engine/ui/text.h"

namespace game {

class RayCastForDors : public eng::Component {
public:
    eng::RaycastHit RaycastHit;
    eng::GameObject* ObjTostore = nullptr;
    eng::GameObject* DoorBtn = nullptr;
    eng::GameObject* PickAbleObjectBtn = nullptr;
    float Range = 3.f;
    eng::ui::Text* TextObjPickable = nullptr;
    eng::GameObject* MainCam = nullptr;

    void Update() override;
    // Door button: toggles the target door, then hides the door button.
    void DoorFunctionBtn();
    // The same two steps as DoorFunctionBtn (a second binding in the scenes).
    void DoorFucntionBool();
    // Pick button: stores the target (an active "PickAble" object) in the registry, parents it
    // under this viewpoint (world pose kept) and deactivates it, then hides the pick button and
    // the prompt and forgets the target; the player (the PlayerController above this viewpoint)
    // plays its pick-up action. With every slot taken the object stays in the world.
    void ObjectPickupBtn();

    static void Reflect(eng::TypeBuilder<RayCastForDors>& t) {
        t.Field("DoorBtn", &RayCastForDors::DoorBtn)
            .Field("PickAbleObjectBtn", &RayCastForDors::PickAbleObjectBtn)
            .Field("Range", &RayCastForDors::Range)
            .Field("TextObjPickable", &RayCastForDors::TextObjPickable)
            .Field("MainCam", &RayCastForDors::MainCam)
            .Op("DoorFunctionBtn", &RayCastForDors::DoorFunctionBtn)
            .Op("DoorFucntionBool", &RayCastForDors::DoorFucntionBool)
            .Op("ObjectPickupBtn", &RayCastForDors::ObjectPickupBtn);
    }

private:
    eng::GameObject* Prompt() const;
    void HidePick();
};

}  // namespace game
