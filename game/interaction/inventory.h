#pragma once
// Inventory: two mutually exclusive panels (the inventory box and the drone inventory box) and
// the layout of entries in them: picture slots in rows of two, buttons in one column. It works
// apart from the object registry (ObjectManager). Positions are anchored positions in the
// containers' own units; nothing resets them or removes entries for the life of the scene.
//
// Designer fields:
//   PrevX, PrevY        where the next picture slot goes; a slot whose x would exceed 348 (or is
//                       not a number) starts a new row at x 125, 214 lower; slots step 223
//   PrevBtnX, PrevBtnY  where the next button goes; buttons step 239 down, never wrapping
//   InventoryBox, DroneInventoryBox   the panels
//   newIm               template of a picture slot (an Image)
//   InventoryParent, InventoryBtnParent  containers receiving slots and buttons
//   CreatureBtnTemplate template of a button
//   CaptureCreature     designer list; nothing reads it
// Run-time: CreatureBtn (the buttons created so far, in order).
#include <string>
#include <vector>

#include "engine/core/component.h"

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace game {

class Inventory : public eng::Component {
public:
    static constexpr float kRowLimit = 348.f;
    static constexpr float kRowStartX = 125.f;
    static constexpr float kRowStep = 214.f;
    static constexpr float kSlotStep = 223.f;
    static constexpr float kButtonStep = 239.f;

    float PrevX = 125.f;
    float PrevY = 0.f;
    float PrevBtnX = 0.f;
    float PrevBtnY = 0.f;
    eng::GameObject* InventoryBox = nullptr;
    eng::GameObject* DroneInventoryBox = nullptr;
    eng::ui::Image* newIm = nullptr;
    eng::ui::RectTransform* InventoryParent = nullptr;
    eng::ui::RectTransform* InventoryBtnParent = nullptr;
    std::vector<eng::GameObject*> CreatureBtn;
    std::vector<eng::GameObject*> CaptureCreature;
    eng::GameObject* CreatureBtnTemplate = nullptr;
    static Inventory* Instance;

    ~Inventory() override;
    void Awake() override;

    // A copy of newIm under InventoryParent showing `facImg` (a sprite path). Returns the copy,
    // or nullptr when the template or container is missing.
    eng::GameObject* AddSlot(const std::string& facImg);
    // A copy of CreatureBtnTemplate under InventoryBtnParent, appended to CreatureBtn.
    eng::GameObject* AddBtn();
    void ShowInventory();
    void closeInventory();
    void ShowDroneInventory();
    void closeDroneInventory();
    void AddBtnOp() { AddBtn(); }

    static void Reflect(eng::TypeBuilder<Inventory>& t) {
        t.Field("PrevX", &Inventory::PrevX)
            .Field("PrevY", &Inventory::PrevY)
            .Field("PrevBtnX", &Inventory::PrevBtnX)
            .Field("PrevBtnY", &Inventory::PrevBtnY)
            .Field("InventoryBox", &Inventory::InventoryBox)
            .Field("DroneInventoryBox", &Inventory::DroneInventoryBox)
            .Field("newIm", &Inventory::newIm)
            .Field("InventoryParent", &Inventory::InventoryParent)
            .Field("InventoryBtnParent", &Inventory::InventoryBtnParent)
            .Field("CaptureCreature", &Inventory::CaptureCreature)
            .Field("CreatureBtnTemplate", &Inventory::CreatureBtnTemplate)
            .Op("AddBtn", &Inventory::AddBtnOp)
            .Op("ShowInventory", &Inventory::ShowInventory)
            .Op("closeInventory", &Inventory::closeInventory)
            .Op("ShowDroneInventory", &Inventory::ShowDroneInventory)
            .Op("closeDroneInventory", &Inventory::closeDroneInventory);
    }
};

}  // namespace game
