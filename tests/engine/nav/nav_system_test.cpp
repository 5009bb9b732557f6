#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "engine/nav/nav_scene_geometry.h"
#include "engine/nav/nav_static_box.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "tests/engine/nav/nav_fixture.h"

using eng::NavMeshAgent;
using eng::NavStaticBox;
using eng::NavSystem;
using eng::Vec3;

namespace {

// Builds the test house as scene objects with NavStaticBox components.
void BuildHouseObjects(eng::World& w) {
    w.BeginBuild();
    eng::GameObject& root = w.CreateObject("house");
    for (const eng::NavBox& b : navtest::House().boxes) {
        eng::GameObject& o = w.CreateObject("box", &root);
        o.transform().SetPosition(b.center);
        o.transform().SetLocalScale(b.halfExtents * 2.f);  // the box's size comes from the object's scale
        o.AddComponent<NavStaticBox>();
    }
    w.EndBuild();
}

float Flat(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// A thief in room A (at x 1, z 8), walking at 2 m/s once it has somewhere to go.
NavMeshAgent& AddThief(eng::World& w) {
    eng::GameObject& o = w.CreateObject("thief");
    o.transform().SetPosition({1.f, 0.f, 8.f});
    auto& a = o.AddComponent<NavMeshAgent>();
    a.speed = 2.f;
    return a;
}

// A crowd of `count` walkers at the house's room spots (those sharing a spot stand 0.3 m apart in
// x), walker i starting at spot i and bound for the spot three along. `dress(o, i)` adds to walker
// i's object before its agent joins the crowd.
std::vector<NavMeshAgent*> AddCrowd(eng::World& w, int count,
                                    const std::function<void(eng::GameObject&, int)>& dress = {}) {
    std::vector<NavMeshAgent*> agents;
    const auto spots = navtest::RoomSpots();
    for (int i = 0; i < count; ++i) {
        eng::GameObject& o = w.CreateObject("a");
        o.transform().SetPosition(spots[i % spots.size()] + Vec3(0.3f * (i / 8), 0.f, 0.f));
        if (dress) dress(o, i);
        auto& a = o.AddComponent<NavMeshAgent>();
        a.SetDestination(spots[(i + 3) % spots.size()]);
        agents.push_back(&a);
    }
    return agents;
}

}  // namespace

TEST(NavSystem, BuildsFromTheSceneBoxesAndRebuildsWhenTheyChange) {
    eng::World w;
    NavSystem nav(w, navtest::NoCache());
    BuildHouseObjects(w);
    NavMeshAgent& a = AddThief(w);
    // Asking for a destination brings the build forward: the mesh exists before the first update.
    ASSERT_TRUE(a.SetDestination({10.f, 0.f, 9.f}));
    ASSERT_TRUE(nav.hasMesh());
    EXPECT_TRUE(nav.lastBuild().ok);
    EXPECT_TRUE(a.isOnNavMesh());
    w.StepFrames(10);
    const uint64_t key = nav.navMesh().key();

    // A new wall closes door D2 (x = 8, z 8.5..9.5): the path now runs round through A, B and D.
    eng::GameObject& wall = w.CreateObject("new wall");
    wall.transform().SetPosition({8.f, 1.25f, 9.f});
    wall.AddComponent<NavStaticBox>().size = Vec3(0.2f, 2.5f, 1.2f);
    w.StepFrames(1);
    EXPECT_NE(nav.navMesh().key(), key);
    EXPECT_TRUE(a.isOnNavMesh());
    eng::NavPath p;
    ASSERT_TRUE(nav.CalculatePath({4.f, 0.f, 9.f}, {10.f, 0.f, 9.f}, p));
    EXPECT_GT(p.Length(), 10.f);
    ASSERT_TRUE(nav.CalculatePath(a.transform().position(), {10.f, 0.f, 9.f}, p));
    const float around = p.Length();
    EXPECT_TRUE([&] {
        for (int i = 0; i < 60 * 30; ++i) {
            w.Frame(1.f / 60.f);
            if (Flat(a.transform().position(), {10.f, 0.f, 9.f}) < 0.1f) return true;
        }
        return false;
    }()) << "path round was "
         << around;

    // Removing it again restores the first mesh.
    w.Destroy(wall);
    w.StepFrames(2);
    EXPECT_EQ(nav.navMesh().key(), key);
}

TEST(NavSystem, SceneWithoutGeometryHasNoMeshAndAgentsWait) {
    eng::World w;
    NavSystem nav(w, navtest::NoCache());
    eng::GameObject& o = w.CreateObject("walker");
    auto& a = o.AddComponent<NavMeshAgent>();
    a.SetDestination({3.f, 0.f, 3.f});
    w.StepFrames(10);
    EXPECT_FALSE(nav.hasMesh());
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_EQ(o.transform().position(), Vec3(0.f));
    // Geometry arrives (a level is activated): the agent is placed and walks to its destination.
    BuildHouseObjects(w);
    o.transform().SetPosition({1.f, 0.f, 8.f});
    w.StepFrames(1);
    EXPECT_TRUE(a.isOnNavMesh());
    w.StepFrames(300);
    EXPECT_LT(Flat(o.transform().position(), {3.f, 0.f, 3.f}), 0.1f);
}

TEST(NavSystem, CrowdGrowsPastItsCapacityAndKeepsEveryAgentWalking) {
    eng::World w;
    eng::NavSettings s = navtest::NoCache();
    s.crowd.initialCapacity = 4;
    NavSystem nav(w, s);
    ASSERT_TRUE(nav.Build(navtest::House()).ok);
    const std::vector<NavMeshAgent*> agents = AddCrowd(w, 20);
    EXPECT_GE(nav.crowdCapacity(), 20);
    EXPECT_EQ(nav.agentCount(), 20u);
    for (auto* a : agents) EXPECT_TRUE(a->isOnNavMesh());
    std::vector<Vec3> start;
    for (auto* a : agents) start.push_back(a->transform().position());
    w.StepFrames(60);
    for (size_t i = 0; i < agents.size(); ++i)
        EXPECT_GT(Flat(agents[i]->transform().position(), start[i]), 0.5f) << i;
}

// A crowd past its group size is split into groups stepped on different frames: every agent
// still walks, a group steps once per interval, and no frame steps every group.
TEST(NavSystem, ALargeCrowdStepsInGroupsSpreadOverTheInterval) {
    eng::World w;
    eng::NavSettings s = navtest::NoCache();
    s.crowd.groupSize = 8;
    s.crowd.maxGroups = 4;
    s.crowd.initialCapacity = 4;
    NavSystem nav(w, s);
    ASSERT_TRUE(nav.Build(navtest::House()).ok);
    const std::vector<NavMeshAgent*> agents = AddCrowd(w, 30);
    const auto spots = navtest::RoomSpots();
    EXPECT_EQ(nav.crowdGroups(), 4u);
    EXPECT_GE(nav.crowdCapacity(), 30);
    for (auto* a : agents) EXPECT_TRUE(a->isOnNavMesh());
    // At 10 Hz and 60 frames a second a group steps every sixth frame; its agents then glide
    // towards the new step's positions. Count the agents whose glide changes on each frame: with
    // one crowd all of them would on the same frames; in groups, never more than half.
    std::vector<Vec3> last, glide(agents.size(), Vec3(0.f));
    for (auto* a : agents) last.push_back(a->transform().position());
    size_t most = 0;
    for (int f = 0; f < 60; ++f) {
        w.StepFrames(1);
        size_t changed = 0;
        for (size_t i = 0; i < agents.size(); ++i) {
            const Vec3 p = agents[i]->transform().position();
            const Vec3 d = p - last[i];
            if (glm::length(d - glide[i]) > 1e-4f) ++changed;
            glide[i] = d;
            last[i] = p;
        }
        if (f >= 12) most = std::max(most, changed);
    }
    EXPECT_GT(most, 0u);
    EXPECT_LE(most, agents.size() / 2);
    for (size_t i = 0; i < agents.size(); ++i)
        EXPECT_GT(Flat(agents[i]->transform().position(), spots[i % spots.size()]), 0.5f) << i;
}

// A walker's collider in a crowd of groups follows it once per step of its group (the poses
// shown in between are not taken into the physics world), and ends where the walker stands; in
// a crowd of one group it follows at every physics step.
TEST(NavSystem, CollidersOfAGroupedCrowdFollowOncePerStepAndEndWhereTheWalkersStand) {
    for (const int groupSize : {64, 8}) {
        SCOPED_TRACE(groupSize == 64 ? "one group" : "groups");
        eng::World w;
        eng::PhysicsWorld physics(w);
        eng::NavSettings s = navtest::NoCache();
        s.crowd.groupSize = groupSize;
        s.crowd.maxGroups = 4;
        NavSystem nav(w, s);
        ASSERT_TRUE(nav.Build(navtest::House()).ok);
        const std::vector<NavMeshAgent*> all = AddCrowd(w, 30, [](eng::GameObject& o, int i) {
            // Four walkers on layers of their own, for rays that see only them.
            if (i < 4) o.SetLayer(2u << i);
            o.AddComponent<eng::CapsuleCollider>().navigationStatic = false;
        });
        const std::vector<NavMeshAgent*> probes(all.begin(), all.begin() + 4);
        EXPECT_EQ(nav.crowdGroups(), groupSize == 64 ? 1u : 4u);
        // Straight down onto the capsule's top (2 m above its foot) at `at`: exact only on its axis.
        auto onAxis = [&](const NavMeshAgent& a, const Vec3& at) {
            eng::RaycastHit hit;
            return physics.Raycast(at + Vec3(0.f, 10.f, 0.f), {0.f, -1.f, 0.f}, 20.f, hit,
                                   a.gameObject().layer()) &&
                   std::abs(hit.distance - 9.f) < 2e-5f;
        };
        // A physics step takes the poses shown at the end of the frame before.
        int checked = 0, behind = 0;
        // How often each probe's collider moved: at most once per step of its group (10 Hz, every
        // 6th frame) in a crowd of groups, also across frames on which physics takes no step (at
        // 60 Hz against 50, every 6th frame).
        std::vector<int> moves(probes.size(), 0);
        std::vector<Vec3> was(probes.size());
        auto center = [](const NavMeshAgent& a) {
            Vec3 lo, hi;
            a.gameObject().GetComponent<eng::CapsuleCollider>()->bounds(lo, hi);
            return (lo + hi) * 0.5f;
        };
        for (int f = 0; f < 120; ++f) {
            std::vector<Vec3> shown;
            for (auto* a : probes) shown.push_back(a->transform().position());
            const uint64_t steps = physics.stepCount();
            w.Frame(1.f / 60.f);
            for (size_t i = 0; i < probes.size(); ++i) {
                const Vec3 c = center(*probes[i]);
                if (f >= 12 && c != was[i]) ++moves[i];
                was[i] = c;
            }
            if (physics.stepCount() == steps || f < 12) continue;
            for (size_t i = 0; i < probes.size(); ++i) {
                ++checked;
                if (!onAxis(*probes[i], shown[i])) ++behind;
            }
        }
        ASSERT_GT(checked, 0);
        if (groupSize == 64) {
            EXPECT_EQ(behind, 0);
        } else {
            EXPECT_GT(behind, checked / 2);
            for (size_t i = 0; i < probes.size(); ++i) EXPECT_LE(moves[i], 108 / 6 + 1) << i;
        }
        // Stopped where they are shown (most between two steps of their group), every collider
        // is where its walker stands by the group's next step.
        for (auto* a : all) a->speed = 0.f;
        w.StepFrames(12);
        for (auto* a : probes) EXPECT_TRUE(onAxis(*a, a->transform().position()));
    }
}

// Past `hugeCrowd` agents the crowd steps less often, in proportion to its size (the agent steps
// a second held at what `hugeCrowd` agents take), but never below `minStepRate`.
TEST(NavSystem, AHugeCrowdStepsLessOftenInProportionDownToTheLeastRate) {
    struct Case {
        int hugeCrowd;
        float stepsPerSecond;  // 30 agents, 10 Hz for large crowds
    } const cases[] = {{0, 10.f}, {30, 10.f}, {20, 10.f * 20.f / 30.f}, {10, 5.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hugeCrowd);
        eng::World w;
        eng::NavSettings s = navtest::NoCache();
        s.crowd.hugeCrowd = c.hugeCrowd;
        s.crowd.groupSize = 64;  // one group: every agent steps on the same frames
        NavSystem nav(w, s);
        ASSERT_TRUE(nav.Build(navtest::House()).ok);
        std::vector<NavMeshAgent*> agents;
        const auto spots = navtest::RoomSpots();
        for (int i = 0; i < 30; ++i) {
            eng::GameObject& o = w.CreateObject("a");
            o.transform().SetPosition(spots[i % spots.size()] + Vec3(0.3f * (i / 8), 0.f, 0.f));
            auto& a = o.AddComponent<NavMeshAgent>();
            a.speed = 0.5f;  // still walking after the 2 s counted
            a.SetDestination(spots[(i + 3) % spots.size()]);
            agents.push_back(&a);
        }
        w.StepFrames(30);
        // The remaining distance is worked out at each step: count the frames it changes on.
        int steps = 0;
        float was = agents[0]->remainingDistance();
        for (int f = 0; f < 120; ++f) {
            w.Frame(1.f / 60.f);
            if (agents[0]->remainingDistance() != was) ++steps;
            was = agents[0]->remainingDistance();
        }
        EXPECT_TRUE(agents[0]->hasPath());
        EXPECT_NEAR(steps, 2.f * c.stepsPerSecond, 1.5f);
    }
}

TEST(NavSystem, DestroyedAgentsAndAnEarlyEndOfTheSystemLeaveNothingDangling) {
    eng::World w;
    auto nav = std::make_unique<NavSystem>(w, navtest::NoCache());
    ASSERT_TRUE(nav->Build(navtest::House()).ok);
    eng::GameObject& a = w.CreateObject("a");
    a.transform().SetPosition({1.f, 0.f, 8.f});
    a.AddComponent<NavMeshAgent>().SetDestination({4.f, 0.f, 9.f});
    eng::GameObject& b = w.CreateObject("b");
    b.transform().SetPosition({2.f, 0.f, 8.f});
    auto& bAgent = b.AddComponent<NavMeshAgent>();
    bAgent.SetDestination({4.f, 0.f, 9.f});
    w.StepFrames(5);
    w.Destroy(a);
    w.StepFrames(5);
    EXPECT_EQ(nav->agentCount(), 1u);
    nav.reset();
    EXPECT_EQ(w.services().Get<NavSystem>(), nullptr);
    EXPECT_FALSE(bAgent.isOnNavMesh());
    w.StepFrames(5);  // the agent now has no system: it stays still
    bAgent.SetEnabled(false);
    bAgent.SetEnabled(true);
    EXPECT_TRUE(bAgent.SetDestination({1.f, 0.f, 1.f}));
}

TEST(NavSystem, AgentsThatExistBeforeTheSystemArePickedUp) {
    eng::World w;
    eng::GameObject& o = w.CreateObject("early");
    o.transform().SetPosition({1.f, 0.f, 8.f});
    auto& a = o.AddComponent<NavMeshAgent>();
    a.SetDestination({4.f, 0.f, 9.f});
    NavSystem nav(w, navtest::NoCache());
    ASSERT_TRUE(nav.Build(navtest::House()).ok);
    EXPECT_EQ(nav.agentCount(), 1u);
    w.StepFrames(300);
    EXPECT_LT(Flat(o.transform().position(), {4.f, 0.f, 9.f}), 0.1f);
}

TEST(NavSystem, BuildsFromThePhysicsWorldsStaticCollidersWhenTheLevelLoads) {
    eng::World w;
    eng::PhysicsWorld physics(w);
    NavSystem nav(w, navtest::NoCache());
    w.BeginBuild();
    for (const eng::NavBox& b : navtest::House().boxes) {
        eng::GameObject& o = w.CreateObject("wall");
        o.transform().SetPosition(b.center);
        o.AddComponent<eng::BoxCollider>().size = b.halfExtents * 2.f;
    }
    // A waypoint volume, a door that moves later and the thief itself are no obstacles.
    eng::GameObject& point = w.CreateObject("waypoint");
    point.transform().SetPosition({10.f, 1.f, 9.f});
    auto& volume = point.AddComponent<eng::BoxCollider>();
    volume.isTrigger = true;
    volume.size = Vec3(1.f, 2.f, 1.f);
    eng::GameObject& door = w.CreateObject("door");
    door.transform().SetPosition({8.f, 1.25f, 3.f});
    auto& doorCollider = door.AddComponent<eng::BoxCollider>();
    doorCollider.size = Vec3(0.1f, 2.5f, 1.f);
    doorCollider.navigationStatic = false;
    eng::GameObject& thief = w.CreateObject("thief");
    thief.transform().SetPosition({6.f, 0.f, 0.8f});
    auto& thiefCollider = thief.AddComponent<eng::BoxCollider>();
    thiefCollider.navigationStatic = false;
    auto& agent = thief.AddComponent<NavMeshAgent>();
    agent.speed = 2.f;
    w.EndBuild();

    w.StepFrames(1);
    ASSERT_TRUE(nav.hasMesh());
    EXPECT_TRUE(nav.lastBuild().ok);
    ASSERT_TRUE(agent.SetDestination({10.f, 0.f, 9.f}));
    bool arrived = false;
    for (int i = 0; i < 60 * 20 && !arrived; ++i) {
        w.Frame(1.f / 60.f);
        arrived = Flat(thief.transform().position(), {10.f, 0.f, 9.f}) < 0.1f;
    }
    EXPECT_TRUE(arrived);

    // Toggling the waypoint volume changes the collider count, not the static geometry: no rebuild.
    const uint64_t key = nav.navMesh().key();
    volume.SetEnabled(false);
    w.StepFrames(1);
    EXPECT_EQ(nav.navMesh().key(), key);
    EXPECT_TRUE(agent.isOnNavMesh());
}

TEST(NavSystem, ADestinationAskedAgainAfterTheMeshChangedIsLookedUpOnTheNewMesh) {
    eng::World w;
    NavSystem nav(w, navtest::NoCache());
    BuildHouseObjects(w);
    NavMeshAgent& a = AddThief(w);
    // A chase of someone standing still: the same destination every frame.
    const Vec3 target{10.f, 0.f, 9.f};
    auto chase = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            ASSERT_TRUE(a.SetDestination(target));
            w.Frame(1.f / 60.f);
        }
    };
    chase(60);
    const uint64_t key = nav.navMesh().key();
    // A crate lands on the spot: the mesh no longer reaches it, and the agent goes to its edge.
    eng::GameObject& crate = w.CreateObject("crate");
    crate.transform().SetPosition({10.f, 0.5f, 9.f});
    crate.AddComponent<NavStaticBox>().size = Vec3(1.6f, 1.f, 1.6f);
    chase(60 * 20);
    ASSERT_NE(nav.navMesh().key(), key);
    const Vec3 at = a.transform().position();
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_GT(std::max(std::fabs(at.x - target.x), std::fabs(at.z - target.z)), 0.8f) << "inside the crate";
    EXPECT_LT(Flat(at, target), 2.f) << "not at the crate";
    EXPECT_LT(a.remainingDistance(), 0.1f) << "still heading for the old mesh's point";
}
