/*
 * Plays the prank of a level from start to finish: the player enters the action place, the action
 * button appears, and its handler swaps the level's plain object for its trap, plays the player's
 * action and shows the run message. One scene, built for a given level, wires the prank rows, the
 * object registry, the labels and the player together. The tests then step through time and check
 * what is visible at each point. Levels differ in what they wait for: some show the message at the
 * press, others after 2 s, and level 4 after 3 s.
 */
#include "game/interaction/prank_manager.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/interaction/object_manager.h"
#include "game/interaction/player_controller.h"
#include "game/interaction/player_destination_obj_script.h"
#include "interaction_world.h"

namespace {

using interactiontest::InteractionWorld;

// Ten prank rows of plain objects, the registry, the action place volume at (10, 0, 0) and the
// player beside it (its actions, with no model to time them, last 1.5 s).
struct PrankScene : InteractionWorld {
    game::PrankManager& prank = Object("Prank").AddComponent<game::PrankManager>();
    game::ObjectManager& reg = Object("Registry").AddComponent<game::ObjectManager>();
    eng::ui::Text& run = Label("RunText");
    eng::ui::Text& instruction = Label("Instruction");
    eng::GameObject& actionBtn = Object("ActionBtn");
    eng::GameObject& place = Box("ActionPlace", {10.f, 0.f, 0.f}, {2.f, 2.f, 2.f});
    game::PlayerDestinationObjScript& dest = place.AddComponent<game::PlayerDestinationObjScript>();
    eng::GameObject& player = Player({0.f, 0.f, 0.f});
    eng::Animator& anim = player.AddComponent<eng::Animator>();
    game::PlayerController& pc = player.AddComponent<game::PlayerController>();
    eng::GameObject& slot = SlotButton("Slot0");

    explicit PrankScene(int level) : InteractionWorld(level) {
        // The place has to be a trigger so that the player can stand inside it and set off its
        // enter and exit handling.
        place.GetComponent<eng::BoxCollider>()->isTrigger = true;
        dest.ActionBtn = &actionBtn;
        actionBtn.SetActive(false);
        // The box around a label is what gets shown and hidden, so the scene hides the label's
        // parent and RunBox reads the same object.
        run.gameObject().parent()->SetActive(false);
        instruction.gameObject().parent()->SetActive(false);
        // Row i belongs to level i + 1, so row 0 holds "Plain1", "Trap1" and "Act1". The plain
        // object starts visible, the trap and the extra object hidden, which makes each swap
        // visible to the tests.
        for (int i = 0; i < 10; ++i) {
            const std::string n = std::to_string(i + 1);
            game::ObjectsClass e;
            e.nonActiveObj = &Object("Plain" + n);
            e.ActiveORActionPerformObject = &Object("Trap" + n);
            e.ActiveORActionPerformObject->SetActive(false);
            e.ObjToactiveWhenActionPerformIfNeeded = &Object("Extra" + n);
            e.ObjToactiveWhenActionPerformIfNeeded->SetActive(false);
            e.PlayerAnmWhenActionPerform = "Act" + n;
            e.ObjectTogiveDestination = &Object("Dest" + n);
            // A position unlike the default, so that level 2's trap can be seen to take it over.
            e.ObjectTogiveDestination->transform().SetLocalPosition({1.f, 2.f, 3.f});
            // The row is stored as a copy, but its pointers still lead to the same scene objects.
            prank.ObjectsClassScript.push_back(e);
        }
        prank.Player = &player;
        pc.actionSeconds = 1.5f;
        prank.InstructionForRunText = &run;
        reg.ObjectPickable.assign(2, nullptr);
        reg.NameObjectPickable.assign(2, "");
        reg.PickupBtns = {&slot, &SlotButton("Slot1")};
        // Just two objects have a picture here. Tests that carry another one and need its slot
        // button add the picture themselves.
        reg.SpritesOfObjectPickable = {"pictures/Firecracker.png", "pictures/Bucket.png"};
        // Indexed by level - 1: level 1 has an empty name and needs no object, level 4 finds
        // "Bucket" at index 3.
        reg.NamesOfObjectPicable = {"",        "Firecracker", "Saw",       "Bucket", "Fireworks",
                                    "Marbles", "Glue",        "Toy mouse", "Banana", "Battery"};
        reg.actionButton = &actionBtn;
        reg.InstructionForObjectIfNotPickable = &instruction;
        Run(0.05);
    }
    // Takes a level from 1 to 10; the index is not checked, so a level outside that range would
    // read past the list.
    const game::ObjectsClass& Row(int level) const { return prank.ObjectsClassScript[level - 1]; }
    bool RunBox() const { return run.gameObject().parent()->activeSelf(); }
    // Puts an object straight into the registry in the state a picked one has, hidden and a child
    // of the player, without going through a pick.
    void Carry(const std::string& name) {
        eng::GameObject& o = Object(name, &player);
        o.SetActive(false);
        reg.AddObjectInList(&o, name);
    }
    // Moves the player in one jump, then runs 0.1 s so that the trigger notices; Leave does the
    // same the other way.
    void Enter() {
        player.transform().SetPosition({10.f, 0.f, 0.f});
        Run(0.1);
    }
    void Leave() {
        player.transform().SetPosition({0.f, 0.f, 0.f});
        Run(0.1);
    }
    bool SlotInteractable() const { return slot.GetComponent<eng::ui::Button>()->interactable; }
};

// The message is still hidden at 1.55 s, when the 1.5 s clip is over, and visible at 2.05 s: it
// follows its own 2 s wait, not the clip. Another 4 s later it has gone again.
TEST(PrankManager, LevelOneNeedsNoObjectAndRunsTheActionThenTheRunMessage) {
    PrankScene s(1);
    s.Enter();
    EXPECT_TRUE(s.actionBtn.activeSelf());
    s.prank.ActionPerformBtnFunction();
    EXPECT_FALSE(s.Row(1).nonActiveObj->activeSelf());
    EXPECT_TRUE(s.Row(1).ActiveORActionPerformObject->activeSelf());
    EXPECT_TRUE(s.Row(1).ObjToactiveWhenActionPerformIfNeeded->activeSelf());
    EXPECT_TRUE(s.anim.GetBool("Act1"));
    EXPECT_EQ(s.pc.action(), "Act1");
    EXPECT_FALSE(s.RunBox());
    s.Run(1.55);  // the action's clip has played: the parameter is cleared, the level goes on
    EXPECT_FALSE(s.anim.GetBool("Act1"));
    EXPECT_FALSE(s.pc.acting());
    EXPECT_FALSE(s.RunBox());
    s.Run(0.5);
    EXPECT_TRUE(s.RunBox());
    EXPECT_EQ(s.run.text, "Run before you catch by theif");
    s.Run(4.0);
    EXPECT_FALSE(s.RunBox());
    EXPECT_TRUE(s.Row(1).ObjToactiveWhenActionPerformIfNeeded->activeSelf());  // stays for good
    EXPECT_FALSE(s.SlotInteractable());  // no inventory button changed (it never had a picture)
    // Leaving hides the button, coming back shows it again.
    s.Leave();
    EXPECT_FALSE(s.actionBtn.activeSelf());
    s.Enter();
    EXPECT_TRUE(s.actionBtn.activeSelf());
}

TEST(PrankManager, LevelFourShowsTheTrapOnlyAfterTheThreeSecondWaterEffect) {
    PrankScene s(4);
    s.Carry("Bucket");
    s.Enter();
    ASSERT_TRUE(s.actionBtn.activeSelf());
    ASSERT_TRUE(s.SlotInteractable());
    s.prank.ActionPerformBtnFunction();
    EXPECT_FALSE(s.Row(4).nonActiveObj->activeSelf());
    EXPECT_FALSE(s.Row(4).ActiveORActionPerformObject->activeSelf());
    EXPECT_TRUE(s.Row(4).ObjToactiveWhenActionPerformIfNeeded->activeSelf());
    EXPECT_TRUE(s.anim.GetBool("Act4"));
    EXPECT_FALSE(s.SlotInteractable());
    // The checks at 2.9 s and 3.05 s enclose the 3 s mark at which the water effect gives way to
    // the trap and the message appears.
    s.Run(2.9);
    EXPECT_FALSE(s.anim.GetBool("Act4"));  // cleared when its clip was over (1.5 s)
    EXPECT_FALSE(s.Row(4).ActiveORActionPerformObject->activeSelf());
    s.Run(0.15);
    EXPECT_TRUE(s.Row(4).ActiveORActionPerformObject->activeSelf());
    EXPECT_FALSE(s.Row(4).ObjToactiveWhenActionPerformIfNeeded->activeSelf());
    EXPECT_TRUE(s.RunBox());
    EXPECT_EQ(s.reg.SlotObject(0)->name(), "Bucket");  // the object stays in its slot
}

// `timed`: the level's run message waits for its 2-s action. Every row's action clip plays at
// the press and is cleared when it has played.
TEST(PrankManager, RowsOfTheOtherLevels) {
    struct Case {
        int level;
        bool timed;
    };
    for (Case c : {Case{2, false},
                   {3, false},
                   {5, true},
                   {6, false},
                   {7, false},
                   {8, false},
                   {9, false},
                   {10, true}}) {
        PrankScene s(c.level);
        s.Carry(s.reg.NamesOfObjectPicable[c.level - 1]);
        // Adds the picture of this level's object, then refreshes the inventory so that the slot
        // button can show it.
        s.reg.SpritesOfObjectPickable.push_back("pictures/" + s.reg.NamesOfObjectPicable[c.level - 1] +
                                                ".png");
        s.reg.ObjectImagesToShowInInvenory();
        s.Enter();
        ASSERT_TRUE(s.actionBtn.activeSelf()) << c.level;
        s.prank.ActionPerformBtnFunction();
        const auto& row = s.Row(c.level);
        EXPECT_FALSE(row.nonActiveObj->activeSelf()) << c.level;
        EXPECT_TRUE(row.ActiveORActionPerformObject->activeSelf()) << c.level;
        EXPECT_FALSE(row.ObjToactiveWhenActionPerformIfNeeded->activeSelf()) << c.level;
        EXPECT_FALSE(s.SlotInteractable()) << c.level;
        EXPECT_TRUE(s.anim.GetBool(row.PlayerAnmWhenActionPerform)) << c.level;
        EXPECT_EQ(s.RunBox(), !c.timed) << c.level;
        // Level 2's trap is moved to the local position of the row's destination object.
        if (c.level == 2) {
            EXPECT_EQ(row.ActiveORActionPerformObject->transform().localPosition(), eng::Vec3(1.f, 2.f, 3.f));
        }
        // Long enough for the 1.5 s clip and the 2 s wait of the timed levels, yet short of the 4
        // s after which an untimed level's message hides.
        s.Run(2.05);
        EXPECT_TRUE(s.RunBox()) << c.level;
        EXPECT_FALSE(s.anim.GetBool(row.PlayerAnmWhenActionPerform)) << c.level;
    }
}

TEST(PrankManager, ALevelAboveTenChangesNothing) {
    PrankScene s(11);
    s.Carry("Firecracker");
    s.Enter();
    EXPECT_FALSE(s.actionBtn.activeSelf());
    s.prank.ActionPerformBtnFunction();
    // Outlasts both the 2 s and the 3 s waits of the other levels, so a delayed change to a row
    // would show up here.
    s.Run(5.0);
    for (int l = 1; l <= 10; ++l) {
        EXPECT_TRUE(s.Row(l).nonActiveObj->activeSelf());
        EXPECT_FALSE(s.Row(l).ActiveORActionPerformObject->activeSelf());
    }
    EXPECT_FALSE(s.RunBox());
    EXPECT_FALSE(s.instruction.gameObject().parent()->activeSelf());
}

TEST(PlayerDestinationObjScript, IFobjHaveDeactivatesThePlaceOnTheFirstExit) {
    PrankScene s(2);
    s.dest.IFobjHave = true;
    s.Enter();
    EXPECT_FALSE(s.actionBtn.activeSelf());  // nothing carried
    s.Leave();
    EXPECT_FALSE(s.place.activeSelf());
    // This is the object level 2 asks for, so the button stays hidden because the place is gone,
    // not because something is lacking.
    s.Carry("Firecracker");
    s.Enter();
    EXPECT_FALSE(s.actionBtn.activeSelf());
}

// The handler is called with nothing carried and the player outside the place, as it checks
// neither. The presses come at 0 s and 3 s, and at 4.5 s the box is already hidden; a third press
// shows it again.
TEST(PrankManager, PressingTwiceRestartsTheRunMessage) {
    PrankScene s(3);
    s.prank.ActionPerformBtnFunction();
    s.Run(3.0);
    s.prank.ActionPerformBtnFunction();
    s.Run(1.5);  // the first copy hid the box at 4 s
    EXPECT_FALSE(s.RunBox());
    s.prank.ActionPerformBtnFunction();
    EXPECT_TRUE(s.RunBox());
}

// Level 3: "Press the button to perform action" is on screen when the player presses the action
// button; the run message takes the screen alone (the earlier instruction no longer stays
// stacked over it, nor comes back).
TEST(PrankManager, TheRunMessageEndsTheEarlierInstruction) {
    PrankScene s(3);
    s.Carry("Saw");
    s.reg.SpritesOfObjectPickable.push_back("pictures/Saw.png");  // not the first picture
    s.reg.ObjectImagesToShowInInvenory();
    s.Enter();
    ASSERT_TRUE(s.actionBtn.activeSelf());
    s.Run(0.6);
    eng::GameObject& box = *s.instruction.gameObject().parent();
    ASSERT_TRUE(box.activeSelf());
    ASSERT_EQ(s.instruction.text, "Press the button to perform action");
    s.prank.ActionPerformBtnFunction();
    s.Run(0.1);
    EXPECT_TRUE(s.RunBox());
    // Looks every 0.1 s for 3 s, so an instruction that comes back for a moment, after a delay, is
    // caught as well.
    for (int i = 0; i < 30; ++i) {
        EXPECT_FALSE(box.activeSelf()) << i;
        s.Run(0.1);
    }
}

}  // namespace
