/*
 * Drives the character controller through small scenes of boxes and checks where the player ends
 * up. House builds a world with physics and a floor, Box adds obstacles, Spawn places the player
 * and lets it settle, and Walk issues one Move per fixed frame. Spawn must come before Walk or
 * pos, which use the pointers it sets. Expected positions are worked out from the box faces, the
 * controller's radius and its skin width.
 */
#include "engine/physics/character_controller.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "probe.h"

namespace {

constexpr float kDt = 1.f / 50.f;

struct House {
    eng::World world;
    // Built from `world`, so it must stay declared after it; it is also destroyed first.
    eng::PhysicsWorld physics{world};
    eng::GameObject* player = nullptr;
    eng::CharacterController* cc = nullptr;

    // The floor is 1 thick and centred at -0.5, so its top is y = 0; it reaches 20 units each way
    // in x and z.
    House() { Box("floor", {0, -0.5f, 0}, {40, 1, 40}); }
    eng::GameObject& Box(const char* name, eng::Vec3 center, eng::Vec3 size, eng::Vec3 euler = {0, 0, 0}) {
        auto& o = world.CreateObject(name);
        o.transform().SetPosition(center);
        o.transform().SetEulerAngles(euler);
        auto& c = o.AddComponent<eng::BoxCollider>();
        c.size = size;
        // The size was written straight into the field, so the collider has to be told.
        c.ShapeChanged();
        return o;
    }
    void Spawn(eng::Vec3 pos) {
        player = &world.CreateObject("player");
        player->SetTag("Player");
        player->transform().SetPosition(pos);
        cc = &player->AddComponent<eng::CharacterController>();
        world.StepFrames(10, kDt);  // settle onto the ground
    }
    // Walks for `seconds` at `velocity` (units/s), one Move per frame as the input layer does.
    void Walk(eng::Vec3 velocity, float seconds) {
        // Rounds to the nearest frame: 3 s gives 150, even if the float division lands just under
        // it.
        const int frames = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            cc->Move(velocity * kDt);
            world.Frame(kDt);
        }
    }
    eng::Vec3 pos() const { return player->transform().position(); }
};

TEST(CharacterController, StandsOnTheFloorAfterFalling) {
    House h;
    h.Spawn({0, 2, 0});
    h.world.StepFrames(60, kDt);
    EXPECT_TRUE(h.cc->isGrounded());
    // The player's position is at its feet, which rest one skin width above the floor's top at y =
    // 0.
    EXPECT_NEAR(h.pos().y, h.cc->skinWidth, 0.02f);
    EXPECT_EQ(h.cc->fallSpeed(), 0.f);
}

TEST(CharacterController, FallsWhenTheGroundGoesAway) {
    House h;
    auto& trapdoor = h.Box("trapdoor", {0, 2.5f, 0}, {2, 0.2f, 2});
    // The trapdoor's top is at 2.5 + 0.1 = 2.6, so the player starts just above it.
    h.Spawn({0, 2.61f, 0});
    h.world.StepFrames(20, kDt);
    ASSERT_TRUE(h.cc->isGrounded());
    EXPECT_NEAR(h.pos().y, 2.61f, 0.02f);
    trapdoor.GetComponent<eng::BoxCollider>()->SetEnabled(false);
    h.world.StepFrames(60, kDt);
    EXPECT_NEAR(h.pos().y, h.cc->skinWidth, 0.02f);
    EXPECT_TRUE(h.cc->isGrounded());
}

TEST(CharacterController, CannotPassAWallAndSlidesAlongIt) {
    House h;
    h.Box("wall", {3, 1.5f, 0}, {0.2f, 3, 20});
    h.Spawn({0, 0, 0});
    h.Walk({3, 0, 3}, 3.f);  // diagonally into the wall
    // The wall's near face is at 3 - 0.1 = 2.9, and the player's centre stops a radius short of
    // it.
    EXPECT_LT(h.pos().x, 3.f - 0.1f - h.cc->radius + 0.001f);
    EXPECT_GT(h.pos().x, 2.4f);
    // 3 units/s for 3 s is 9 units along z, so passing 8 means the wall took hardly any of the
    // sideways motion.
    EXPECT_GT(h.pos().z, 8.f) << "slides along the wall";
    EXPECT_NEAR(h.pos().y, 0.f, 0.05f);

    // One huge move is cut into sub-moves: no tunnelling.
    h.cc->Move({100, 0, 0});
    EXPECT_LT(h.pos().x, 3.f - 0.1f);
}

TEST(CharacterController, ClimbsStepsAndStairsButNotWalls) {
    struct Case {
        const char* what;
        float rise;  // of each step
        int steps;
        bool climbs;
    };
    const Case cases[] = {
        {"kerb", 0.2f, 1, true},
        {"stairs", 0.18f, 8, true},
        {"too high", 0.5f, 1, false},
        {"wall", 3.f, 1, false},
    };
    for (const auto& c : cases) {
        House h;
        for (int i = 0; i < c.steps; ++i) {
            // Each box stands on the floor and rises to its tread. For the third stair, i = 2: top
            // 0.54, starting at x = 2.6.
            const float top = c.rise * (i + 1);
            const float x0 = 2.f + 0.3f * i;
            // each tread runs to the far end so the flight is solid underneath
            h.Box("step", {(x0 + 12.f) * 0.5f, top * 0.5f, 0}, {12.f - x0, top, 4});
        }
        h.Spawn({0, 0, 0});
        h.Walk({2, 0, 0}, 4.f);
        const float top = c.rise * c.steps;
        if (c.climbs) {
            EXPECT_NEAR(h.pos().y, top, 0.05f) << c.what;
            // The stairs' last tread starts at x = 4.1, so passing 4.4 puts the player well onto
            // it. The walk covers at most 8 units and ends before the far edge at 12.
            EXPECT_GT(h.pos().x, 2.f + 0.3f * c.steps) << c.what;
            EXPECT_TRUE(h.cc->isGrounded()) << c.what;
        } else {
            EXPECT_NEAR(h.pos().y, 0.f, 0.05f) << c.what;
            EXPECT_LT(h.pos().x, 2.f) << c.what;
        }
    }
}

TEST(CharacterController, WalksUpGentleRampsButNotSteepOnes) {
    for (float angle : {20.f, 60.f}) {
        House h;
        // A ramp rising along +x from x = 2.
        const float len = 6.f;
        const float rad = glm::radians(angle);
        // The centre lies half a length up the slope from x = 2. Lowering it by half the thickness
        // brings the top surface's low end about level with the floor.
        h.Box("ramp", {2.f + 0.5f * len * std::cos(rad), 0.5f * len * std::sin(rad) - 0.05f, 0},
              {len, 0.1f, 4}, {0, 0, angle});
        h.Spawn({0, 0, 0});
        // Of the 4 units walked about 2 are left for the ramp. At 20 degrees that climbs roughly
        // 0.7, above the 0.5 asked for; at 60 degrees an unhindered climb would exceed 1.7.
        h.Walk({2, 0, 0}, 2.f);
        if (angle < 45.f)
            EXPECT_GT(h.pos().y, 0.5f) << angle;
        else
            EXPECT_LT(h.pos().y, 0.35f) << angle;
    }
}

TEST(CharacterController, NeverLeavesTheHouseBounds) {
    House h;  // only a floor: no walls at all
    h.Spawn({0, 0, 0});
    // Unchecked, this would carry the player 90 units, far past the floor's edge at 20.
    h.Walk({30, 0, 0}, 3.f);
    EXPECT_LE(h.pos().x, 21.f - h.cc->radius + 1e-4f);  // floor half width + the 1 m margin
    h.physics.SetBounds({-5, -1, -5}, {5, 5, 5});
    // 30 units back from about x = 20 would end near -10, so the new limit at -5 has to stop it.
    h.Walk({-30, 0, 0}, 1.f);
    EXPECT_GE(h.pos().x, -5.f + h.cc->radius - 1e-4f);
}

TEST(CharacterController, IsSeenByTriggersAndStopsAtOtherBodies) {
    House h;
    auto& volume = h.Box("action place", {3, 1, 0}, {1, 2, 1});
    volume.GetComponent<eng::BoxCollider>()->isTrigger = true;
    auto& vp = volume.AddComponent<ContactProbe>();
    h.Spawn({0, 0, 0});
    // The volume spans x from 2.5 to 3.5, and 4 units of walking take the player's centre through
    // it.
    h.Walk({2, 0, 0}, 2.f);
    EXPECT_GT(h.pos().x, 3.5f) << "triggers do not block";
    EXPECT_EQ(vp.Count("enter", "player"), 1);
    // At x = 4 the player's side may still overlap the volume, so the exit is checked only after 2
    // more units.
    h.Walk({2, 0, 0}, 1.f);
    EXPECT_EQ(vp.Count("exit", "player"), 1);

    // A thief's capsule stops the player, and both hear the collision.
    auto& thief = h.world.CreateObject("thief");
    thief.transform().SetPosition({h.pos().x + 2.f, 0, 0});
    auto& cap = thief.AddComponent<eng::CapsuleCollider>();
    cap.radius = 0.3f;
    cap.height = 1.8f;
    // Half the height, so the capsule stands on the floor instead of being sunk in it.
    cap.center = {0, 0.9f, 0};
    cap.ShapeChanged();
    auto& tp = thief.AddComponent<ContactProbe>();
    h.Walk({2, 0, 0}, 2.f);
    EXPECT_LT(h.pos().x, thief.transform().position().x - 0.3f - h.cc->radius + 0.001f);
    // The player keeps pushing for many frames after the first touch, yet it counts as one
    // collision.
    EXPECT_EQ(tp.Count("collide", "player"), 1);
}

}  // namespace
