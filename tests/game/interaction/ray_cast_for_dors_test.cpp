#include "game/interaction/ray_cast_for_dors.h"

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/interaction/interactive_object.h"
#include "game/interaction/object_manager.h"
#include "interaction_world.h"

namespace {

using interactiontest::InteractionWorld;

// The viewpoint at the origin; ahead (+z, 3 m): a door "Door" ("Doors") whose back collider
// "DoorBack" ("B") sits 3 m to its right; a pickable "Saw" 3 m to the left; a plain wall behind.
struct LookAtScene : InteractionWorld {
    eng::GameObject& door = Box("Door", {0.f, 0.f, 3.f}, {1.f, 2.f, 0.1f}, "Doors");
    eng::GameObject& back = Box("DoorBack", {3.f, 0.f, 3.f}, {1.f, 2.f, 0.1f}, "B", &door);
    eng::GameObject& saw = Box("Saw", {-3.f, 0.f, 3.f}, {0.5f, 0.5f, 0.5f}, "PickAble");
    eng::GameObject& wall = Box("Wall", {0.f, 0.f, -3.f}, {4.f, 4.f, 0.1f});
    eng::GameObject& eye = Object("Eye");
    eng::GameObject& cam = Object("Camera");
    eng::GameObject& doorBtn = Object("DoorBtn");
    eng::GameObject& pickBtn = Object("PickBtn");
    eng::ui::Text& prompt = Label("PickText");
    game::InteractiveObject& io = door.AddComponent<game::InteractiveObject>();
    game::ObjectManager& registry = Object("Registry").AddComponent<game::ObjectManager>();
    game::RayCastForDors& ray = eye.AddComponent<game::RayCastForDors>();

    LookAtScene() {
        io.openPosition = {1.f, 0.f, 3.f};
        io.openPosition2 = {-1.f, 0.f, 3.f};
        io.closedPosition = {0.f, 0.f, 3.f};
        io.animationTime = 0.2f;
        cam.transform().SetPosition({0.f, 2.f, -1.f});
        ray.DoorBtn = &doorBtn;
        ray.PickAbleObjectBtn = &pickBtn;
        ray.Range = 10.f;
        ray.TextObjPickable = &prompt;
        ray.MainCam = &cam;
        registry.ObjectPickable.assign(3, nullptr);
        registry.NameObjectPickable.assign(3, "");
        doorBtn.SetActive(false);
        pickBtn.SetActive(false);
        PromptBox().SetActive(false);
        LookUp();
    }
    eng::GameObject& PromptBox() { return *prompt.gameObject().parent(); }
    void LookAt(const eng::GameObject& o) { LookAt(o.transform().position()); }
    void LookAt(const eng::Vec3& p) {
        eye.transform().LookAt(p);
        world.StepFrames(1, interactiontest::kDt);
    }
    void LookUp() { LookAt(eng::Vec3(0.f, 50.f, 0.1f)); }
};

TEST(RayCastForDors, PickableShowsPromptAndButtonAndAMissHidesEverything) {
    LookAtScene s;
    s.LookAt(s.saw);
    EXPECT_EQ(s.ray.ObjTostore, &s.saw);
    EXPECT_TRUE(s.pickBtn.activeSelf());
    EXPECT_FALSE(s.doorBtn.activeSelf());
    ASSERT_TRUE(s.PromptBox().activeSelf());
    EXPECT_EQ(s.prompt.text, "Pick the Saw");
    const eng::Vec3 toCam =
        glm::normalize(s.cam.transform().position() - s.PromptBox().transform().position());
    EXPECT_GT(glm::dot(s.PromptBox().transform().forward(), toCam), 0.999f);

    s.LookUp();
    EXPECT_EQ(s.ray.ObjTostore, nullptr);
    EXPECT_FALSE(s.pickBtn.activeSelf());
    EXPECT_FALSE(s.doorBtn.activeSelf());
    EXPECT_FALSE(s.PromptBox().activeSelf());
}

TEST(RayCastForDors, UntaggedHitKeepsThePreviousTargetAndAPickStoresIt) {
    LookAtScene s;
    s.LookAt(s.saw);
    s.LookAt(s.wall);
    EXPECT_EQ(s.ray.ObjTostore, &s.saw);
    EXPECT_TRUE(s.pickBtn.activeSelf());
    EXPECT_TRUE(s.PromptBox().activeSelf());

    const eng::Vec3 offset = s.saw.transform().position() - s.eye.transform().position();
    s.ray.ObjectPickupBtn();
    EXPECT_EQ(s.registry.SlotObject(0), &s.saw);
    EXPECT_EQ(s.registry.NameObjectPickable[0], "Saw");
    EXPECT_EQ(s.saw.parent(), &s.eye);
    EXPECT_FALSE(s.saw.activeSelf());
    EXPECT_LT(eng::Distance(s.saw.transform().position() - s.eye.transform().position(), offset), 1e-4f);
    // The button and prompt go with the object; a second press stores nothing more.
    EXPECT_FALSE(s.pickBtn.activeSelf());
    EXPECT_FALSE(s.PromptBox().activeSelf());
    s.world.StepFrames(1, interactiontest::kDt);
    EXPECT_FALSE(s.pickBtn.activeSelf());
    for (int i = 0; i < 5; ++i) s.ray.ObjectPickupBtn();
    EXPECT_EQ(s.registry.SlotObject(1), nullptr);
    EXPECT_EQ(s.registry.SlotObject(2), nullptr);
    EXPECT_EQ(s.saw.parent(), &s.eye);
}

// Turning from a pickable straight onto a door: the pick button and prompt go, and the pick
// handler (still bound, pressed anyway) never takes the door into the registry.
TEST(RayCastForDors, PickableThenDoorShowsOnlyTheDoorButton) {
    LookAtScene s;
    s.LookAt(s.saw);
    s.LookAt(s.door);
    EXPECT_EQ(s.ray.ObjTostore, &s.door);
    EXPECT_TRUE(s.doorBtn.activeSelf());
    EXPECT_FALSE(s.pickBtn.activeSelf());
    EXPECT_FALSE(s.PromptBox().activeSelf());
    s.ray.ObjectPickupBtn();
    EXPECT_EQ(s.registry.SlotObject(0), nullptr);
    EXPECT_TRUE(s.door.activeSelf());
    EXPECT_EQ(s.door.parent(), nullptr);
    // And back: the pickable in view hides the door button.
    s.LookAt(s.saw);
    EXPECT_FALSE(s.doorBtn.activeSelf());
    EXPECT_TRUE(s.pickBtn.activeSelf());
}

// With every slot taken, a pickable picked with the button stays in the world.
TEST(RayCastForDors, AFullRegistryLeavesThePickableInTheWorld) {
    LookAtScene s;
    for (int i = 0; i < 3; ++i) s.registry.AddObjectInList(&s.Object("Held" + std::to_string(i)), "Held");
    s.LookAt(s.saw);
    s.ray.ObjectPickupBtn();
    EXPECT_TRUE(s.saw.activeSelf());
    EXPECT_EQ(s.saw.parent(), nullptr);
    EXPECT_FALSE(s.registry.Holds(&s.saw));
}

TEST(RayCastForDors, BackColliderTargetsTheDoorAndChoosesTheSecondPose) {
    LookAtScene s;
    s.LookAt(s.back);
    EXPECT_EQ(s.ray.ObjTostore, &s.door);
    EXPECT_TRUE(s.io.PositionChoice);
    s.LookAt(s.door);
    EXPECT_FALSE(s.io.PositionChoice);
    s.LookAt(s.back);
    s.ray.DoorFunctionBtn();
    EXPECT_FALSE(s.doorBtn.activeSelf());
    EXPECT_TRUE(s.io.isOpen);
    EXPECT_FALSE(s.io.PositionChoice);
    s.Run(0.5);
    EXPECT_EQ(s.door.transform().localPosition(), eng::Vec3(-1.f, 0.f, 3.f));
    // Still looking at it (the back collider moved with the door): the button comes back.
    s.LookAt(s.back);
    EXPECT_TRUE(s.doorBtn.activeSelf());
}

TEST(RayCastForDors, DoorButtonTogglesTheFrontDoorWithBothHandlers) {
    LookAtScene s;
    s.LookAt(s.door);
    s.ray.DoorFunctionBtn();
    s.Run(0.5);
    EXPECT_EQ(s.door.transform().localPosition(), eng::Vec3(1.f, 0.f, 3.f));
    s.LookAt(eng::Vec3(0.6f, 0.f, 3.f));
    ASSERT_EQ(s.ray.ObjTostore, &s.door);
    s.ray.DoorFucntionBool();
    s.Run(0.5);
    EXPECT_EQ(s.door.transform().localPosition(), eng::Vec3(0.f, 0.f, 3.f));
    EXPECT_FALSE(s.io.isOpen);
}

}  // namespace
