#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "game/level/game_manager.h"
#include "game/thieves/theif_controller.h"
#include "tests/game/thieves/thieves_fixture.h"

using thievestest::ThiefWorld;

namespace {

// Index of the waypoint a destination is at, or -1.
int WaypointAt(const ThiefWorld& w, const eng::Vec3& p) {
    for (size_t i = 0; i < w.waypoints.size(); ++i)
        if (eng::Distance(w.waypoints[i]->transform().position(), p) < 0.01f) return static_cast<int>(i);
    return -1;
}

}  // namespace

TEST(TheifController, DestinationsNeverRepeatAndTheFirstIsNeverWaypointZero) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        ThiefWorld w;
        w.world.random().Seed(seed);
        for (int i = 0; i < 3; ++i) w.AddWaypoint({-6.f + 6.f * i, 0.f, 5.f});
        auto& t = w.AddThief({0.f, 0.f, 0.f});
        t.PlayerTransforms = nullptr;  // nobody to see
        w.world.Frame(1.f / 60.f);     // Start: the first target change
        ASSERT_NE(t.agent, nullptr);
        EXPECT_NE(t.PreviusInt, 0) << "seed " << seed;
        EXPECT_EQ(WaypointAt(w, t.agent->destination()), t.PreviusInt);
        EXPECT_TRUE(w.waypoints[static_cast<size_t>(t.PreviusInt)]->GetComponent<eng::Collider>()->enabled());
        int prev = t.PreviusInt;
        for (int k = 0; k < 20; ++k) {
            t.TargetChangeFunction();
            EXPECT_NE(t.PreviusInt, prev);
            EXPECT_EQ(t.RandomNumStoreInt, t.PreviusInt);
            prev = t.PreviusInt;
        }
    }
}

TEST(TheifController, AWaypointSetTooSmallLeavesTheThiefStandingInsteadOfHanging) {
    ThiefWorld w;
    w.AddWaypoint({0.f, 0.f, 5.f});
    auto& t = w.AddThief({0.f, 0.f, 0.f});
    t.PlayerTransforms = nullptr;
    w.Run(1.0);
    EXPECT_FALSE(t.agent->hasDestination());
    t.TargetClass[0].TargetObj.clear();
    t.TargetChangeFunction();
    EXPECT_FALSE(t.agent->hasDestination());
}

TEST(TheifController, DetectionIsStrictOnRangeAndAngleAndACatchAtExactlyOne) {
    struct Case {
        eng::Vec3 player;
        bool detected;
        const char* what;
    };
    // The thief stands at the origin facing +Z; range 5, half-angle 45 degrees.
    const Case cases[] = {
        {{0.f, 0.f, 4.99f}, true, "inside"},
        {{0.f, 0.f, 5.f}, false, "exactly at range"},
        {{3.f, 0.f, 3.f}, false, "exactly at the angle"},
        {{2.9f, 0.f, 3.1f}, true, "just inside the angle"},
        {{0.f, 0.f, -3.f}, false, "behind"},
        {{0.f, 4.f, 2.f}, false, "straight ahead in plan but a floor up (3D angle)"},
    };
    for (const Case& c : cases) {
        ThiefWorld w;
        w.AddWaypoint({-5.f, 0.f, -5.f});
        w.AddWaypoint({5.f, 0.f, -5.f});
        auto& t = w.AddThief({0.f, 0.f, 0.f}, 5.f, 45.f);
        t.agent->speed = 0.f;
        w.player->transform().SetPosition(c.player);
        w.world.Frame(1.f / 60.f);
        EXPECT_EQ(t.IsPlayer, c.detected) << c.what;
    }
    ThiefWorld w;
    w.AddWaypoint({-5.f, 0.f, -5.f});
    w.AddWaypoint({5.f, 0.f, -5.f});
    auto& gm = w.world.CreateObject("GameManager").AddComponent<game::GameManager>();
    gm.TheifObjParent = w.thieves;
    auto& t = w.AddThief({0.f, 0.f, 0.f});
    t.agent->speed = 0.f;
    w.world.Frame(1.f / 60.f);  // the agent lands on the mesh
    const eng::Vec3 at = t.transform().position();
    w.player->transform().SetPosition(at + eng::Vec3(0.f, 0.f, -1.001f));  // behind, just out of reach
    w.world.Frame(1.f / 60.f);
    EXPECT_TRUE(w.player->activeSelf());
    w.player->transform().SetPosition(at + eng::Vec3(0.f, 0.f, -1.f));
    w.world.Frame(1.f / 60.f);
    EXPECT_FALSE(w.player->activeSelf());
    EXPECT_FALSE(w.thieves->activeSelf());  // GameOver stops every thief
}

// The cone test compares cosines; it must answer as the angle itself would (away from the exact
// boundary, where the two roundings may differ), for cones wider than a right angle too, and for
// half-angles and ranges no cone can have.
TEST(TheifController, TheConeTestAgreesWithTheAngle) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-8.f, 8.f), half(-10.f, 200.f), range(-1.f, 10.f);
    int checked = 0;
    for (int i = 0; i < 20000; ++i) {
        const eng::Vec3 eye{coord(rng), coord(rng) * 0.2f, coord(rng)},
            at{coord(rng), coord(rng) * 0.2f, coord(rng)};
        const eng::Vec3 fwd{coord(rng), coord(rng) * 0.1f, coord(rng)};
        const float h = half(rng), r = range(rng);
        const eng::Vec3 d = at - eye;
        const float a = eng::Angle(d, fwd);
        if (std::fabs(a - h) < 1e-2f || std::fabs(glm::length(d) - r) < 1e-4f) continue;
        const bool expected = glm::length(d) < r && a < h;
        ASSERT_EQ(game::InViewCone(eye, fwd, at, r, h), expected)
            << "angle " << a << " half " << h << " range " << r;
        ASSERT_EQ(game::ViewCone(r, h).Sees(eye, fwd, at), expected);
        ++checked;
    }
    EXPECT_GT(checked, 19000);
    // Standing on the eye: the angle counts as 0.
    EXPECT_TRUE(game::InViewCone({1.f, 0.f, 1.f}, {0.f, 0.f, 1.f}, {1.f, 0.f, 1.f}, 1.f, 10.f));
    EXPECT_FALSE(game::InViewCone({1.f, 0.f, 1.f}, {0.f, 0.f, 1.f}, {1.f, 0.f, 1.f}, 1.f, 0.f));
}

TEST(TheifController, AChaseFollowsThePlayerAndEndsBackOnPatrol) {
    ThiefWorld w;
    w.AddWaypoint({-6.f, 0.f, -6.f});
    w.AddWaypoint({6.f, 0.f, -6.f});
    w.AddWaypoint({0.f, 0.f, 8.f});
    auto& t = w.AddThief({0.f, 0.f, 0.f}, 6.f, 60.f);
    w.player->transform().SetPosition({0.f, 0.f, 4.f});
    w.world.Frame(1.f / 60.f);
    auto* anim = w.thieves->children()[0]->GetComponent<eng::Animator>();
    ASSERT_TRUE(t.IsPlayer);
    EXPECT_TRUE(t.TargetRangeOutBool);
    EXPECT_FLOAT_EQ(t.agent->speed, 1.5f);
    EXPECT_TRUE(anim->GetBool("a"));
    EXPECT_LT(eng::Distance(t.agent->destination(), {0.f, 0.f, 4.f}), 0.01f);
    w.player->transform().SetPosition({0.5f, 0.f, 4.5f});
    w.world.Frame(1.f / 60.f);
    EXPECT_LT(eng::Distance(t.agent->destination(), {0.5f, 0.f, 4.5f}), 0.01f);  // frame by frame
    // The player escapes.
    w.player->transform().SetPosition({0.f, 0.f, -9.f});
    w.world.Frame(1.f / 60.f);
    EXPECT_FALSE(t.IsPlayer);
    EXPECT_FALSE(t.TargetRangeOutBool);
    EXPECT_FLOAT_EQ(t.agent->speed, 0.8f);
    EXPECT_FALSE(anim->GetBool("a"));
    EXPECT_GE(WaypointAt(w, t.agent->destination()), 0);
}

TEST(TheifController, AWaitAtAWaypointLastsTenSecondsUnlessAChaseCancelsIt) {
    ThiefWorld w;
    w.AddWaypoint({0.f, 0.f, 3.f});
    w.AddWaypoint({0.f, 0.f, 6.f});
    auto& t = w.AddThief({0.f, 0.f, 0.f}, 4.f, 30.f);
    w.player->transform().SetPosition({8.f, 0.f, -8.f});  // far away, out of the cone
    // Starts heading to waypoint 1 (PreviusInt 0), arrives, waits with "b".
    auto* anim = w.thieves->children()[0]->GetComponent<eng::Animator>();
    double arrived = -1;
    for (int i = 0; i < 60 * 10 && arrived < 0; ++i) {
        w.world.Frame(1.f / 60.f);
        if (anim->GetBool("b")) arrived = w.Now();
    }
    ASSERT_GT(arrived, 0.0);
    EXPECT_FALSE(w.waypoints[1]->GetComponent<eng::Collider>()->enabled());  // disarmed on arrival
    w.Run(9.5);
    EXPECT_TRUE(anim->GetBool("b"));
    EXPECT_EQ(t.PreviusInt, 1);
    w.Run(0.6);
    EXPECT_FALSE(anim->GetBool("b"));
    EXPECT_EQ(t.PreviusInt, 0);  // on to the other waypoint

    // Arrive again, then get seen while waiting: the wait ends at once and has no later effect.
    for (int i = 0; i < 60 * 10 && !anim->GetBool("b"); ++i) w.world.Frame(1.f / 60.f);
    ASSERT_TRUE(anim->GetBool("b"));
    const eng::Vec3 at = w.thieves->children()[0]->transform().position();
    w.player->transform().SetPosition(at + w.thieves->children()[0]->transform().forward() * 2.f);
    w.world.Frame(1.f / 60.f);
    EXPECT_FALSE(anim->GetBool("b"));
    EXPECT_TRUE(t.IsPlayer);
    EXPECT_FALSE(t.IsSequenceRunning("WaitOnPointDelay"));
}

// Any armed volume counts as an arrival: another thief walking through the one this thief heads
// for disarms it. The thief still waits at its destination and walks on, instead of standing there
// for good.
TEST(TheifController, AThiefWhoseWaypointAnotherDisarmedStillWaitsAndWalksOn) {
    ThiefWorld w;
    w.AddWaypoint({0.f, 0.f, 3.f});
    w.AddWaypoint({0.f, 0.f, 6.f});
    auto& t = w.AddThief({0.f, 0.f, 0.f}, 4.f, 30.f);
    w.player->transform().SetPosition({8.f, 0.f, -8.f});
    w.world.Frame(1.f / 60.f);
    ASSERT_EQ(t.PreviusInt, 1);
    w.waypoints[1]->GetComponent<eng::Collider>()->SetEnabled(false);  // someone passed through it
    auto* anim = w.thieves->children()[0]->GetComponent<eng::Animator>();
    double waited = -1;
    for (int i = 0; i < 60 * 12 && waited < 0; ++i) {
        w.world.Frame(1.f / 60.f);
        if (anim->GetBool("b")) waited = w.Now();
    }
    ASSERT_GT(waited, 0.0) << "the thief never began its wait";
    EXPECT_LT(eng::Distance(w.thieves->children()[0]->transform().position(), {0.f, 0.f, 6.f}), 0.7f);
    w.Run(10.2);
    EXPECT_EQ(t.PreviusInt, 0);  // on to the other waypoint
    EXPECT_FALSE(anim->GetBool("b"));
}

// Two thieves meeting in a door too narrow for both make no headway: each draws another waypoint
// after a few seconds instead of standing face to face for good. (A crawl stands in for the jam.)
TEST(TheifController, AThiefThatMakesNoHeadwayDrawsAnotherWaypoint) {
    ThiefWorld w;
    for (int i = 0; i < 4; ++i) w.AddWaypoint({-6.f + 4.f * i, 0.f, 8.f});
    auto& t = w.AddThief({0.f, 0.f, 0.f}, 4.f, 30.f);
    w.player->transform().SetPosition({8.f, 0.f, -8.f});
    w.world.Frame(1.f / 60.f);
    const eng::Vec3 first = t.agent->destination();
    t.agent->speed = 0.02f;  // 8 cm in 4 s
    w.Run(3.5);
    EXPECT_EQ(t.agent->destination(), first) << "drew again too soon";
    w.Run(1.0);
    EXPECT_NE(t.agent->destination(), first);
    // Walking on at its pace it keeps its waypoint.
    t.agent->speed = 1.f;
    const eng::Vec3 second = t.agent->destination();
    w.Run(4.5);
    EXPECT_EQ(t.agent->destination(), second);
}

TEST(TheifController, AFallenThiefNeverDetectsButStillCatches) {
    ThiefWorld w;
    w.AddWaypoint({-5.f, 0.f, -5.f});
    w.AddWaypoint({5.f, 0.f, -5.f});
    auto& t = w.AddThief({0.f, 0.f, 0.f});
    t.agent->speed = 0.f;
    w.player->transform().SetPosition({0.f, 0.f, 3.f});
    w.world.Frame(1.f / 60.f);
    ASSERT_TRUE(t.IsPlayer);
    t.NotFallen = true;  // a trap got it mid-chase
    w.world.Frame(1.f / 60.f);
    EXPECT_FALSE(t.IsPlayer);
    EXPECT_FLOAT_EQ(t.agent->speed, 0.8f);
    w.Run(2.0);
    EXPECT_FALSE(t.IsPlayer);
    w.player->transform().SetPosition(w.thieves->children()[0]->transform().position() +
                                      eng::Vec3(0.f, 0.f, 0.9f));
    w.world.Frame(1.f / 60.f);
    EXPECT_FALSE(w.player->activeSelf());
}
