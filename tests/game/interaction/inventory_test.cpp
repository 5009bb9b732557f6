/*
 * Checks the inventory's layout arithmetic and the switching between its two panels. The fixture
 * wires an inventory to its boxes, parents and templates. The layout tests then set the running
 * start position (PrevX/PrevY for slots, PrevBtnX/PrevBtnY for buttons), add items and read back
 * where each one landed. That position carries over from one add to the next, so the order of the
 * adds is part of the expected result.
 */
#include "game/interaction/inventory.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "interaction_world.h"

namespace {

using interactiontest::InteractionWorld;

struct InventoryScene : InteractionWorld {
    game::Inventory& inv = Object("Inventory").AddComponent<game::Inventory>();
    eng::GameObject& box = Object("InventoryBox");
    eng::GameObject& drone = Object("DroneBox");
    // Members initialise in declaration order, so box has to stay above slots and column, which
    // take its address as their parent.
    eng::GameObject& slots = Object("Slots", &box);
    eng::GameObject& column = Object("Column", &box);
    eng::GameObject& slotTemplate = Object("SlotTemplate");
    eng::GameObject& btnTemplate = Object("BtnTemplate");
    InventoryScene() {
        inv.InventoryBox = &box;
        inv.DroneInventoryBox = &drone;
        inv.InventoryParent = &slots.AddComponent<eng::ui::RectTransform>();
        inv.InventoryBtnParent = &column.AddComponent<eng::ui::RectTransform>();
        slotTemplate.AddComponent<eng::ui::RectTransform>();
        inv.newIm = &slotTemplate.AddComponent<eng::ui::Image>();
        btnTemplate.AddComponent<eng::ui::RectTransform>();
        inv.CreatureBtnTemplate = &btnTemplate;
    }
    static eng::Vec2 At(eng::GameObject* o) {
        return o->GetComponent<eng::ui::RectTransform>()->anchoredPosition;
    }
};

TEST(Inventory, SlotsFillRowsOfTwoAndButtonsAColumn) {
    InventoryScene s;
    EXPECT_EQ(game::Inventory::Instance, &s.inv);
    s.inv.PrevX = 125.f;
    s.inv.PrevY = 50.f;
    eng::GameObject* a = s.inv.AddSlot("pictures/Saw.png");
    eng::GameObject* b = s.inv.AddSlot("pictures/Glue.png");
    eng::GameObject* c = s.inv.AddSlot("pictures/Bucket.png");
    EXPECT_EQ(InventoryScene::At(a), eng::Vec2(125.f, 50.f));
    EXPECT_EQ(InventoryScene::At(b), eng::Vec2(348.f, 50.f));
    // The second slot sits 223 to the right of the first (125 + 223 = 348). The third wraps: x
    // returns to 125 and y drops by 214, from 50 to -164.
    EXPECT_EQ(InventoryScene::At(c), eng::Vec2(125.f, 50.f - 214.f));
    EXPECT_EQ(c->parent(), &s.slots);
    EXPECT_EQ(c->GetComponent<eng::ui::Image>()->sprite, "pictures/Bucket.png");

    s.inv.PrevBtnX = 10.f;
    s.inv.PrevBtnY = 400.f;
    for (int i = 0; i < 3; ++i) s.inv.AddBtn();
    ASSERT_EQ(s.inv.CreatureBtn.size(), 3u);
    EXPECT_EQ(InventoryScene::At(s.inv.CreatureBtn[0]), eng::Vec2(10.f, 400.f));
    // Two steps down from the first button make 478 together, while x stays at 10.
    EXPECT_EQ(InventoryScene::At(s.inv.CreatureBtn[2]), eng::Vec2(10.f, 400.f - 478.f));
    EXPECT_EQ(s.inv.CreatureBtn[1]->parent(), &s.column);
}

TEST(Inventory, AStartBeyondTheRowLimitOrNotANumberStartsANewRow) {
    // NaN compares false with every number, so a plain "greater than the limit" test would let it
    // through into the positions. It has to end in a new row just as 400 does.
    for (float start : {400.f, std::nanf("")}) {
        InventoryScene s;
        s.inv.PrevX = start;
        s.inv.PrevY = 0.f;
        EXPECT_EQ(InventoryScene::At(s.inv.AddSlot("pictures/Saw.png")), eng::Vec2(125.f, -214.f));
    }
}

TEST(Inventory, PanelsExcludeEachOther) {
    InventoryScene s;
    s.inv.ShowDroneInventory();
    EXPECT_TRUE(s.drone.activeSelf());
    EXPECT_FALSE(s.box.activeSelf());
    s.inv.ShowInventory();
    EXPECT_TRUE(s.box.activeSelf());
    EXPECT_FALSE(s.drone.activeSelf());
    // Shown by hand so that both panels are active: closing must hide only the inventory box and
    // leave the drone's alone.
    s.drone.SetActive(true);
    s.inv.closeInventory();
    EXPECT_FALSE(s.box.activeSelf());
    EXPECT_TRUE(s.drone.activeSelf());
}

}  // namespace
