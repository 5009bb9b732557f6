#include "game/interaction/ray_cast_for_dors.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/text.h"
#include "game/interaction/interactive_object.h"
#include "game/interaction/object_manager.h"
#include "game/interaction/player_controller.h"

namespace game {

namespace {
void ChoosePose(eng::GameObject* door, bool back) {
    if (!door) return;
    if (auto* io = door->GetComponent<InteractiveObject>()) io->PositionChoice = back;
}
}  // namespace

eng::GameObject* RayCastForDors::Prompt() const {
    return TextObjPickable ? TextObjPickable->gameObject().parent() : nullptr;
}

void RayCastForDors::Update() {
    const eng::Vec3 origin = transform().position();
    const eng::Vec3 dir = transform().forward();
    auto* physics = world().services().Get<eng::PhysicsWorld>();
    RaycastHit = eng::RaycastHit{};
    if (!physics || !physics->Raycast(origin, dir, Range, RaycastHit)) {
        eng::SetActive(Prompt(), false);
        ObjTostore = nullptr;
        eng::SetActive(DoorBtn, false);
        eng::SetActive(PickAbleObjectBtn, false);
        return;
    }
    eng::GameObject* hit = RaycastHit.gameObject;
    const std::string& tag = hit->tag();
    // Each button shows only while its kind of target is the one in view: turning from a
    // pickable straight onto a door hides the pick button (it would take the door), and back.
    if (tag == "Doors") {
        HidePick();
        eng::SetActive(DoorBtn, true);
        ObjTostore = hit;
        ChoosePose(hit, false);
    }
    if (tag == "B") {
        HidePick();
        eng::SetActive(DoorBtn, true);
        ObjTostore = hit->parent();
        ChoosePose(ObjTostore, true);
    }
    if (tag == "PickAble") {
        eng::SetActive(DoorBtn, false);
        ObjTostore = hit;
        eng::GameObject* prompt = Prompt();
        eng::SetActive(prompt, true);
        if (TextObjPickable) TextObjPickable->text = "Pick the " + hit->name();
        eng::SetActive(PickAbleObjectBtn, true);
        if (prompt && MainCam) prompt->transform().LookAt(MainCam->transform().position(), eng::kUp);
    }
}

void RayCastForDors::DoorFunctionBtn() {
    if (ObjTostore) {
        if (auto* door = ObjTostore->GetComponent<InteractiveObject>())
            door->PerformAction();
        else
            eng::log::Warn("door button: {} is no door", ObjTostore->Path());
    }
    eng::SetActive(DoorBtn, false);
}

void RayCastForDors::DoorFucntionBool() {
    DoorFunctionBtn();
}

void RayCastForDors::HidePick() {
    eng::SetActive(Prompt(), false);
    eng::SetActive(PickAbleObjectBtn, false);
}

void RayCastForDors::ObjectPickupBtn() {
    eng::GameObject* obj = ObjTostore;
    // Only a pickable in the world is taken: never a door, never an object already carried.
    if (!obj || !obj->CompareTag("PickAble") || !obj->activeInHierarchy()) return;
    if (ObjectManager::_instance && !ObjectManager::_instance->AddObjectInList(obj, obj->name()))
        return;  // every slot taken: the object stays where it is
    obj->SetParent(&gameObject(), true);
    obj->SetActive(false);
    if (auto* pc = gameObject().GetComponentInParent<PlayerController>()) pc->Picked();
    // The object is gone from view: so are its button and prompt, until the next pickable.
    ObjTostore = nullptr;
    HidePick();
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::RayCastForDors, "RayCastForDors");
