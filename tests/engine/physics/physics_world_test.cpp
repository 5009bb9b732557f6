#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"
#include "probe.h"

namespace {

constexpr float kDt = 1.f / 50.f;  // one frame, one physics step

struct Scene {
    eng::World world;
    eng::PhysicsWorld physics{world};

    eng::GameObject& Box(const char* name, eng::Vec3 pos, eng::Vec3 size, bool trigger = false) {
        auto& o = world.CreateObject(name);
        o.transform().SetPosition(pos);
        auto& c = o.AddComponent<eng::BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        c.ShapeChanged();
        return o;
    }
    // A thief-like body: a capsule whose object is moved by hand (as a navigation agent moves it).
    eng::GameObject& Walker(const char* name, eng::Vec3 pos) {
        auto& o = world.CreateObject(name);
        o.transform().SetPosition(pos);
        auto& c = o.AddComponent<eng::CapsuleCollider>();
        c.radius = 0.3f;
        c.height = 1.8f;
        c.center = {0, 0.9f, 0};
        c.ShapeChanged();
        return o;
    }
    // Walks `o` along x to `toX` at `speed` units per step, one frame per step.
    void WalkX(eng::GameObject& o, float toX, float speed = 0.1f) {
        for (int i = 0; i < 1000; ++i) {
            eng::Vec3 p = o.transform().position();
            if (std::fabs(p.x - toX) < 1e-4f) break;
            p.x += std::clamp(toX - p.x, -speed, speed);
            o.transform().SetPosition(p);
            world.Frame(kDt);
        }
        world.Frame(kDt);
    }
};

TEST(PhysicsWorld, WalkingThroughATriggerGivesOneEnterAndOneExitToBothObjects) {
    Scene s;
    auto& floor = s.Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    auto& volume = s.Box("volume", {0, 1, 0}, {2, 2, 2}, true);
    auto& thief = s.Walker("thief", {-5, 0.f, 0});
    auto& vp = volume.AddComponent<ContactProbe>();
    auto& tp = thief.AddComponent<ContactProbe>();
    auto& fp = floor.AddComponent<ContactProbe>();
    s.world.Frame(kDt);
    s.WalkX(thief, 5.f);

    EXPECT_EQ(vp.Count("enter", "thief"), 1);
    EXPECT_EQ(vp.Count("exit", "thief"), 1);
    EXPECT_EQ(tp.Count("enter", "volume"), 1);
    EXPECT_EQ(tp.Count("exit", "volume"), 1);
    ASSERT_EQ(vp.log.size(), 2u);
    EXPECT_EQ(vp.log[0].kind, "enter");
    // Standing on the floor all along: one collision enter, not one per step; the static floor
    // and the static volume never report each other.
    EXPECT_EQ(tp.Count("collide", "floor"), 1);
    EXPECT_EQ(fp.Count("collide", "thief"), 1);
    EXPECT_EQ(fp.Count("enter") + vp.Count("collide"), 0);
}

TEST(PhysicsWorld, CollisionEnterReachesBothWithPointAndNormals) {
    Scene s;
    auto& trap = s.Box("trap", {2, 0.5f, 0}, {1, 1, 1});
    auto& thief = s.Walker("thief", {-2, 0.05f, 0});
    auto& trp = trap.AddComponent<ContactProbe>();
    auto& tp = thief.AddComponent<ContactProbe>();
    s.world.Frame(kDt);
    s.WalkX(thief, 1.5f, 0.05f);  // into the trap's face at x = 1.5

    ASSERT_EQ(trp.Count("collide", "thief"), 1);
    ASSERT_EQ(tp.Count("collide", "trap"), 1);
    const auto& t = tp.log[0];
    EXPECT_NEAR(t.point.x, 1.5f, 0.05f);
    EXPECT_NEAR(t.normal.x, -1.f, 1e-3f);  // from the trap towards the thief
    EXPECT_NEAR(trp.log[0].normal.x, 1.f, 1e-3f);
}

TEST(PhysicsWorld, StaticCollidersNeverPairButAMovedDoorDoes) {
    Scene s;
    auto& volume = s.Box("volume", {0, 1, 0}, {2, 2, 2}, true);
    auto& wall = s.Box("wall", {0.5f, 1, 0}, {0.2f, 2, 4});
    auto& door = s.Box("door", {3, 1, 0}, {0.1f, 2, 1});
    auto& vp = volume.AddComponent<ContactProbe>();
    auto& wp = wall.AddComponent<ContactProbe>();
    auto& dp = door.AddComponent<ContactProbe>();
    s.world.StepFrames(5, kDt);
    EXPECT_TRUE(vp.log.empty());
    EXPECT_TRUE(wp.log.empty());

    // A tween swings the door into the volume: its collider follows and it now pairs.
    door.transform().SetPosition({0.9f, 1, 1.4f});
    s.world.Frame(kDt);
    EXPECT_EQ(vp.Count("enter", "door"), 1);
    EXPECT_EQ(dp.Count("enter", "volume"), 1);
    eng::RaycastHit hit;
    ASSERT_TRUE(s.physics.Raycast({0.9f, 1, 5}, {0, 0, -1}, 10.f, hit));
    EXPECT_EQ(hit.gameObject, &door);
    EXPECT_NEAR(hit.point.z, 1.9f, 1e-4f);
}

// How a collider leaves the world while it overlaps a trigger, and what happens afterwards.
enum class Leave {
    DisableMover,
    DeactivateMover,
    DisableVolumeFromHandler,
    DestroyMover,
    DestroyMoverFromHandler,
    DestroyVolumeCollider
};

class LeaveInsideTrigger : public ::testing::TestWithParam<Leave> {};

TEST_P(LeaveInsideTrigger, NeitherFiresAgainNorLeavesAStaleOverlap) {
    Scene s;
    auto& volume = s.Box("volume", {0, 1, 0}, {2, 2, 2}, true);
    auto& thief = s.Walker("thief", {-4, 0.2f, 0});
    auto& vp = volume.AddComponent<ContactProbe>();
    auto& tp = thief.AddComponent<ContactProbe>();
    auto* volumeCollider = volume.GetComponent<eng::BoxCollider>();
    auto* thiefCollider = thief.GetComponent<eng::CapsuleCollider>();
    const Leave how = GetParam();
    bool destroyRequested = false;
    if (how == Leave::DisableVolumeFromHandler)  // a waypoint disarmed by the arriving thief
        tp.onEvent = [&](const ContactProbe::Entry& e) {
            if (e.kind == "enter") volumeCollider->SetEnabled(false);
        };
    if (how == Leave::DestroyMoverFromHandler)  // destroyed in the step's delivery: gone at frame end
        vp.onEvent = [&](const ContactProbe::Entry& e) {
            if (e.kind != "enter") return;
            s.world.Destroy(thief);
            destroyRequested = true;
        };
    s.world.Frame(kDt);
    if (how == Leave::DestroyMoverFromHandler) {
        const size_t before = s.physics.colliderCount();
        for (int i = 0; i < 60 && !destroyRequested; ++i) {  // the frame that asks deletes it
            thief.transform().Translate({0.1f, 0, 0});
            s.world.Frame(kDt);
        }
        EXPECT_EQ(s.physics.colliderCount(), before - 1);
        s.world.StepFrames(3, kDt);
        EXPECT_EQ(vp.Count("enter"), 1);
        EXPECT_EQ(vp.Count("exit"), 0);
        return;
    }
    s.WalkX(thief, 0.f);
    ASSERT_EQ(tp.Count("enter"), 1);
    const size_t before = s.physics.colliderCount();

    switch (how) {
        case Leave::DisableMover:
            thiefCollider->SetEnabled(false);
            break;
        case Leave::DeactivateMover:
            thief.SetActive(false);
            break;
        case Leave::DisableVolumeFromHandler:
            break;
        case Leave::DestroyMover:
            s.world.Destroy(thief);
            break;
        case Leave::DestroyVolumeCollider:
            s.world.Destroy(*volumeCollider);
            break;
        case Leave::DestroyMoverFromHandler:
            break;  // handled above
    }
    s.world.StepFrames(3, kDt);
    EXPECT_EQ(s.physics.colliderCount(), how == Leave::DisableVolumeFromHandler ? before : before - 1);
    const bool moverAlive = how != Leave::DestroyMover;
    EXPECT_EQ(vp.Count("exit") + (moverAlive ? tp.Count("exit") : 0), 0)
        << "no exit is sent for a collider that left";
    const bool volumeHeard = how != Leave::DisableVolumeFromHandler;
    EXPECT_EQ(vp.Count("enter"), volumeHeard ? 1 : 0);

    if (how == Leave::DestroyMover || how == Leave::DestroyVolumeCollider) {
        // The survivor walks about without hearing of the dead one again.
        if (how == Leave::DestroyVolumeCollider) {
            s.WalkX(thief, 5.f);
            EXPECT_EQ(tp.Count("exit"), 0);
        }
        EXPECT_EQ(vp.Count("exit"), 0);
        return;
    }
    // Coming back while still overlapping is a fresh enter; leaving then gives its exit.
    switch (how) {
        case Leave::DisableMover:
            thiefCollider->SetEnabled(true);
            break;
        case Leave::DeactivateMover:
            thief.SetActive(true);
            break;
        case Leave::DisableVolumeFromHandler:
            tp.onEvent = nullptr;
            volumeCollider->SetEnabled(true);
            break;
        default:
            break;
    }
    s.world.Frame(kDt);
    EXPECT_EQ(tp.Count("enter"), 2);
    s.WalkX(thief, 5.f);
    EXPECT_EQ(tp.Count("exit"), 1);
    EXPECT_EQ(vp.Count("exit"), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, LeaveInsideTrigger,
                         ::testing::Values(Leave::DisableMover, Leave::DeactivateMover,
                                           Leave::DisableVolumeFromHandler, Leave::DestroyMover,
                                           Leave::DestroyMoverFromHandler, Leave::DestroyVolumeCollider));

TEST(PhysicsWorld, ChildCollidersFollowAMovingParent) {
    Scene s;
    auto& volume = s.Box("volume", {5, 1, 0}, {1, 2, 1}, true);
    auto& root = s.world.CreateObject("root");
    auto& child = s.world.CreateObject("ball", &root);
    child.transform().SetLocalPosition({0, 1, 0});
    child.AddComponent<eng::SphereCollider>().radius = 0.25f;
    auto& vp = volume.AddComponent<ContactProbe>();
    s.world.Frame(kDt);
    root.transform().SetPosition({5, 0, 0});
    s.world.Frame(kDt);
    EXPECT_EQ(vp.Count("enter", "ball"), 1);
}

TEST(PhysicsWorld, StaticGeometryHoldsOnlyStaticSolidNavigationColliders) {
    Scene s;
    s.Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    s.Box("volume", {0, 1, 0}, {2, 2, 2}, true);
    auto& door = s.Box("door", {3, 1, 0}, {0.1f, 2, 1});
    auto& thief = s.Walker("thief", {-3, 0, 0});
    thief.GetComponent<eng::CapsuleCollider>()->navigationStatic = false;
    auto& other = s.Box("otherLayer", {0, 3, 0}, {1, 1, 1});
    other.SetLayer(4);
    s.world.Frame(kDt);
    door.transform().SetPosition({3, 1, 1});  // a door that has moved is not level geometry
    s.world.Frame(kDt);

    const auto tris = s.physics.StaticGeometry(1u);
    ASSERT_EQ(tris.size(), 12u);  // the floor's faces
    int up = 0;
    for (const auto& t : tris) {
        const eng::Vec3 n = glm::normalize(glm::cross(t.b - t.a, t.c - t.a));
        if (n.y > 0.99f) {
            ++up;
            EXPECT_NEAR(t.a.y, 0.f, 1e-5f);
        }
    }
    EXPECT_EQ(up, 2);
    EXPECT_EQ(s.physics.StaticGeometry().size(), 24u);  // every layer: the other box too
}

TEST(PhysicsWorld, ANonFinitePoseKeepsTheLastGoodShape) {
    Scene s;
    auto& volume = s.Box("volume", {0, 1, 0}, {2, 2, 2}, true);
    auto& thief = s.Walker("thief", {0, 0, 0});
    auto& vp = volume.AddComponent<ContactProbe>();
    s.world.Frame(kDt);
    thief.transform().SetPosition({NAN, 0, 0});
    s.world.StepFrames(3, kDt);
    EXPECT_EQ(vp.Count("exit"), 0);
    eng::RaycastHit hit;
    EXPECT_TRUE(
        s.physics.Raycast({-5, 1, 0.f}, {1, 0, 0}, 10.f, hit, eng::kAllLayers, eng::QueryTriggers::Ignore));
    thief.transform().SetPosition({10, 0, 0});
    s.world.Frame(kDt);
    EXPECT_EQ(vp.Count("exit", "thief"), 1);
}

TEST(PhysicsWorld, PhysicsWorldMayGoBeforeItsColliders) {
    eng::World w;
    auto& o = w.CreateObject("box");
    {
        eng::PhysicsWorld p(w);
        o.AddComponent<eng::BoxCollider>();
        EXPECT_EQ(p.colliderCount(), 1u);
    }
    EXPECT_FALSE(o.GetComponent<eng::BoxCollider>()->registered());
    w.StepFrames(2, kDt);
    o.SetActive(false);
    o.SetActive(true);
    // A physics world made later takes in the colliders already enabled.
    eng::PhysicsWorld late(w);
    EXPECT_TRUE(o.GetComponent<eng::BoxCollider>()->registered());
    eng::RaycastHit hit;
    EXPECT_TRUE(late.Raycast({0, 0, -3}, {0, 0, 1}, 5.f, hit));
}

}  // namespace

namespace {
struct TriggerOnlyProbe : eng::Component {
    int enters = 0, exits = 0;
    void OnTriggerEnter(eng::Collider&) override { ++enters; }
    void OnTriggerExit(eng::Collider&) override { ++exits; }
};
}  // namespace

// Pairs nobody hears are not tracked; a listener that arrives later hears the pair at its next test.
TEST(PhysicsWorld, OnlyHeardPairsAreTrackedAndLateListenersHearThem) {
    Scene s;
    s.Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    s.Box("volume", {0, 1, 0}, {2, 2, 2}, true);  // no component hears anything here
    auto& wall = s.Box("wall", {4, 1, 0}, {0.2f, 2, 4});
    auto& thief = s.Walker("thief", {-5, 0.f, 0});
    auto& other = s.Walker("other", {3.62f, 0.f, 3.f});
    auto& tp = thief.AddComponent<TriggerOnlyProbe>();
    s.world.Frame(kDt);
    s.WalkX(thief, 3.6f);  // through the volume, then against the wall's face
    EXPECT_EQ(tp.enters, 1);
    EXPECT_EQ(tp.exits, 1);

    // The wall starts listening while the thief leans on it: one enter for the wall and the thief.
    auto& wp = wall.AddComponent<ContactProbe>();
    s.WalkX(thief, 3.65f, 0.01f);
    s.WalkX(thief, 3.6f, 0.01f);
    EXPECT_EQ(wp.Count("collide", "thief"), 1);
    EXPECT_EQ(wp.Count("collide"), 1);

    // A listening walker meets the silent one: both are told (the silent one has nothing to hear).
    auto& op = other.AddComponent<ContactProbe>();
    for (int i = 0; i < 25; ++i) {
        eng::Vec3 p = other.transform().position();
        p.z -= 0.1f;
        other.transform().SetPosition(p);
        s.world.Frame(kDt);
    }
    EXPECT_EQ(op.Count("collide", "thief"), 1);
    EXPECT_EQ(op.Count("collide", "wall"), 1);
    EXPECT_EQ(wp.Count("collide", "other"), 1);
}

// The navigation mesh rebuilds on this epoch: waypoints toggling or walkers must not touch it.
TEST(PhysicsWorld, StaticGeometryEpochFollowsOnlyStaticSolids) {
    Scene s;
    auto& wall = s.Box("wall", {0, 1, 0}, {4, 2, 0.2f});
    auto& volume = s.Box("volume", {3, 1, 0}, {1, 2, 1}, true);
    auto& walker = s.Walker("walker", {-3, 0, 0});
    s.world.Frame(kDt);
    walker.transform().SetPosition({-2, 0, 0});
    s.world.Frame(kDt);  // the walker is a moving body now
    const uint64_t e0 = s.physics.staticGeometryEpoch();
    volume.GetComponent<eng::BoxCollider>()->SetEnabled(false);
    volume.GetComponent<eng::BoxCollider>()->SetEnabled(true);
    walker.GetComponent<eng::CapsuleCollider>()->SetEnabled(false);
    walker.GetComponent<eng::CapsuleCollider>()->SetEnabled(true);
    walker.transform().SetPosition({-1, 0, 0});
    s.world.Frame(kDt);
    EXPECT_EQ(s.physics.staticGeometryEpoch(), e0);

    auto& box = *wall.GetComponent<eng::BoxCollider>();
    box.SetEnabled(false);
    const uint64_t e1 = s.physics.staticGeometryEpoch();
    EXPECT_NE(e1, e0);
    box.SetEnabled(true);
    const uint64_t e2 = s.physics.staticGeometryEpoch();
    EXPECT_NE(e2, e1);
    box.size = {4, 3, 0.2f};
    box.ShapeChanged();
    const uint64_t e3 = s.physics.staticGeometryEpoch();
    EXPECT_NE(e3, e2);
    wall.transform().SetPosition({0, 1, 1});  // its first move takes it out of the static geometry
    s.world.Frame(kDt);
    EXPECT_NE(s.physics.staticGeometryEpoch(), e3);
    EXPECT_TRUE(s.physics.StaticGeometry().empty());
}

// Fields changed while the collider is in the world, without ShapeChanged: the next step takes
// them (a box set up after AddComponent outside a scene build, a radius changed by a script, a
// volume made solid, a wall taken out of the navigation geometry).
TEST(PhysicsWorld, LiveFieldChangesTakeEffectAtTheNextStep) {
    struct Case {
        const char* what;
        std::function<void(eng::Collider&)> change;
        std::function<void(Scene&, eng::Collider&)> check;
    };
    auto rayHits = [](Scene& s, eng::Vec3 from) {
        eng::RaycastHit hit;
        return s.physics.Raycast(from, {0, 0, 1}, 20.f, hit) ? hit.distance : -1.f;
    };
    const Case cases[] = {
        {"box size",
         [](eng::Collider& c) {
             static_cast<eng::BoxCollider&>(c).size = {6, 6, 6};
         },
         [&](Scene& s, eng::Collider&) {
             EXPECT_NEAR(rayHits(s, {2.5f, 1, -10}), 7.f, 1e-3f);
         }},
        {"box centre",
         [](eng::Collider& c) {
             static_cast<eng::BoxCollider&>(c).center = {0, 0, -2};
         },
         [&](Scene& s, eng::Collider&) {
             EXPECT_NEAR(rayHits(s, {0, 1, -10}), 7.5f, 1e-3f);
         }},
        {"trigger flag", [](eng::Collider& c) { c.isTrigger = true; },
         [&](Scene& s, eng::Collider&) { EXPECT_TRUE(s.physics.StaticGeometry().empty()); }},
        {"navigation flag", [](eng::Collider& c) { c.navigationStatic = false; },
         [&](Scene& s, eng::Collider&) { EXPECT_TRUE(s.physics.StaticGeometry().empty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        auto& o = s.world.CreateObject("wall");
        o.transform().SetPosition({0, 1, 0});
        auto& box = o.AddComponent<eng::BoxCollider>();  // outside a build: in the world at once
        s.world.Frame(kDt);
        ASSERT_FALSE(s.physics.StaticGeometry().empty());
        const uint64_t epoch = s.physics.staticGeometryEpoch();
        c.change(box);
        s.world.Frame(kDt);
        EXPECT_NE(s.physics.staticGeometryEpoch(), epoch);
        c.check(s, box);
    }
    // A walker's radius, read again though the walker stands still.
    Scene s;
    auto& w = s.Walker("walker", {0, 0, 0});
    s.world.Frame(kDt);
    EXPECT_NEAR(rayHits(s, {0, 1, -10}), 9.7f, 1e-3f);
    w.GetComponent<eng::CapsuleCollider>()->radius = 1.f;
    s.world.Frame(kDt);
    EXPECT_NEAR(rayHits(s, {0, 1, -10}), 10.f - std::sqrt(1.f - 0.01f), 1e-3f);  // a ball now: 1.8 < 2 radii
}
