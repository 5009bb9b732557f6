/*
 * Lays out inventory entries by cloning templates at a running cursor, and switches between the
 * two panels. AddSlot and AddBtn each place the copy at their own cursor and then advance it, so
 * call order decides the layout.
 */
#include "game/interaction/inventory.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace game {

Inventory* Inventory::Instance = nullptr;

Inventory::~Inventory() {
    // A later Awake may have put another inventory here, and that one must stay registered.
    if (Instance == this) Instance = nullptr;
}

void Inventory::Awake() {
    Instance = this;
}

eng::GameObject* Inventory::AddSlot(const std::string& facImg) {
    // Returning before anything is cloned leaves the cursor alone, so a failed call leaves no gap
    // in the layout.
    if (!newIm || !InventoryParent) return nullptr;
    eng::GameObject& copy = world().Instantiate(newIm->gameObject(), &InventoryParent->gameObject());
    // From x 125 the second slot lands on 348, which still fits; the third would be at 571 and so
    // wraps to 125, 214 lower. The negated test also sends a NaN to a new row.
    if (!(PrevX <= kRowLimit)) {
        PrevX = kRowStartX;
        PrevY -= kRowStep;
    }
    auto* rt = copy.GetComponent<eng::ui::RectTransform>();
    if (!rt) rt = &copy.AddComponent<eng::ui::RectTransform>();
    rt->anchoredPosition = {PrevX, PrevY};
    if (auto* img = copy.GetComponent<eng::ui::Image>()) img->sprite = facImg;
    PrevX += kSlotStep;
    return &copy;
}

eng::GameObject* Inventory::AddBtn() {
    if (!CreatureBtnTemplate || !InventoryBtnParent) return nullptr;
    eng::GameObject& copy = world().Instantiate(*CreatureBtnTemplate, &InventoryBtnParent->gameObject());
    auto* rt = copy.GetComponent<eng::ui::RectTransform>();
    if (!rt) rt = &copy.AddComponent<eng::ui::RectTransform>();
    rt->anchoredPosition = {PrevBtnX, PrevBtnY};
    PrevBtnY -= kButtonStep;
    CreatureBtn.push_back(&copy);
    return &copy;
}

void Inventory::ShowInventory() {
    if (InventoryBox) InventoryBox->SetActive(true);
    // Calls the plain close rather than a Show method, since the two Show methods calling each
    // other would never end.
    closeDroneInventory();
}

void Inventory::closeInventory() {
    if (InventoryBox) InventoryBox->SetActive(false);
}

void Inventory::ShowDroneInventory() {
    if (DroneInventoryBox) DroneInventoryBox->SetActive(true);
    closeInventory();
}

void Inventory::closeDroneInventory() {
    if (DroneInventoryBox) DroneInventoryBox->SetActive(false);
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::Inventory, "Inventory");
