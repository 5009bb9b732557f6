#pragma once
// ObjectManager: the registry of what the player carries. A fixed number of slots (the length of
// ObjectPickable, filled with empty entries by the scene), each shown by an inventory button with
// the object's picture. Objects, pictures and the level's desired object are tied together by
// equal names: the object's name, the sprite's name (file name without folders and extension)
// and NamesOfObjectPicable[Level - 1].
//
// Designer fields:
//   InventoryClass            designer notes; nothing reads them
//   ObjectPickable            the slots (object or empty); a destroyed object reads as empty
//   NameObjectPickable        name last stored in each slot; written on store, never cleared
//   SpritesOfObjectPickable   pictures of every pickable (sprite paths under assets/)
//   PickupBtns                each slot's inventory button (a Button and an Image)
//   Images                    objects switched on by AddInfoInInventryImagesClass
//   InstructionForObjectIfNotPickable  label of the instruction box (its parent is the box)
//   NamesOfObjectPicable      desired object's name per level (index Level - 1)
//   actionButton              shown when the desired object is found among the carried ones
//   NameObj, ObjectToFindName designer notes; nothing reads them
// Run-time: ButtonToStoreActionObj (the desired object's slot button), ISobjhave (the desired
// object was recognised as carried; cleared when it is dropped).
//
// Timed sequence DelayInshowingTextIfNotPickable (scaled time): 0.5 s, then "Find the desired
// Object" for 3 s while the object is not recognised, then "Press the button to perform action"
// for 2 s once it is. A check may start several copies at once; they show the same box. Once the
// prank is done (ButtonIntractiveFalseIfActionPerform, or the run message's HideInstruction) the
// messages end and the box goes: the instruction they give is done.
// Timed sequence DelayInshowingTextIfFull (scaled time): "Inventory full" for 2 s in the same box,
// when an object could not be stored because every slot is taken.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/interaction/inventry_system.h"

#include "engine/ui/text.h"

namespace game {

class RegistrySlotWatch;

class ObjectManager : public eng::Component {
public:
    static constexpr const char* kFullText = "Inventory full";

    std::vector<InventrySystem> InventoryClass;
    std::vector<eng::GameObject*> ObjectPickable;
    std::vector<std::string> NameObjectPickable;
    std::vector<std::string> SpritesOfObjectPickable;
    std::vector<eng::GameObject*> PickupBtns;
    static ObjectManager* _instance;
    std::string NameObj;
    std::vector<eng::GameObject*> Images;
    eng::GameObject* ButtonToStoreActionObj = nullptr;
    std::string ObjectToFindName;
    eng::ui::Text* InstructionForObjectIfNotPickable = nullptr;
    std::vector<std::string> NamesOfObjectPicable;
    eng::GameObject* actionButton = nullptr;
    bool ISobjhave = false;

    ~ObjectManager() override;
    void Awake() override;
    void OnDestroy() override;

    // Stores `obj` in the first empty slot, then refreshes the slot pictures. Returns whether
    // `obj` is in the registry now: an object already stored is not stored twice (true), and with
    // every slot taken nothing is stored (false: the caller leaves the object in the world, and
    // "Inventory full" is shown).
    bool AddObjectInList(eng::GameObject* obj, const std::string& name);
    // Whether `obj` is in one of the slots.
    bool Holds(const eng::GameObject* obj) const;
    // For every filled slot and every sprite of the same name (the last one wins): the slot's
    // button gets the picture and becomes interactable. Empty slots' buttons are left alone.
    void ObjectImagesToShowInInvenory();
    // The action place's check (levels 2 to 10).
    void ChkIfDesireObjectIsCollectedOrNot();
    // Inventory button `i`: puts the object back into the world, detached and active, resting on
    // the floor just ahead of the player who carried it (a ray down through the physics world
    // finds that floor, also on an upper storey; a wall closer than that keeps it on the player's
    // side); the button stays pictured but turns non-interactable; the slot empties. An empty or
    // unknown slot does nothing.
    void DropPickAbleObjBtn(int i);
    // Where a dropped object comes to rest (see DropPickAbleObjBtn); its pivot's world position.
    eng::Vec3 DropPoint(const eng::GameObject& obj) const;
    // After the prank: the desired object's slot button turns non-interactable, and the
    // instruction box's messages end.
    void ButtonIntractiveFalseIfActionPerform();
    // Ends the instruction box's messages and hides the box.
    void HideInstruction();
    void AddInfoInInventryImagesClass();
    void FunctionForPickableToThrowBtn() {}
    void UseObjPickable() {}
    void InstructionChangeFunction() {}
    void ShowAddListObject() {}

    // The slot's object, or nullptr when empty (also for an index out of range).
    eng::GameObject* SlotObject(int i) const;
    // Called when a stored object is deleted: every slot holding it becomes empty.
    void ForgetWatch(RegistrySlotWatch& w);

    static void Reflect(eng::TypeBuilder<ObjectManager>& t) {
        t.Field("InventoryClass", &ObjectManager::InventoryClass)
            .Field("ObjectPickable", &ObjectManager::ObjectPickable)
            .Field("NameObjectPickable", &ObjectManager::NameObjectPickable)
            .Field("SpritesOfObjectPickable", &ObjectManager::SpritesOfObjectPickable)
            .Field("PickupBtns", &ObjectManager::PickupBtns)
            .Field("NameObj", &ObjectManager::NameObj)
            .Field("Images", &ObjectManager::Images)
            .Field("ObjectToFindName", &ObjectManager::ObjectToFindName)
            .Field("InstructionForObjectIfNotPickable", &ObjectManager::InstructionForObjectIfNotPickable)
            .Field("NamesOfObjectPicable", &ObjectManager::NamesOfObjectPicable)
            .Field("actionButton", &ObjectManager::actionButton)
            .Field("ISobjhave", &ObjectManager::ISobjhave)
            .Op("ObjectImagesToShowInInvenory", &ObjectManager::ObjectImagesToShowInInvenory)
            .Op("ChkIfDesireObjectIsCollectedOrNot", &ObjectManager::ChkIfDesireObjectIsCollectedOrNot)
            .Op("ButtonIntractiveFalseIfActionPerform", &ObjectManager::ButtonIntractiveFalseIfActionPerform)
            .Op("AddInfoInInventryImagesClass", &ObjectManager::AddInfoInInventryImagesClass)
            .Op("FunctionForPickableToThrowBtn", &ObjectManager::FunctionForPickableToThrowBtn)
            .Op("UseObjPickable", &ObjectManager::UseObjPickable)
            .Op("InstructionChangeFunction", &ObjectManager::InstructionChangeFunction)
            .Op("ShowAddListObject", &ObjectManager::ShowAddListObject);
    }

private:
    eng::Sequence DelayInshowingTextIfNotPickable();
    eng::Sequence DelayInshowingTextIfFull();
    void StartMessage();
    eng::GameObject* InstructionBox() const;
    // The level's desired object's name; false when the level has no entry.
    bool DesiredName(std::string& out) const;
    void SetButton(size_t slot, const std::string* sprite, std::optional<bool> interactable);
    void Unwatch();
    std::vector<RegistrySlotWatch*> watches_;  // on every object ever stored, until deleted
};

}  // namespace game
