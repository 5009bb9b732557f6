/*
 * Runs a two-bone arm through whole world frames and checks where the solver leaves the hand. Each
 * test builds an Arm, places the goal, steps the world, then reads world positions.
 */
#include "engine/ik/ik_solver.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace {

// Two bones of length 1 lie along x from the origin. The world is declared first because the
// objects after it are created from it.
struct Arm {
    eng::World world;
    eng::GameObject& shoulder = world.CreateObject("Shoulder");
    eng::GameObject& elbow = world.CreateObject("Elbow", &shoulder);
    eng::GameObject& hand = world.CreateObject("Hand", &elbow);
    eng::GameObject& goal = world.CreateObject("Goal");
    eng::IkSolver& ik = shoulder.AddComponent<eng::IkSolver>();
    Arm() {
        elbow.transform().SetLocalPosition({1.f, 0.f, 0.f});
        hand.transform().SetLocalPosition({1.f, 0.f, 0.f});
        ik.middle = &elbow;
        ik.end = &hand;
        ik.target = &goal;
    }
};

TEST(IkSolver, EnabledReachesAReachableTargetAndKeepsBoneLengths) {
    Arm a;
    // About 1.33 from the shoulder, within the reach of 2.
    a.goal.transform().SetPosition({0.5f, 1.2f, 0.3f});
    a.world.StepFrames(10);
    EXPECT_LT(eng::Distance(a.hand.transform().position(), a.goal.transform().position()), 0.02f);
    EXPECT_NEAR(eng::Distance(a.shoulder.transform().position(), a.elbow.transform().position()), 1.f, 1e-4f);
    EXPECT_NEAR(eng::Distance(a.elbow.transform().position(), a.hand.transform().position()), 1.f, 1e-4f);
}

TEST(IkSolver, DisabledLeavesTheArmAlone) {
    Arm a;
    // Within reach, so only the disabled solver explains a still hand.
    a.goal.transform().SetPosition({0.f, 1.5f, 0.f});
    a.ik.SetEnabled(false);
    a.world.StepFrames(5);
    EXPECT_EQ(a.hand.transform().position(), eng::Vec3(2.f, 0.f, 0.f));
}

TEST(IkSolver, OutOfReachPointsTheArmAtTheTarget) {
    Arm a;
    // The reach is 2, so the straight arm ends at (0, 2, 0).
    a.goal.transform().SetPosition({0.f, 10.f, 0.f});
    a.world.StepFrames(10);
    EXPECT_LT(eng::Distance(a.hand.transform().position(), {0.f, 2.f, 0.f}), 0.05f);
}

}  // namespace
