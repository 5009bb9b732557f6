/*
 * Checks how agents walk in the test house: reaching goals round walls, holding still, being moved
 * by hand, chasing and restarting. Each test gets its own world and mesh from the fixture, spawns
 * its agents, gives destinations, runs frames and compares the transform with where the agent
 * should be. Positions are mostly compared in x and z only, leaving height out. The end of a walk
 * is read as no path held and none pending, and the checks on the resting place come after that.
 */
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "tests/engine/nav/nav_fixture.h"

using eng::NavMeshAgent;
using eng::Vec3;
using navtest::HouseWorld;

namespace {

using NavMeshAgentTest = HouseWorld;

}  // namespace

TEST_F(NavMeshAgentTest, WalksAroundWallsThroughADoorGapAndFacesWhereItWalks) {
    NavMeshAgent& a = Spawn({6.f, 0.f, 0.8f});
    const Vec3 goal{10.f, 0.f, 0.8f};
    ASSERT_TRUE(a.SetDestination(goal));
    EXPECT_TRUE(a.pathPending() || a.hasPath());

    bool crossedInGap = false, facedAhead = false, sawPath = false;
    float maxSpeed = 0.f;
    Vec3 prev = a.transform().position();
    const bool arrived = RunUntil(20.0, [&] {
        const Vec3 p = a.transform().position();
        // A product of zero or less means the last step crossed or touched the wall line x = 8:
        // going from 7.98 to 8.01 gives -0.02 * 0.01. Excluding equal x keeps an agent that stands
        // exactly on the line from counting.
        if ((prev.x - 8.f) * (p.x - 8.f) <= 0.f && prev.x != p.x) {
            crossedInGap = true;
            EXPECT_GT(p.z, 2.5f);
            EXPECT_LT(p.z, 3.5f);
        }
        const Vec3 v = a.velocity();
        maxSpeed = std::max(maxSpeed, glm::length(v));
        // Half the agent's 2 m/s keeps slow starts and stops out of the check, and the vector well
        // away from zero, which cannot be normalised. A dot product above 0.9 means facing within
        // about 26 degrees of the direction of travel.
        if (glm::length(v) > 1.f) {
            sawPath = sawPath || (a.hasPath() && a.remainingDistance() > 0.f);
            if (glm::dot(glm::normalize(v), a.transform().forward()) > 0.9f) facedAhead = true;
        }
        prev = p;
        // Both are asked: hasPath alone could be false while the path is still being worked out,
        // which would end the run before the walk began.
        return !a.hasPath() && !a.pathPending();
    });
    ASSERT_TRUE(arrived);
    EXPECT_LT(Flat(a.transform().position(), goal), 0.1f);
    EXPECT_TRUE(crossedInGap);
    EXPECT_TRUE(facedAhead);
    EXPECT_TRUE(sawPath);
    EXPECT_LE(maxSpeed, a.speed * 1.01f);
    EXPECT_LE(a.remainingDistance(), 0.1f);
    EXPECT_EQ(glm::length(a.velocity()), 0.f);
}

TEST_F(NavMeshAgentTest, StoppedAndDisabledAgentsDoNotMove) {
    struct Case {
        const char* name;
        float speed;
        bool enabled;
    };
    const Case cases[] = {{"speed 0", 0.f, true}, {"disabled", 2.f, false}};
    // Both agents share the fixture's world, so the first still stands at this spot, at speed 0,
    // when the second is spawned there.
    for (const Case& c : cases) {
        NavMeshAgent& a = Spawn({1.f, 0.f, 4.5f}, c.speed);
        a.SetEnabled(c.enabled);
        a.SetDestination({4.f, 0.f, 9.f});
        const Vec3 start = a.transform().position();
        world.StepFrames(120);
        EXPECT_LT(Flat(a.transform().position(), start), 1e-4f) << c.name;
        EXPECT_EQ(glm::length(a.velocity()), 0.f) << c.name;
    }
}

TEST_F(NavMeshAgentTest, SpeedZeroStopsAWalkingAgentAtOnceAndSpeedResumes) {
    NavMeshAgent& a = Spawn({1.f, 0.f, 4.5f});
    const Vec3 goal{4.f, 0.f, 9.f};
    a.SetDestination(goal);
    world.StepFrames(60);
    a.speed = 0.f;
    // One frame lets the new speed take effect before the position to hold is read.
    world.StepFrames(1);
    const Vec3 held = a.transform().position();
    world.StepFrames(60);
    EXPECT_LT(Flat(a.transform().position(), held), 1e-4f);
    a.speed = 2.f;
    // No new SetDestination is made, so this passes only if the goal outlived the stop.
    EXPECT_TRUE(RunUntil(20.0, [&] { return Flat(a.transform().position(), goal) < 0.1f; }));
}

TEST_F(NavMeshAgentTest, DisabledAgentPlacedElsewhereContinuesFromThereWhenEnabled) {
    NavMeshAgent& a = Spawn({1.f, 0.f, 4.5f});
    const Vec3 goal{10.f, 0.f, 9.f};
    a.SetDestination(goal);
    world.StepFrames(30);
    a.SetEnabled(false);
    // Placed in the air above room B, far from where it stopped.
    const Vec3 elsewhere{12.f, 0.6f, 1.f};
    a.transform().SetPosition(elsewhere);
    world.StepFrames(30);
    EXPECT_EQ(a.transform().position(), elsewhere);  // a disabled agent is left where it is put
    a.SetEnabled(true);
    // Snapped to the nearest mesh point at once.
    const Vec3 snapped = a.transform().position();
    EXPECT_LT(Flat(snapped, elsewhere), 0.5f);
    EXPECT_NEAR(snapped.y, 0.f, 0.15f);
    EXPECT_TRUE(RunUntil(20.0, [&] { return Flat(a.transform().position(), goal) < 0.1f; }));
}

TEST_F(NavMeshAgentTest, SettingTheTransformOfAnEnabledAgentWarpsIt) {
    NavMeshAgent& a = Spawn({1.f, 0.f, 4.5f});
    const Vec3 goal{14.f, 0.f, 4.f};
    a.SetDestination(goal);
    world.StepFrames(30);
    a.transform().SetPosition({10.f, 0.f, 1.f});  // a respawn: room B, next to room D's door
    world.StepFrames(1);
    EXPECT_LT(Flat(a.transform().position(), {10.f, 0.f, 1.f}), 0.1f);
    // The goal is in the same room, 5 m away in a straight line, so 10 s at 2 m/s is ample even
    // with the cupboard in between. It was set before the move and has to survive it.
    EXPECT_TRUE(RunUntil(10.0, [&] { return Flat(a.transform().position(), goal) < 0.1f; }));

    // Warp as a call, and one to nowhere near the mesh.
    EXPECT_TRUE(a.Warp({6.f, 0.f, 1.f}));
    EXPECT_LT(Flat(a.transform().position(), {6.f, 0.f, 1.f}), 0.01f);
    EXPECT_FALSE(a.Warp({500.f, 0.f, 500.f}));
    EXPECT_LT(Flat(a.transform().position(), {6.f, 0.f, 1.f}), 0.01f);
}

TEST_F(NavMeshAgentTest, UnreachableDestinationEndsAtTheNearestReachablePoint) {
    NavMeshAgent& a = Spawn({10.f, 0.f, 9.f});
    const Vec3 insideStore{13.5f, 0.f, 9.2f};
    eng::NavPath expected;
    // Asked before the agent moves and from the same start, so the last corner of this path is
    // where the walk should end.
    ASSERT_TRUE(nav->CalculatePath(a.transform().position(), insideStore, expected));
    ASSERT_EQ(expected.status, eng::NavPathStatus::Partial);
    ASSERT_TRUE(a.SetDestination(insideStore));
    bool partialSeen = false;
    ASSERT_TRUE(RunUntil(20.0, [&] {
        // Gathered during the walk, because the run ends only once the path is gone.
        partialSeen = partialSeen || a.pathPartial();
        return !a.pathPending() && !a.hasPath();
    }));
    EXPECT_TRUE(partialSeen);
    EXPECT_LT(Flat(a.transform().position(), expected.corners.back()), 0.15f);
    // The destination stays the point that was asked for, not the reachable one where the walk
    // ended.
    EXPECT_EQ(a.destination(), insideStore);
}

TEST_F(NavMeshAgentTest, StopsAtTheStoppingDistance) {
    NavMeshAgent& a = Spawn({1.f, 0.f, 8.f});
    a.stoppingDistance = 1.f;
    const Vec3 goal{4.f, 0.f, 9.f};
    a.SetDestination(goal);
    ASSERT_TRUE(RunUntil(10.0, [&] { return !a.pathPending() && !a.hasPath(); }));
    world.StepFrames(5);  // the shown position trails the crowd by one step
    const float d = Flat(a.transform().position(), goal);
    // The goal is about 3.16 m from the start, so the agent should walk some 2.2 m and rest about
    // 1 m short of it.
    EXPECT_GT(d, 0.8f);
    EXPECT_LE(d, 1.05f);
    world.StepFrames(30);
    EXPECT_NEAR(Flat(a.transform().position(), goal), d, 1e-3f);
}

TEST_F(NavMeshAgentTest, ResetPathStopsAndDestinationNowhereIsRefused) {
    NavMeshAgent& a = Spawn({1.f, 0.f, 8.f});
    EXPECT_FALSE(a.hasDestination());
    EXPECT_FALSE(a.SetDestination({500.f, 0.f, 500.f}));
    EXPECT_FALSE(a.hasDestination());
    a.SetDestination({4.f, 0.f, 9.f});
    world.StepFrames(20);
    a.ResetPath();
    world.StepFrames(1);
    const Vec3 held = a.transform().position();
    world.StepFrames(30);
    EXPECT_LT(Flat(a.transform().position(), held), 0.02f);
    EXPECT_FALSE(a.hasPath());
}

TEST_F(NavMeshAgentTest, TimeScaleZeroFreezesAgents) {
    NavMeshAgent& a = Spawn({1.f, 0.f, 8.f});
    a.SetDestination({4.f, 0.f, 9.f});
    world.StepFrames(10);
    world.SetTimeScale(0.f);
    const Vec3 held = a.transform().position();
    world.StepFrames(60);
    // Compared exactly: with time stopped, not even a small glide is allowed.
    EXPECT_EQ(a.transform().position(), held);
}

TEST_F(NavMeshAgentTest, ChaseReAimedEveryFrameCatchesAMovingTarget) {
    NavMeshAgent& a = Spawn({1.f, 0.f, 8.f}, 1.5f);
    // The target walks east through room C at 0.5 m/s; the chaser re-aims at it every frame.
    Vec3 target{4.f, 0.f, 7.f};
    bool caught = false;
    // The target covers its 3 m in 6 s and then stands at x = 7, short of the wall. The chaser
    // gains about 1 m/s on a gap of 3.16 m, so 600 frames are ample unless re-aiming costs it its
    // progress.
    for (int i = 0; i < 60 * 10 && !caught; ++i) {
        target.x = std::min(7.f, target.x + 0.5f / 60.f);
        ASSERT_TRUE(a.SetDestination(target));
        world.Frame(1.f / 60.f);
        caught = Flat(a.transform().position(), target) < 0.3f;
    }
    EXPECT_TRUE(caught);
}

TEST_F(NavMeshAgentTest, WalkerRestartedAtThePlayerWalksToItsGoalAgainWithoutANewDestination) {
    // The footprint guide: placed at the player, agent disabled; the trail starts by enabling the
    // agent and giving the goal once; every restart places it at the player and enables it again.
    NavMeshAgent& a = Spawn({1.f, 0.f, 8.f});
    a.SetEnabled(false);
    const Vec3 goal{10.f, 0.f, 9.f};
    a.SetEnabled(true);
    ASSERT_TRUE(a.SetDestination(goal));
    ASSERT_TRUE(RunUntil(20.0, [&] { return !a.pathPending() && !a.hasPath(); }));
    EXPECT_LT(Flat(a.transform().position(), goal), 0.1f);

    const Vec3 player{6.f, 0.f, 1.f};  // the player has moved to room A
    // The agent is still enabled from the first walk, so it is this move that has to warp it.
    a.transform().SetPositionAndRotation(player, eng::Quat(1.f, 0.f, 0.f, 0.f));
    a.SetEnabled(true);
    world.StepFrames(1);
    EXPECT_LT(Flat(a.transform().position(), player), 0.1f);
    // The finished walk had dropped its path, so having one again shows that the goal was kept and
    // planned for from the new place.
    EXPECT_TRUE(a.hasPath() || a.pathPending());
    EXPECT_TRUE(RunUntil(20.0, [&] { return Flat(a.transform().position(), goal) < 0.1f; }));
}
