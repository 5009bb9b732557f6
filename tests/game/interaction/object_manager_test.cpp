/*
 * Checks the registry of carried objects: storing into slots, the picture and button of each slot,
 * the check for the object a level wants, the timed messages and dropping. Tests fill slots
 * through AddObjectInList, call ChkIfDesireObjectIsCollectedOrNot as if an action place had been
 * entered, then advance the world's time to see which message is up. Slots fill from the lowest
 * empty one and the check walks them in the same order, so a gap matters. The last tests let the
 * player's body walk into trigger volumes instead of calling the registry directly.
 */
#include "game/interaction/object_manager.h"

#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/interaction/pick_able_object_script.h"
#include "game/interaction/pickup_slot_button.h"
#include "interaction_world.h"

namespace {

using interactiontest::InteractionWorld;

// Level 2 wants the Firecracker. Three slots with their buttons; pictures of three objects.
struct RegistryScene : InteractionWorld {
    game::ObjectManager& reg = Object("Registry").AddComponent<game::ObjectManager>();
    eng::ui::Text& text = Label("Instruction");
    eng::GameObject& action = Object("ActionBtn");
    eng::GameObject& carrier = Object("Carrier");

    // The order of the sprites is a parameter because it changes the outcome: with the wanted
    // object's picture first the check shows no message, with it later in the list the "Press the
    // button" message appears.
    explicit RegistryScene(std::vector<std::string> sprites = {"pictures/Firecracker.png", "pictures/Saw.png",
                                                               "pictures/Banana.png"}) {
        reg.ObjectPickable.assign(3, nullptr);
        reg.NameObjectPickable.assign(3, "");
        for (int i = 0; i < 3; ++i) reg.PickupBtns.push_back(&SlotButton("Slot" + std::to_string(i)));
        reg.SpritesOfObjectPickable = std::move(sprites);
        reg.NamesOfObjectPicable = {"", "Firecracker", "Saw"};
        reg.InstructionForObjectIfNotPickable = &text;
        reg.actionButton = &action;
        action.SetActive(false);
        MsgBox().SetActive(false);
        carrier.transform().SetPosition({2.f, 3.f, 4.f});
    }
    eng::GameObject& MsgBox() { return *text.gameObject().parent(); }
    // Makes an object that looks already picked up: a hidden child of the carrier, 1 m in front of
    // it. A drop lands 0.6 m ahead instead, so a drop that merely unparented the object would fail
    // the position checks.
    eng::GameObject& Carried(const std::string& name) {
        eng::GameObject& o = Object(name, &carrier);
        o.transform().SetLocalPosition({0.f, 0.f, 1.f});
        o.SetActive(false);
        return o;
    }
    eng::ui::Button& Btn(int i) { return *reg.PickupBtns[i]->GetComponent<eng::ui::Button>(); }
    std::string Pic(int i) { return reg.PickupBtns[i]->GetComponent<eng::ui::Image>()->sprite; }
    // The instruction box's text at `t` seconds after now, or "" while hidden.
    std::string ShownAfter(double t) {
        Run(t);
        return MsgBox().activeSelf() ? text.text : "";
    }
};

TEST(ObjectManager, FullRegistryStoresNothingMoreAndPicturesFollowNames) {
    RegistryScene s;
    eng::GameObject& saw = s.Carried("Saw");
    eng::GameObject& stone = s.Carried("Stone");  // no picture of that name
    eng::GameObject& banana = s.Carried("Banana");
    eng::GameObject& extra = s.Carried("Firecracker");
    s.reg.AddObjectInList(&saw, "Saw");
    s.reg.AddObjectInList(&stone, "Stone");
    s.reg.AddObjectInList(&banana, "Banana");
    s.reg.AddObjectInList(&extra, "Firecracker");
    EXPECT_EQ(s.reg.SlotObject(0), &saw);
    EXPECT_EQ(s.reg.SlotObject(1), &stone);
    EXPECT_EQ(s.reg.SlotObject(2), &banana);
    EXPECT_EQ(s.reg.NameObjectPickable, (std::vector<std::string>{"Saw", "Stone", "Banana"}));
    EXPECT_EQ(s.Pic(0), "pictures/Saw.png");
    EXPECT_TRUE(s.Btn(0).interactable);
    // Stone holds its slot although no sprite matches its name; the slot just has no picture and
    // its button cannot be pressed.
    EXPECT_EQ(s.Pic(1), "");
    EXPECT_FALSE(s.Btn(1).interactable);
    EXPECT_EQ(s.Pic(2), "pictures/Banana.png");
}

TEST(ObjectManager, NothingCarriedShowsFindTheDesiredObjectAfterHalfASecondForThreeSeconds) {
    RegistryScene s;
    s.reg.ChkIfDesireObjectIsCollectedOrNot();
    // The readings fall at 0.4, 0.6, 3.3 and 3.6 s, either side of a message that runs from 0.5 to
    // 3.5 s.
    EXPECT_EQ(s.ShownAfter(0.4), "");
    EXPECT_EQ(s.ShownAfter(0.2), "Find the desired Object");
    EXPECT_EQ(s.ShownAfter(2.7), "Find the desired Object");
    EXPECT_EQ(s.ShownAfter(0.3), "");
    EXPECT_FALSE(s.action.activeSelf());
}

TEST(ObjectManager, DesiredInSlotZeroWithItsPictureFirstShowsTheButtonAndNoMessage) {
    RegistryScene s;
    eng::GameObject& fc = s.Carried("Firecracker");
    s.reg.AddObjectInList(&fc, "Firecracker");
    s.reg.ChkIfDesireObjectIsCollectedOrNot();
    EXPECT_TRUE(s.action.activeSelf());
    EXPECT_TRUE(s.reg.ISobjhave);
    EXPECT_EQ(s.reg.ButtonToStoreActionObj, s.reg.PickupBtns[0]);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(s.ShownAfter(0.5), "") << i;
    // Re-entering after success: the button again, still no message.
    s.action.SetActive(false);
    s.reg.ChkIfDesireObjectIsCollectedOrNot();
    EXPECT_TRUE(s.action.activeSelf());
    EXPECT_EQ(s.ShownAfter(1.0), "");
}

TEST(ObjectManager, DesiredWithItsPictureNotFirstAlsoShowsPressTheButton) {
    RegistryScene s({"pictures/Saw.png", "pictures/Firecracker.png"});
    eng::GameObject& fc = s.Carried("Firecracker");
    s.reg.AddObjectInList(&fc, "Firecracker");
    s.reg.ChkIfDesireObjectIsCollectedOrNot();
    EXPECT_TRUE(s.action.activeSelf());
    // Readings at 0.4, 0.6, 2.3 and 2.6 s bracket a message that starts after half a second and
    // stays for two, one second less than the Find message.
    EXPECT_EQ(s.ShownAfter(0.4), "");
    EXPECT_EQ(s.ShownAfter(0.2), "Press the button to perform action");
    EXPECT_EQ(s.ShownAfter(1.7), "Press the button to perform action");
    EXPECT_EQ(s.ShownAfter(0.3), "");
}

TEST(ObjectManager, FindMessageGoesOnToPressWhenTheObjectIsRecognisedMeanwhile) {
    RegistryScene s;
    s.reg.ChkIfDesireObjectIsCollectedOrNot();
    EXPECT_EQ(s.ShownAfter(1.0), "Find the desired Object");
    eng::GameObject& fc = s.Carried("Firecracker");
    s.reg.AddObjectInList(&fc, "Firecracker");
    s.reg.ChkIfDesireObjectIsCollectedOrNot();  // a second entry
    // This reads at 1.0 + 2.6 = 3.6 s, just after the Find message ends at 3.5 s. The
    // Firecracker's picture is first here, so the second check brings no message of its own; the
    // Press text comes from the first check's sequence, which looks again once its Find message is
    // over.
    EXPECT_EQ(s.ShownAfter(2.6), "Press the button to perform action");
    EXPECT_EQ(s.ShownAfter(2.0), "");
}

TEST(ObjectManager, DroppingTheDesiredObjectPutsItBackAndTheNextCheckMustFindItAgain) {
    RegistryScene s;
    eng::GameObject& saw = s.Carried("Saw");
    eng::GameObject& fc = s.Carried("Firecracker");
    s.reg.AddObjectInList(&saw, "Saw");
    s.reg.AddObjectInList(&fc, "Firecracker");
    s.reg.ChkIfDesireObjectIsCollectedOrNot();
    ASSERT_TRUE(s.reg.ISobjhave);

    // The index ties this button to slot 1 and must be set before Drop(), which empties the slot
    // of that number.
    s.reg.PickupBtns[1]->AddComponent<game::PickupSlotButton>().index = 1;
    s.reg.PickupBtns[1]->GetComponent<game::PickupSlotButton>()->Drop();
    EXPECT_FALSE(s.reg.ISobjhave);
    EXPECT_EQ(s.reg.SlotObject(1), nullptr);
    // The name and picture outlive the drop, so neither tells whether a slot is taken. Go by
    // SlotObject being null, or by the button no longer being interactable.
    EXPECT_EQ(s.reg.NameObjectPickable[1], "Firecracker");
    EXPECT_TRUE(fc.activeSelf());
    EXPECT_EQ(fc.parent(), nullptr);
    // No floor under the carrier here: the object lands at the carrier's feet, just ahead.
    EXPECT_LT(eng::Distance(fc.transform().position(), eng::Vec3(2.f, 3.05f, 4.6f)), 1e-4f);
    EXPECT_FALSE(s.Btn(1).interactable);
    EXPECT_EQ(s.Pic(1), "pictures/Firecracker.png");

    // Slot 0 emptied as well: the check ends at the empty slot with the Find message.
    s.reg.DropPickAbleObjBtn(0);
    s.reg.DropPickAbleObjBtn(0);  // an empty slot: nothing
    s.reg.DropPickAbleObjBtn(7);  // no such slot: nothing
    // Hidden by hand, so that the active button expected below can only come from the new check.
    s.action.SetActive(false);
    s.reg.AddObjectInList(&fc, "Firecracker");  // back into slot 0
    s.reg.ChkIfDesireObjectIsCollectedOrNot();
    EXPECT_TRUE(s.action.activeSelf());
}

TEST(ObjectManager, EmptySlotBeforeTheDesiredOneEndsTheCheck) {
    RegistryScene s;
    eng::GameObject& saw = s.Carried("Saw");
    eng::GameObject& fc = s.Carried("Firecracker");
    s.reg.AddObjectInList(&saw, "Saw");
    s.reg.AddObjectInList(&fc, "Firecracker");
    s.reg.DropPickAbleObjBtn(0);
    // The Firecracker is still in slot 1, but the walk stops at the empty slot 0 and does not
    // reach it. Once the Banana fills the gap, the same check succeeds.
    s.reg.ChkIfDesireObjectIsCollectedOrNot();
    EXPECT_FALSE(s.action.activeSelf());
    EXPECT_EQ(s.ShownAfter(0.6), "Find the desired Object");
    eng::GameObject& banana = s.Carried("Banana");
    s.reg.AddObjectInList(&banana, "Banana");  // fills slot 0
    s.reg.ChkIfDesireObjectIsCollectedOrNot();
    EXPECT_TRUE(s.action.activeSelf());
}

TEST(ObjectManager, DestroyedObjectLeavesAnEmptySlotAndLevelsWithoutAnEntryFindNothing) {
    RegistryScene s;
    eng::GameObject& saw = s.Carried("Saw");
    s.reg.AddObjectInList(&saw, "Saw");
    s.world.Destroy(saw);
    s.Run(0.05);
    // A destroyed object must read as null instead of leaving a dangling pointer, and its slot is
    // free again: the Firecracker below goes into slot 0.
    EXPECT_EQ(s.reg.SlotObject(0), nullptr);
    eng::GameObject& fc = s.Carried("Firecracker");
    s.reg.AddObjectInList(&fc, "Firecracker");
    EXPECT_EQ(s.reg.SlotObject(0), &fc);
    // The list of wanted names has three entries, so level 12 is past its end. The check must find
    // nothing there, while dropping still works.
    s.SetLevel(12);
    s.reg.ChkIfDesireObjectIsCollectedOrNot();
    EXPECT_FALSE(s.action.activeSelf());
    s.reg.DropPickAbleObjBtn(0);
    EXPECT_EQ(s.reg.SlotObject(0), nullptr);
}

TEST(PickAbleObjectScript, ThePlayerWalkingInStoresItWithoutAButton) {
    RegistryScene s;
    eng::GameObject& marbles = s.Box("Saw", {5.f, 0.5f, 0.f}, {0.6f, 0.6f, 0.6f}, "PickAble");
    marbles.GetComponent<eng::BoxCollider>()->isTrigger = true;
    auto& pick = marbles.AddComponent<game::pickAbleObjectScript>();
    eng::GameObject& thief = s.Thief({0.f, 0.f, -5.f});
    // The thief is moved into the volume first: only the player's entry may store the object, so
    // both the slot and the carrier have to stay null.
    thief.transform().SetPosition({5.f, 0.5f, 0.f});
    s.Run(0.1);
    EXPECT_EQ(pick.ObjectToStoreCarrier, nullptr);
    EXPECT_EQ(s.reg.SlotObject(0), nullptr);
    eng::GameObject& player = s.Player({0.f, 0.f, 0.f});
    // Gives the player a moment outside the volume, so that the move after it counts as walking
    // in.
    s.Run(0.05);
    player.transform().SetPosition({5.f, 0.f, 0.f});
    s.Run(0.1);
    EXPECT_EQ(s.reg.SlotObject(0), &marbles);
    EXPECT_FALSE(marbles.activeSelf());
    EXPECT_EQ(marbles.parent(), &player);
    EXPECT_EQ(pick.ObjectToStoreCarrier, &player);
    EXPECT_EQ(s.Pic(0), "pictures/Saw.png");
}

// A drop lands on the floor the carrier stands on, just ahead of it and clear of a wall: also on
// an upper floor, where it used to fall into the room below from height 0.5.
TEST(ObjectManager, ADropLandsOnTheFloorAheadOfTheCarrier) {
    struct Case {
        const char* name;
        bool upperFloor;
        bool wall;
        eng::Vec3 expected;
    };
    // The floor tops are at 0 and 3, and the object rests 0.05 above them, 0.6 ahead of the
    // carrier at z 4. The wall's near face is at 4.4 - 0.05 = 4.35, so the usual 4.6 would lie
    // behind it; the drop is pulled back to 4.1, a quarter of a metre clear of the face.
    for (const Case& c : {Case{"ground floor", false, false, {2.f, 0.05f, 4.6f}},
                          Case{"upper floor", true, false, {2.f, 3.05f, 4.6f}},
                          Case{"wall ahead", true, true, {2.f, 3.05f, 4.1f}}}) {
        SCOPED_TRACE(c.name);
        RegistryScene s;
        s.Box("Ground", {2.f, -0.05f, 4.5f}, {10.f, 0.1f, 10.f});
        if (c.upperFloor)
            s.Box("Upstairs", {2.f, 2.95f, 4.5f}, {4.f, 0.1f, 4.f});
        else
            s.carrier.transform().SetPosition({2.f, 0.f, 4.f});
        if (c.wall) s.Box("Wall", {2.f, 4.f, 4.4f}, {4.f, 4.f, 0.1f});
        eng::GameObject& fc = s.Carried("Firecracker");
        s.reg.AddObjectInList(&fc, "Firecracker");
        s.Run(0.05);
        s.reg.DropPickAbleObjBtn(0);
        EXPECT_LT(eng::Distance(fc.transform().position(), c.expected), 1e-3f)
            << fc.transform().position().x << ", " << fc.transform().position().y << ", "
            << fc.transform().position().z;
    }
}

// The same object is stored once however often it is offered, and with every slot taken the
// object offered is refused and "Inventory full" is shown.
TEST(ObjectManager, AnObjectIsStoredOnceAndAFullRegistryRefuses) {
    RegistryScene s;
    eng::GameObject& saw = s.Carried("Saw");
    // Offering an object that is already held returns true without using another slot. False means
    // it was refused.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(s.reg.AddObjectInList(&saw, "Saw"));
    EXPECT_EQ(s.reg.SlotObject(0), &saw);
    EXPECT_EQ(s.reg.SlotObject(1), nullptr);
    EXPECT_TRUE(s.reg.AddObjectInList(&s.Carried("Banana"), "Banana"));
    EXPECT_TRUE(s.reg.AddObjectInList(&s.Carried("Firecracker"), "Firecracker"));
    eng::GameObject& extra = s.Carried("Extra");
    EXPECT_FALSE(s.reg.AddObjectInList(&extra, "Extra"));
    EXPECT_FALSE(s.reg.Holds(&extra));
    // Unlike the Find and Press messages, this one is up within 0.1 s, with no half-second wait;
    // it is gone by 2.1 s.
    EXPECT_EQ(s.ShownAfter(0.1), game::ObjectManager::kFullText);
    EXPECT_EQ(s.ShownAfter(2.0), "");
}

// A walk-in pickable dropped with the player inside its volume is not taken back at once; once
// the player has stepped out, walking in picks it again.
TEST(PickAbleObjectScript, ADropWithThePlayerInsideWaitsForThePlayerToStepOut) {
    RegistryScene s;
    eng::GameObject& saw = s.Box("Saw", {5.f, 0.5f, 0.f}, {0.6f, 0.6f, 0.6f}, "PickAble");
    saw.GetComponent<eng::BoxCollider>()->isTrigger = true;
    saw.AddComponent<game::pickAbleObjectScript>();
    eng::GameObject& player = s.Player({0.f, 0.f, 0.f});
    s.Run(0.05);
    player.transform().SetPosition({5.f, 0.f, 0.f});
    s.Run(0.1);
    ASSERT_EQ(s.reg.SlotObject(0), &saw);
    s.reg.DropPickAbleObjBtn(0);
    EXPECT_TRUE(saw.activeSelf());
    s.Run(1.0);
    EXPECT_TRUE(saw.activeSelf());
    EXPECT_EQ(s.reg.SlotObject(0), nullptr);
    player.transform().SetPosition({-5.f, 0.f, 0.f});
    // The world has to run while the player is outside, so that leaving is noticed and the object
    // can be picked again. Moving out and back without a frame between would look like never
    // having left.
    s.Run(0.1);
    // Reads the saw's present position because the drop places it relative to the player, not back
    // where the box was built.
    player.transform().SetPosition(saw.transform().position());
    s.Run(0.1);
    EXPECT_EQ(s.reg.SlotObject(0), &saw);
    EXPECT_FALSE(saw.activeSelf());
}

}  // namespace
