#include "game/interaction/player_controller.h"

#include <gtest/gtest.h>

#include "engine/physics/character_controller.h"
#include "game/interaction/interactive_object.h"
#include "game/interaction/ray_cast_for_dors.h"
#include "interaction_world.h"

namespace {

using interactiontest::InteractionWorld;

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
    s.Run(0.05);
    ASSERT_TRUE(ray.DoorBtn->activeSelf());
    s.input.Press(eng::input::kUse);
    s.Run(0.05);
    EXPECT_TRUE(io.isOpen);
}

}  // namespace
