/*
 * Builds small scenes, casts rays through them and checks what the hit record reports: object,
 * distance, point and normal. Colliders come from RayScene's helpers, and tests run a world frame
 * where a transform change has to reach a collider before the query. The cases cover filtering by
 * trigger, layer and enabled state, rays starting inside a shape, surface accuracy, deferred move
 * reports and invalid input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"

namespace {

struct RayScene {
    eng::World world;
    // Built from `world`, so it must be declared after it; members are destroyed in reverse, which
    // makes the physics world go first.
    eng::PhysicsWorld physics{world};

    template <class C>
    C& Add(const char* name, const char* tag, eng::Vec3 pos) {
        auto& o = world.CreateObject(name);
        o.SetTag(tag);
        // Tag and position are set before the collider is added, so it starts out at its final
        // place.
        o.transform().SetPosition(pos);
        return o.AddComponent<C>();
    }
    eng::BoxCollider& Box(const char* name, const char* tag, eng::Vec3 pos, eng::Vec3 size) {
        auto& c = Add<eng::BoxCollider>(name, tag, pos);
        c.size = size;
        // Size is assigned after the collider already exists, so the change has to be announced.
        c.ShapeChanged();
        return c;
    }
};

TEST(Raycast, ReportsTheNearestCollidersTagAndPointAndSkipsIgnoredVolumes) {
    RayScene s;
    s.Box("far wall", "Untagged", {8, 1, 0}, {0.2f, 2, 4});
    s.Box("door", "Doors", {5, 1, 0}, {0.2f, 2, 1});
    // Spans x = 1.5 to 2.5, in front of the door, so the first ray reaches the door only if this
    // volume is passed over.
    auto& look = s.Box("look volume", "Point", {2, 1, 0}, {1, 2, 1});
    look.isTrigger = true;
    look.ignoreRaycast = true;
    s.world.Frame(1.f / 50.f);

    eng::RaycastHit hit;
    ASSERT_TRUE(s.physics.Raycast({0, 1, 0}, {1, 0, 0}, 20.f, hit));
    EXPECT_EQ(hit.collider->tag(), "Doors");
    EXPECT_EQ(hit.gameObject->name(), "door");
    // The door is centred at x = 5 and 0.2 thick, so its near face is at 5 - 0.1 = 4.9.
    EXPECT_NEAR(hit.point.x, 4.9f, 1e-4f);
    EXPECT_NEAR(hit.point.y, 1.f, 1e-4f);
    EXPECT_NEAR(hit.distance, 4.9f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.f, 1e-4f);

    // Too short a ray misses and clears the record.
    EXPECT_FALSE(s.physics.Raycast({0, 1, 0}, {1, 0, 0}, 4.f, hit));
    EXPECT_EQ(hit.collider, nullptr);

    // A trigger without the flag is hit by default and skipped on request.
    look.ignoreRaycast = false;
    // No frame runs after the flag is cleared, so the query itself must see the new value.
    ASSERT_TRUE(s.physics.Raycast({0, 1, 0}, {1, 0, 0}, 20.f, hit));
    EXPECT_EQ(hit.gameObject->name(), "look volume");
    ASSERT_TRUE(
        s.physics.Raycast({0, 1, 0}, {1, 0, 0}, 20.f, hit, eng::kAllLayers, eng::QueryTriggers::Ignore));
    EXPECT_EQ(hit.gameObject->name(), "door");

    // Layer mask, and a disabled collider.
    hit.gameObject->SetLayer(2);
    // Mask 1u has only bit 0 set. The door, now on layer 2, is left out and the ray goes on to the
    // far wall.
    ASSERT_TRUE(s.physics.Raycast({0, 1, 0}, {1, 0, 0}, 20.f, hit, 1u, eng::QueryTriggers::Ignore));
    EXPECT_EQ(hit.gameObject->name(), "far wall");
    // The hit record still refers to the far wall here. With it disabled, the door masked out and
    // the trigger ignored, nothing is left to hit.
    hit.collider->SetEnabled(false);
    EXPECT_FALSE(s.physics.Raycast({0, 1, 0}, {1, 0, 0}, 20.f, hit, 1u, eng::QueryTriggers::Ignore));
}

TEST(Raycast, StartingInsideAColliderDoesNotHitIt) {
    RayScene s;
    auto& own = s.Add<eng::CapsuleCollider>("player", "Player", {0, 0, 0});
    own.center = {0, 1, 0};
    own.radius = 0.4f;
    s.Box("wall", "Untagged", {3, 1, 0}, {0.2f, 2, 2});
    eng::RaycastHit hit;
    ASSERT_TRUE(s.physics.Raycast({0, 1.6f, 0}, {1, 0, 0}, 10.f, hit));
    EXPECT_EQ(hit.gameObject->name(), "wall");
    // The wall's near face is at 3 - 0.1 = 2.9. The capsule's side is at most 0.4 away, so
    // counting a hit on the way out would have reported the player first.
    EXPECT_NEAR(hit.distance, 2.9f, 1e-4f);
}

struct ShapeCase {
    const char* what;
    eng::Vec3 origin, dir;
    float distance;  // expected; < 0 means a miss
};

TEST(Raycast, HitsSpheresCapsulesAndTurnedBoxesOnTheirSurface) {
    RayScene s;
    auto& sphere = s.Add<eng::SphereCollider>("sphere", "a", {0, 0, 10});
    sphere.radius = 1.f;
    sphere.ShapeChanged();
    auto& cap = s.Add<eng::CapsuleCollider>("capsule", "b", {10, 0, 0});
    cap.radius = 0.5f;
    cap.height = 3.f;
    cap.ShapeChanged();
    auto& turned = s.Box("turned", "c", {-10, 0, 0}, {2, 2, 2});
    // Turning the object changes only its transform; the frame below carries the new pose to the
    // collider.
    turned.transform().SetEulerAngles({0, 45, 0});
    s.world.Frame(1.f / 50.f);

    const float diag = std::sqrt(2.f);
    // The capsule's caps are centred at y = 1 and -1 (3 / 2 - 0.5). From below at 0.3 off the
    // axis, the surface is at -1 - sqrt(0.25 - 0.09) = -1.4, which is 3.6 from y = -5. The turned
    // box shows its corner, sqrt(2) from its centre instead of 1.
    const ShapeCase cases[] = {
        {"sphere front", {0, 0, 0}, {0, 0, 1}, 9.f},
        {"sphere grazing miss", {1.01f, 0, 0}, {0, 0, 1}, -1.f},
        {"capsule side", {0, 0.5f, 0}, {1, 0, 0}, 9.5f},
        {"capsule cap from above", {10, 5, 0}, {0, -1, 0}, 3.5f},
        {"capsule cap from below, off centre", {10.3f, -5, 0}, {0, 1, 0}, 3.6f},
        {"turned box corner", {0, 0, 0}, {-1, 0, 0}, 10.f - diag},
        {"behind the origin", {0, 0, 12}, {0, 0, 1}, -1.f},
    };
    for (const auto& c : cases) {
        eng::RaycastHit hit;
        const bool got = s.physics.Raycast(c.origin, c.dir, 50.f, hit);
        if (c.distance < 0) {
            EXPECT_FALSE(got) << c.what;
            continue;
        }
        ASSERT_TRUE(got) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
        // Multiplying by the distance gives the hit point only because the directions in the table
        // have unit length.
        EXPECT_NEAR(glm::length(hit.point - (c.origin + c.dir * c.distance)), 0.f, 1e-3f) << c.what;
        EXPECT_LT(glm::dot(hit.normal, c.dir), 0.f) << c.what;
    }
}

// A moved object's collider follows at the next step; a move whose report was deferred
// (DeferMoveReport) is passed over until the report is settled (ReportMoved) or the pose changes
// again.
TEST(Raycast, ADeferredMoveIsTakenOnlyOnceSettledOrChangedAgain) {
    RayScene s;
    auto& capsule = s.Add<eng::CapsuleCollider>("walker", "Untagged", {0, 1, 0});
    capsule.navigationStatic = false;
    eng::GameObject& o = capsule.gameObject();
    s.world.Frame(1.f / 50.f);
    // Straight down on the capsule's axis: its top is 2 m up, 8 m below the ray's origin.
    auto hitsAt = [&](float x) {
        eng::RaycastHit hit;
        // Checking the distance as well as the hit makes sure the ray came down on the capsule's
        // top at this x.
        return s.physics.Raycast({x, 10, 0}, {0, -1, 0}, 20.f, hit) && std::abs(hit.distance - 8.f) < 1e-3f;
    };
    ASSERT_TRUE(hitsAt(0));

    struct Case {
        const char* what;
        bool settle;     // ReportMoved after the deferred move
        bool moveAgain;  // an ordinary change after the deferred one
    };
    const Case cases[] = {
        {"deferred, then settled", true, false},
        {"deferred, then moved again", false, true},
    };
    float x = 0;
    for (const auto& c : cases) {
        // Steps of 3 keep the old and new places apart, so a ray at x - 3 finds the old pose and
        // one at x the new one. Each case starts from where the previous one settled.
        x += 3;
        o.transform().SetPosition({x, 1, 0});
        ASSERT_TRUE(o.moveReported()) << c.what;
        // Deferring acts on a move that has been reported, hence the assertion just before it.
        o.DeferMoveReport();
        EXPECT_TRUE(o.moveReportDeferred()) << c.what;
        s.world.Frame(1.f / 50.f);
        // The frame has run, yet the collider must still stand at its previous place.
        EXPECT_TRUE(hitsAt(x - 3)) << c.what << ": the deferred pose was taken";
        EXPECT_FALSE(hitsAt(x)) << c.what;
        EXPECT_FALSE(o.moveReported()) << c.what;
        if (c.settle) o.ReportMoved();
        // Writes the same coordinates again: setting the position counts as a change even when the
        // value is equal.
        if (c.moveAgain) o.transform().SetPosition({x, 1, 0});
        s.world.Frame(1.f / 50.f);
        EXPECT_TRUE(hitsAt(x)) << c.what;
        EXPECT_FALSE(hitsAt(x - 3)) << c.what;
    }
    // A deferral with nothing reported does nothing; settling an unmoved object does no harm.
    o.DeferMoveReport();
    EXPECT_FALSE(o.moveReportDeferred());
    o.ReportMoved();
    s.world.Frame(1.f / 50.f);
    EXPECT_TRUE(hitsAt(x));
}

TEST(Raycast, BadInputMissesQuietly) {
    RayScene s;
    s.Box("wall", "Untagged", {3, 0, 0}, {1, 1, 1});
    eng::RaycastHit hit;
    // A zero direction, a negative length and a NaN component must each return false.
    EXPECT_FALSE(s.physics.Raycast({0, 0, 0}, {0, 0, 0}, 10.f, hit));
    EXPECT_FALSE(s.physics.Raycast({0, 0, 0}, {1, 0, 0}, -1.f, hit));
    EXPECT_FALSE(s.physics.Raycast({0, 0, 0}, {NAN, 0, 0}, 10.f, hit));
    EXPECT_TRUE(s.physics.Raycast({0, 0, 0}, {5, 0, 0}, 10.f, hit));  // direction need not be unit
    // The near face is at 3 - 0.5 = 2.5. Distance is in world units; counted in lengths of the
    // direction vector it would be 0.5.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
}

}  // namespace
