// The level scene end to end, headless: the player walks into the garage, opens the laundry door,
// picks the level's object from the bench, sees its picture in the inventory and drops it again.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/interaction/interactive_object.h"
#include "game/interaction/object_manager.h"
#include "game/interaction/player_controller.h"
#include "tests/game/level/level_world.h"

namespace {

struct Walker {
    leveltest::LevelWorld& lw;
    game::PlayerController& pc;
    eng::GameObject& player;
    // Walks (through the input layer) until the player stands within 5 cm of `to` (floor
    // point); false after `limit` seconds.
    bool WalkTo(eng::Vec3 to, double limit = 15.0) {
        const double end = lw.Now() + limit;
        while (lw.Now() < end) {
            eng::Vec3 d = to - player.transform().position();
            d.y = 0.f;
            if (glm::length(d) < 0.05f) {
                lw.input.SetMove({0.f, 0.f});
                return true;
            }
            pc.SetYaw(glm::degrees(std::atan2(d.x, d.z)));
            lw.input.SetMove({0.f, std::min(1.f, glm::length(d) * 4.f)});
            lw.world.Frame(leveltest::LevelWorld::kFrame);
        }
        lw.input.SetMove({0.f, 0.f});
        return false;
    }
    void Use() {
        lw.input.Press(eng::input::kUse);
        lw.Run(0.05);
    }
    // From the living room, opens the door to the garage with the door button.
    bool OpenGarageDoor() {
        if (!WalkTo({10.f, 0.f, 3.5f})) return false;
        pc.FaceTowards({11.f, 1.2f, 3.5f});
        lw.Run(0.05);
        if (!lw.Active("Canvas/GamePlay/DoorButton")) return false;
        Use();
        lw.Run(1.0);
        return true;
    }
};

TEST(LevelSceneInteraction, OpenTheDoorPickTheSawSeeItInTheInventoryAndDropIt) {
    leveltest::LevelWorld lw({.level = 3});
    ASSERT_TRUE(lw.loaded()) << lw.error();
    ASSERT_TRUE(lw.RunToPlay());  // the intro is over, the briefing read
    auto* pc = lw.Get<game::PlayerController>("Player");
    auto* door = lw.Get<game::InteractiveObject>("House/Garage/Door");
    auto* registry = game::ObjectManager::_instance;
    ASSERT_TRUE(pc && door && registry);
    ASSERT_TRUE(lw.Active("Player"));
    Walker w{lw, *pc, *lw.At("Player")};

    // From the hall through the living room into the garage (its door opened), round the bench.
    ASSERT_TRUE(w.WalkTo({3.5f, 0.f, 3.0f}));
    ASSERT_TRUE(w.OpenGarageDoor());
    for (const eng::Vec3& p :
         {eng::Vec3(11.5f, 0.f, 3.5f), eng::Vec3(12.95f, 0.f, 3.5f), eng::Vec3(12.95f, 0.f, 6.3f)})
        ASSERT_TRUE(w.WalkTo(p)) << p.x << ", " << p.z;
    pc->FaceTowards({12.f, 1.4f, 7.f});
    lw.Run(0.05);
    ASSERT_TRUE(lw.Active("Canvas/GamePlay/DoorButton"));
    w.Use();
    lw.Run(1.0);
    EXPECT_TRUE(door->isOpen);
    EXPECT_GT(std::abs(glm::dot(lw.At("House/Garage/Door")->transform().localRotation(),
                                eng::EulerDegrees({0.f, -100.f, 0.f}))),
              0.9999f);

    eng::GameObject* saw = lw.At("Levels/Level3/Saw");
    ASSERT_TRUE(saw && saw->activeInHierarchy());
    // Beside the bench, just outside the saw's pick-up volume: picked with the button.
    ASSERT_TRUE(w.WalkTo({12.95f, 0.f, 5.8f}));
    pc->FaceTowards(saw->transform().position());
    lw.Run(0.05);
    ASSERT_TRUE(lw.Active("Canvas/GamePlay/PickButton"));
    EXPECT_EQ(lw.Get<eng::ui::Text>("Canvas/GamePlay/PickPrompt/Text")->text, "Pick the Saw");
    w.Use();
    EXPECT_EQ(registry->SlotObject(0), saw);
    EXPECT_FALSE(saw->activeSelf());
    auto* slot = lw.At("Canvas/GamePlay/Inventory/Slot0");
    EXPECT_EQ(slot->GetComponent<eng::ui::Image>()->sprite, "pictures/Saw.png");
    ASSERT_TRUE(slot->GetComponent<eng::ui::Button>()->IsInteractable());

    ASSERT_TRUE(w.WalkTo({12.95f, 0.f, 3.5f}));
    EXPECT_TRUE(slot->GetComponent<eng::ui::Button>()->Click());
    EXPECT_EQ(registry->SlotObject(0), nullptr);
    EXPECT_TRUE(saw->activeInHierarchy());
    EXPECT_EQ(saw->parent(), nullptr);
    // On the garage floor just ahead of the player, not in mid-air at height 0.5.
    EXPECT_NEAR(saw->transform().position().y, 0.05f, 0.02f);
    const eng::Vec3 ahead = saw->transform().position() - lw.At("Player")->transform().position();
    EXPECT_LT(glm::length(eng::Vec3(ahead.x, 0.f, ahead.z)), 1.f);
    EXPECT_FALSE(slot->GetComponent<eng::ui::Button>()->IsInteractable());
}

TEST(LevelSceneInteraction, CarryTheSawToTheActionPlaceAndSetTheTrap) {
    leveltest::LevelWorld lw({.level = 3});
    ASSERT_TRUE(lw.loaded()) << lw.error();
    ASSERT_TRUE(lw.RunToPlay());
    auto* pc = lw.Get<game::PlayerController>("Player");
    ASSERT_TRUE(pc);
    Walker w{lw, *pc, *lw.At("Player")};
    eng::GameObject* saw = lw.At("Levels/Level3/Saw");
    // Into the garage (its door opened), beside the bench.
    ASSERT_TRUE(w.WalkTo({3.5f, 0.f, 3.0f}));
    ASSERT_TRUE(w.OpenGarageDoor());
    for (const eng::Vec3& p :
         {eng::Vec3(11.5f, 0.f, 3.5f), eng::Vec3(12.95f, 0.f, 3.5f), eng::Vec3(12.95f, 0.f, 5.8f)})
        ASSERT_TRUE(w.WalkTo(p)) << p.x << ", " << p.z;
    pc->FaceTowards(saw->transform().position());
    lw.Run(0.05);
    w.Use();
    ASSERT_EQ(game::ObjectManager::_instance->SlotObject(0), saw);

    EXPECT_FALSE(lw.Active("Canvas/GamePlay/ActionButton"));
    // Back through the living room and the hall (the dining-room door opened) to the dining
    // chair's action place.
    for (const eng::Vec3& p : {eng::Vec3(12.95f, 0.f, 3.5f), eng::Vec3(11.5f, 0.f, 3.5f),
                               eng::Vec3(3.5f, 0.f, 3.0f), eng::Vec3(2.6f, 0.f, 4.5f)})
        ASSERT_TRUE(w.WalkTo(p)) << p.x << ", " << p.z;
    pc->FaceTowards({2.6f, 1.2f, 6.f});
    lw.Run(0.05);
    ASSERT_TRUE(lw.Active("Canvas/GamePlay/DoorButton"));
    w.Use();
    lw.Run(1.0);
    ASSERT_TRUE(w.WalkTo({2.6f, 0.f, 6.5f}));
    ASSERT_TRUE(w.WalkTo({2.f, 0.f, 7.4f}));
    lw.Run(0.1);
    ASSERT_TRUE(lw.Active("Canvas/GamePlay/ActionButton"));
    EXPECT_TRUE(lw.Get<eng::ui::Button>("Canvas/GamePlay/ActionButton")->Click());
    EXPECT_FALSE(lw.Active("Levels/Level3/Chair"));
    EXPECT_TRUE(lw.Active("Levels/Level3/SawnChair"));
    EXPECT_TRUE(lw.Active("Canvas/GamePlay/RunBox"));
    EXPECT_EQ(lw.Get<eng::ui::Text>("Canvas/GamePlay/RunBox/Text")->text, "Run before you catch by theif");
    EXPECT_FALSE(lw.Get<eng::ui::Button>("Canvas/GamePlay/Inventory/Slot0")->IsInteractable());
    ASSERT_TRUE(w.WalkTo({2.6f, 0.f, 5.0f}));  // leaving hides the button
    lw.Run(0.1);
    EXPECT_FALSE(lw.Active("Canvas/GamePlay/ActionButton"));
}

}  // namespace
