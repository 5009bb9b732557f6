/*
 * Plays tweens in fixed frames of 0.1 s and checks poses and completion calls after a known number
 * of them. Options are collected by name in a TweenArgs and handed to the static MoveTo or
 * RotateTo along with the object; stepping the world then advances the tween. Most tests step a
 * frame or more beyond the nominal duration, so rounding in the summed frame times cannot leave a
 * tween unfinished. The last two use a world of their own, one without a tween system and one with
 * physics.
 */
#include "engine/tween/tween_system.h"

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"

namespace {

// Target for the "oncomplete" option. The option holds only a name, so the method has to be
// registered as an operation under that same name to be found.
struct Done : eng::Component {
    int calls = 0;
    void Finished() { ++calls; }
    static void Reflect(eng::TypeBuilder<Done>& t) { t.Op("Finished", &Done::Finished); }
};

constexpr float kDt = 0.1f;

void ExpectNear(const eng::Vec3& a, const eng::Vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct TweenTest : ::testing::Test {
    eng::World world;
    // Member order matters: the system needs the world to exist, is destroyed before it, and door
    // needs parent.
    eng::TweenSystem tweens{world};
    eng::GameObject& parent = world.CreateObject("Parent");
    eng::GameObject& door = world.CreateObject("Door", &parent);
    // The offset of 10 keeps local and world coordinates apart, so mixing them up gives a clearly
    // wrong x.
    void SetUp() override { parent.transform().SetLocalPosition({10.f, 0.f, 0.f}); }
};

TEST_F(TweenTest, LocalLinearMoveReachesTargetExactlyAndCompletesOnce) {
    auto& done = door.AddComponent<Done>();
    eng::TweenArgs a;
    a.Set("position", eng::Vec3(2.f, 0.f, 0.f))
        .Set("time", 1.f)
        .Set("islocal", true)
        .Set("easetype", "linear");
    a.Set("oncomplete", "Finished");
    ASSERT_TRUE(eng::TweenSystem::MoveTo(door, a));
    // Five frames are 0.5 s of a 1 s linear move, so x is halfway from 0 to 2.
    world.StepFrames(5, kDt);
    ExpectNear(door.transform().localPosition(), {1.f, 0.f, 0.f});
    EXPECT_EQ(done.calls, 0);
    world.StepFrames(6, kDt);
    // Compared exactly, not with a tolerance: the tween has to end on the target itself. Local 2
    // plus the parent's 10 gives the world x of 12 below.
    EXPECT_EQ(door.transform().localPosition(), eng::Vec3(2.f, 0.f, 0.f));
    ExpectNear(door.transform().position(), {12.f, 0.f, 0.f});
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, WorldTargetIgnoresParentOffset) {
    eng::TweenArgs a;
    // Without "islocal" the target is in world space, so the door has to end at local x = -8 under
    // its parent.
    a.Set("position", eng::Vec3(2.f, 0.f, 0.f)).Set("time", 0.2f);
    eng::TweenSystem::MoveTo(door, a);
    world.StepFrames(3, kDt);
    ExpectNear(door.transform().position(), {2.f, 0.f, 0.f});
}

TEST_F(TweenTest, ScaledTimeFreezesAtZeroUnlessIgnored) {
    eng::GameObject& other = world.CreateObject("Other");
    eng::TweenArgs a;
    a.Set("position", eng::Vec3(1.f, 0.f, 0.f)).Set("time", 0.5f).Set("islocal", true);
    eng::TweenSystem::MoveTo(door, a);
    // Added only after the door's tween has started, so it applies to the second object alone.
    a.Set("ignoretimescale", true);
    eng::TweenSystem::MoveTo(other, a);
    world.SetTimeScale(0.f);
    // One second of unscaled time, twice the duration: the second object must have arrived while
    // the door has not moved at all.
    world.StepFrames(10, kDt);
    EXPECT_EQ(door.transform().localPosition(), eng::Vec3(0.f));
    EXPECT_EQ(other.transform().localPosition(), eng::Vec3(1.f, 0.f, 0.f));
    world.SetTimeScale(1.f);
    world.StepFrames(6, kDt);
    EXPECT_EQ(door.transform().localPosition(), eng::Vec3(1.f, 0.f, 0.f));
}

TEST_F(TweenTest, DelayedMoveStartsFromThePoseAtTheEndOfTheDelay) {
    eng::TweenArgs a;
    a.Set("position", eng::Vec3(4.f, 0.f, 0.f)).Set("time", 1.f).Set("delay", 0.5f).Set("islocal", true);
    a.Set("easetype", "linear");
    eng::TweenSystem::MoveTo(door, a);
    world.StepFrames(2, kDt);
    door.transform().SetLocalPosition({2.f, 0.f, 0.f});  // moved by something else during the delay
    world.StepFrames(3, kDt);                            // delay over: starts from x = 2
    world.StepFrames(5, kDt);                            // half of the movement
    // From 2 to 4, half the way is 3; a start taken before the delay would give 2. A frame moves x
    // by 0.2, so the tolerance does not hide a slip of a whole frame.
    ExpectNear(door.transform().localPosition(), {3.f, 0.f, 0.f}, 0.05f);
}

TEST_F(TweenTest, NewTweenOfTheSameKindReplacesTheRunningOneWithoutItsCompletion) {
    auto& done = door.AddComponent<Done>();
    eng::TweenArgs first;
    first.Set("position", eng::Vec3(5.f, 0.f, 0.f))
        .Set("time", 1.f)
        .Set("islocal", true)
        .Set("oncomplete", "Finished");
    eng::TweenSystem::MoveTo(door, first);
    eng::TweenArgs spin;
    spin.Set("rotation", eng::Vec3(0.f, 90.f, 0.f)).Set("time", 0.3f).Set("islocal", true);
    eng::TweenSystem::RotateTo(door, spin);  // another kind: runs beside the move
    world.StepFrames(3, kDt);
    eng::TweenArgs back;
    back.Set("position", eng::Vec3(0.f)).Set("time", 0.3f).Set("islocal", true);
    eng::TweenSystem::MoveTo(door, back);
    // Two seconds are longer than the whole first move, so if it were still running it would have
    // pulled the door away and reported its completion. The second move has no completion call, so
    // the count must stay at 0.
    world.StepFrames(20, kDt);
    EXPECT_EQ(door.transform().localPosition(), eng::Vec3(0.f));
    ExpectNear(door.transform().localEulerAngles(), {0.f, 90.f, 0.f}, 0.01f);
    EXPECT_EQ(done.calls, 0);
}

TEST_F(TweenTest, BadOptionsAreRefusedOrDefaulted) {
    eng::TweenArgs none;
    // A duration without a target leaves nothing to move to, which is the one mistake here that
    // makes the call return false.
    none.Set("time", 1.f);
    EXPECT_FALSE(eng::TweenSystem::MoveTo(door, none));
    EXPECT_FALSE(eng::TweenSystem::RotateTo(door, none));
    eng::TweenArgs odd;  // wrong types and an unknown easing: defaults, still reaches the target
    odd.Set("position", eng::Vec3(1.f, 2.f, 3.f))
        .Set("time", "soon")
        .Set("islocal", 1)
        .Set("easetype", "wobbly");
    EXPECT_TRUE(eng::TweenSystem::MoveTo(door, odd));
    world.StepFrames(12, kDt);
    // The integer given for "islocal" is not taken as true, so the target is read, and checked, in
    // world space.
    EXPECT_EQ(door.transform().position(), eng::Vec3(1.f, 2.f, 3.f));
    for (const auto& name : eng::EaseNames()) {  // every easing ends on its target
        eng::TweenArgs a;
        a.Set("position", eng::Vec3(0.f, 1.f, 0.f))
            .Set("time", 0.2f)
            .Set("islocal", true)
            .Set("easetype", name);
        eng::TweenSystem::MoveTo(door, a);
        world.StepFrames(3, kDt);
        EXPECT_EQ(door.transform().localPosition(), eng::Vec3(0.f, 1.f, 0.f)) << name;
        // Puts the door back, since the next easing would otherwise start on its target and pass
        // without moving.
        door.transform().SetLocalPosition(eng::Vec3(0.f));
    }
}

TEST(TweenWithoutService, SnapsToTheTargetAndCompletes) {
    eng::World world;
    auto& o = world.CreateObject("O");
    auto& done = o.AddComponent<Done>();
    eng::TweenArgs a;
    a.Set("rotation", eng::Vec3(0.f, 45.f, 0.f)).Set("time", 2.f).Set("oncomplete", "Finished");
    // No frame is stepped in this test: with no system to play the tween, the pose and the
    // completion call must both be in place when the call returns.
    EXPECT_TRUE(eng::TweenSystem::RotateTo(o, a));
    ExpectNear(o.transform().eulerAngles(), {0.f, 45.f, 0.f});
    EXPECT_EQ(done.calls, 1);
}

TEST(TweenWithPhysics, TheColliderFollowsTheTweenedDoor) {
    eng::World world;
    eng::PhysicsWorld physics(world);
    eng::TweenSystem tweens(world);
    auto& door = world.CreateObject("Door");
    auto& box = door.AddComponent<eng::BoxCollider>();
    box.size = {1.f, 2.f, 0.1f};
    box.navigationStatic = false;
    box.ShapeChanged();
    world.StepFrames(2, kDt);
    eng::RaycastHit hit;
    // Establishes that the ray hits the door at its starting place, so the miss after the move
    // means something.
    ASSERT_TRUE(physics.Raycast({0.f, 0.5f, -5.f}, eng::kForward, 10.f, hit));
    eng::TweenArgs a;
    a.Set("position", eng::Vec3(3.f, 0.f, 0.f)).Set("time", 0.3f);
    eng::TweenSystem::MoveTo(door, a);
    // Twice the tween's duration, which leaves frames for the collider to catch up after the door
    // has stopped.
    world.StepFrames(6, kDt);
    // Both rays are needed: a miss at x = 0 shows that no shape stayed behind, a hit at x = 3 that
    // it arrived with the door.
    EXPECT_FALSE(physics.Raycast({0.f, 0.5f, -5.f}, eng::kForward, 10.f, hit));
    EXPECT_TRUE(physics.Raycast({3.f, 0.5f, -5.f}, eng::kForward, 10.f, hit));
}

}  // namespace
