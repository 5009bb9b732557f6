/*
 * Drives a player controller through simulated frames and checks how input turns into walking,
 * looking, door use, pick-ups and timed actions. The scenes build on one another: a floor with a
 * player and its eye, then the same player with an Animator and actions of one second. A test sets
 * input or calls the controller, runs the world for a short time, then reads the controller, the
 * Animator or the transforms. Several runs are chosen to stop just before or just after the
 * one-second mark, so changing an action's length means changing them too.
 */
#include "game/interaction/player_controller.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/character_controller.h"
#include "game/interaction/interactive_object.h"
#include "game/interaction/object_manager.h"
#include "game/interaction/pick_able_object_script.h"
#include "game/interaction/ray_cast_for_dors.h"
#include "interaction_world.h"

namespace {

using interactiontest::InteractionWorld;

// Members are initialised in declaration order, so the player has to come before the eye, its
// child, and pc, its component. The run in the constructor means that a test starts with a
// controller that has already had its first frames.
struct PlayerScene : InteractionWorld {
    eng::GameObject& floor = Box("Floor", {0.f, -0.5f, 0.f}, {40.f, 1.f, 40.f});
    eng::GameObject& player = Player({0.f, 0.f, 0.f});
    eng::GameObject& eye = Object("Eye", &player);
    game::PlayerController& pc = player.AddComponent<game::PlayerController>();
    PlayerScene() {
        eye.transform().SetLocalPosition({0.f, 1.6f, 0.f});
        pc.viewpoint = &eye;
        Run(0.05);
    }
};

// A look of 90 becomes a yaw of 90 degrees, while 200 stops at the pitch limit of 80, where the
// forward vector's y is sin 80, about 0.98. One second of forward input then covers about 3 units
// along x.
TEST(PlayerController, MovesRelativeToItsYawAndLooksWithinThePitchLimit) {
    PlayerScene s;
    s.input.AddLook({90.f, 200.f});
    s.Run(0.02);
    EXPECT_NEAR(s.pc.yaw(), 90.f, 1e-3f);
    EXPECT_FLOAT_EQ(s.pc.pitch(), 80.f);
    EXPECT_GT(s.eye.transform().forward().y, 0.9f);
    s.pc.SetPitch(0.f);
    s.input.SetMove({0.f, 1.f});  // forward now faces +x
    s.Run(1.0);
    s.input.SetMove({0.f, 0.f});
    const eng::Vec3 p = s.player.transform().position();
    EXPECT_NEAR(p.x, 3.f, 0.15f);
    EXPECT_NEAR(p.z, 0.f, 0.01f);
    // At time scale 0 held input must not move the player at all, hence the exact comparison with
    // the position kept above.
    s.world.SetTimeScale(0.f);
    s.input.SetMove({1.f, 0.f});
    s.Run(0.5);
    EXPECT_EQ(s.player.transform().position(), p);
}

TEST(PlayerController, UsePressesTheVisibleDoorButton) {
    PlayerScene s;
    eng::GameObject& door = s.Box("Door", {0.f, 1.6f, 2.f}, {1.f, 2.f, 0.1f}, "Doors");
    auto& io = door.AddComponent<game::InteractiveObject>();
    io.openPosition = {2.f, 1.6f, 2.f};
    io.closedPosition = {0.f, 1.6f, 2.f};
    auto& ray = s.eye.AddComponent<game::RayCastForDors>();
    ray.Range = 5.f;
    ray.DoorBtn = &s.Object("DoorBtn");
    ray.PickAbleObjectBtn = &s.Object("PickBtn");
    s.pc.lookAt = &ray;
    s.pc.FaceTowards(door.transform().position());
    // The ray needs a frame to find the door and show its button before the use key has anything
    // to press.
    s.Run(0.05);
    ASSERT_TRUE(ray.DoorBtn->activeSelf());
    s.input.Press(eng::input::kUse);
    s.Run(0.05);
    EXPECT_TRUE(io.isOpen);
}

// The player with an Animator, no model: actions last `actionSeconds`.
struct ActionScene : PlayerScene {
    // The base scene is built and run before this member exists, so the controller has to work
    // with an Animator that arrives after its first frames.
    eng::Animator& anim = player.AddComponent<eng::Animator>();
    ActionScene() { pc.actionSeconds = 1.f; }
    eng::Vec3 At() const { return player.transform().position(); }
};

TEST(PlayerController, AnActionStandsThePlayerForItsClipThenTheWalkGoesOn) {
    ActionScene s;
    s.input.SetMove({0.f, 1.f});
    s.Run(0.2);
    ASSERT_TRUE(s.pc.walking());
    ASSERT_TRUE(s.anim.GetBool("Walk"));
    s.pc.PlayAction("Pour");
    EXPECT_TRUE(s.anim.GetBool("Pour"));
    EXPECT_TRUE(s.pc.acting());
    const eng::Vec3 at = s.At();
    const float yaw = s.pc.yaw();
    s.input.AddLook({30.f, 0.f});  // the view still turns
    // Ends 0.05 s short of the one-second action; the 0.1 s run further down carries it past the
    // end.
    s.Run(0.95);
    EXPECT_LT(eng::Distance(s.At(), at), 1e-4f) << "walked during the action";
    EXPECT_FALSE(s.pc.walking());
    EXPECT_FALSE(s.anim.GetBool("Walk"));
    EXPECT_TRUE(s.anim.GetBool("Pour"));
    EXPECT_NEAR(s.pc.yaw(), yaw + 30.f, 1e-3f);
    s.Run(0.1);  // the clip is over: the parameter goes, the held move input walks again
    EXPECT_FALSE(s.anim.GetBool("Pour"));
    EXPECT_FALSE(s.pc.acting());
    s.Run(0.2);
    // At about 3 units per second, 0.2 s of walking covers some 0.6 units, so 0.3 leaves room for
    // the start.
    EXPECT_GT(eng::Distance(s.At(), at), 0.3f);
    EXPECT_TRUE(s.pc.walking());
    EXPECT_TRUE(s.anim.GetBool("Walk"));
    EXPECT_FALSE(s.anim.GetBool("Pour"));
}

// What ends an action early, and what starts none.
TEST(PlayerController, AnActionEndsWithItsClipANewActionOrADisable) {
    enum class Then { Nothing, NewAction, Disable, EmptyName, TimeStands };
    struct Case {
        Then then;
        bool pourAfter;  // "Pour" still set just after
        bool pushAfter;  // "Push" set just after
        bool actingAfter;
    };
    // Each case steps in 0.5 s into a one-second "Pour". A new action replaces it, disabling the
    // controller clears it, and an empty name or stopped time leaves it running.
    for (const Case& c : {Case{Then::Nothing, true, false, true}, Case{Then::NewAction, false, true, true},
                          Case{Then::Disable, false, false, false}, Case{Then::EmptyName, true, false, true},
                          Case{Then::TimeStands, true, false, true}}) {
        SCOPED_TRACE(static_cast<int>(c.then));
        ActionScene s;
        s.pc.PlayAction("Pour");
        s.Run(0.5);
        switch (c.then) {
            case Then::Nothing:
                break;
            case Then::NewAction:
                s.pc.PlayAction("Push");
                break;
            case Then::Disable:
                s.pc.SetEnabled(false);
                break;
            case Then::EmptyName:
                s.pc.PlayAction("");
                break;
            case Then::TimeStands:
                s.world.SetTimeScale(0.f);
                s.Run(0.05);
                // Two seconds at time scale 0 are four times what "Pour" has left, yet must use up
                // none of it.
                s.world.RunFor(2.0, interactiontest::kDt);
                break;
        }
        EXPECT_EQ(s.anim.GetBool("Pour"), c.pourAfter);
        EXPECT_EQ(s.anim.GetBool("Push"), c.pushAfter);
        EXPECT_EQ(s.pc.acting(), c.actingAfter);
        if (c.then == Then::NewAction) {
            // The new action runs its whole length from its start.
            s.Run(0.95);
            // "Pour" began 1.45 s ago and would have ended at 1 s, so "Push" being set shows that
            // its time counts from its own start.
            EXPECT_TRUE(s.anim.GetBool("Push"));
            s.Run(0.1);
            EXPECT_FALSE(s.anim.GetBool("Push"));
        }
    }
}

// A pick plays the pick-up action, by the pick button (the eye's ray) and by walking into the
// object alike; an object refused by a full registry plays nothing. The pick-up does not hold the
// player: standing, it plays its whole length; walking on ends it at once.
TEST(PlayerController, PickingAnObjectUpPlaysThePickUpActionUntilThePlayerWalks) {
    struct Case {
        bool walkIn;
        bool full;
        bool walkOn;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, false, false}, Case{false, false, true},
                          Case{true, false, true}, Case{false, true, false}, Case{true, true, false}}) {
        SCOPED_TRACE(::testing::Message() << (c.walkIn ? "walk-in" : "button") << (c.full ? ", full" : "")
                                          << (c.walkOn ? ", walks on" : ""));
        ActionScene s;
        s.pc.pickAction = "PickUp";
        auto& reg = s.Object("Registry").AddComponent<game::ObjectManager>();
        // The registry has a single slot, so one carried object is enough to make it refuse the
        // saw.
        reg.ObjectPickable.assign(1, c.full ? &s.Object("Carried") : nullptr);
        reg.NameObjectPickable.assign(1, "");
        eng::GameObject& saw = s.Box("Saw", {0.f, 1.f, 1.5f}, {0.4f, 0.4f, 0.4f}, "PickAble");
        if (c.walkIn) {
            // As a trigger the saw does not block the player, who is placed right inside it to set
            // off the walk-in pick.
            saw.GetComponent<eng::BoxCollider>()->isTrigger = true;
            saw.AddComponent<game::pickAbleObjectScript>();
            s.player.transform().SetPosition({0.f, 0.f, 1.5f});
        } else {
            auto& ray = s.eye.AddComponent<game::RayCastForDors>();
            ray.Range = 3.f;
            ray.PickAbleObjectBtn = &s.Object("PickBtn");
            s.pc.lookAt = &ray;
            s.pc.FaceTowards(saw.transform().position());
            s.Run(0.05);
            ASSERT_TRUE(ray.PickAbleObjectBtn->activeSelf());
            s.input.Press(eng::input::kUse);
        }
        s.Run(0.05);
        EXPECT_EQ(reg.Holds(&saw), !c.full);
        EXPECT_EQ(s.anim.GetBool("PickUp"), !c.full);
        EXPECT_EQ(s.pc.action(), c.full ? "" : "PickUp");
        // Unlike an action started with PlayAction, the pick-up leaves the player free to move
        // while its clip plays.
        EXPECT_FALSE(s.pc.standing());
        const eng::Vec3 at = s.At();
        if (c.walkOn) s.input.SetMove({1.f, 0.f});
        s.Run(0.05);
        EXPECT_EQ(s.anim.GetBool("PickUp"), !c.full && !c.walkOn);
        EXPECT_EQ(eng::Distance(s.At(), at) > 0.05f, c.walkOn);
        // Brings the total to about 1.1 s since the pick, past the one-second action, so the
        // parameter is clear in every case.
        s.Run(1.0);
        EXPECT_FALSE(s.anim.GetBool("PickUp"));
    }
}

}  // namespace
