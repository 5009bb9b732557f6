// The play camera and the player's controller together, driven through the input layer: the
// view turns under the look input, the player walks relative to it and turns to where it walks,
// the camera stays before walls, V toggles first person, the look-at ray goes where the view
// looks and the cursor is captured only in play.
#include "game/interaction/play_camera.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/collision.h"
#include "game/interaction/player_controller.h"
#include "interaction_world.h"

namespace {

using interactiontest::InteractionWorld;

struct CameraScene : InteractionWorld {
    eng::GameObject& floor = Box("Floor", {0.f, -0.5f, 0.f}, {60.f, 1.f, 60.f});
    eng::GameObject& player = Player({0.f, 0.f, 0.f});
    eng::GameObject& eye = Object("Eye", &player);
    eng::GameObject& camObject = Object("MainCamera");
    game::PlayCamera& cam = camObject.AddComponent<game::PlayCamera>();
    game::PlayerController& pc = player.AddComponent<game::PlayerController>();
    CameraScene() {
        eye.transform().SetLocalPosition({0.f, 1.6f, 0.f});
        cam.target = &player;
        cam.eye = &eye;
        pc.viewpoint = &eye;
        pc.view = &cam;
        Run(0.1);
    }
    eng::Vec3 flat(eng::Vec3 v) const { return {v.x, 0.f, v.z}; }
};

float Heading(eng::Vec3 d) {
    return glm::degrees(std::atan2(d.x, d.z));
}

TEST(PlayCamera, MovementIsRelativeToTheViewAfterTurningAndTheBodyTurnsToWhereItWalks) {
    struct Case {
        float turn;      // degrees of look input to the right
        eng::Vec2 move;  // x right, y forward
        float heading;   // expected world heading of the walk (0 = +z, 90 = +x)
    };
    const Case cases[] = {
        {0.f, {0.f, 1.f}, 0.f},     {90.f, {0.f, 1.f}, 90.f},  {90.f, {1.f, 0.f}, 180.f},
        {-90.f, {0.f, 1.f}, -90.f}, {180.f, {0.f, -1.f}, 0.f}, {45.f, {-1.f, 0.f}, -45.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "turn " << c.turn << " move " << c.move.x << "," << c.move.y);
        CameraScene s;
        // The turn arrives over a few frames, as a mouse gives it.
        for (int i = 0; i < 5; ++i) {
            s.input.AddLook({c.turn / 5.f, 0.f});
            s.Run(1.0 / 60.0);
        }
        s.Run(0.1);
        EXPECT_NEAR(s.pc.yaw(), c.turn > 180.f ? c.turn - 360.f : c.turn, 0.01f);
        const eng::Vec3 from = s.player.transform().position();
        s.input.SetMove(c.move);
        s.Run(1.0);
        s.input.SetMove({0.f, 0.f});
        const eng::Vec3 walked = s.flat(s.player.transform().position() - from);
        EXPECT_NEAR(glm::length(walked), s.pc.moveSpeed, 0.2f);
        const float err = std::remainder(Heading(walked) - c.heading, 360.f);
        EXPECT_NEAR(err, 0.f, 1.f);
        EXPECT_NEAR(std::remainder(s.pc.bodyYaw() - c.heading, 360.f), 0.f, 1.f);
        // The camera stands behind the view's direction, above the head.
        const eng::Vec3 back = s.flat(s.camObject.transform().position() - s.player.transform().position());
        EXPECT_NEAR(std::remainder(Heading(-back) - s.pc.yaw(), 360.f), 0.f, 12.f);
        EXPECT_GT(s.camObject.transform().position().y, 1.6f);
    }
}

TEST(PlayCamera, SprintIsFasterThanAChaseAndNothingMovesWhilePaused) {
    CameraScene s;
    s.input.SetMove({0.f, 1.f});
    s.input.SetHeld(eng::input::kSprint, true);
    const eng::Vec3 from = s.player.transform().position();
    s.Run(1.0);
    EXPECT_NEAR(glm::length(s.flat(s.player.transform().position() - from)), s.pc.sprintSpeed, 0.2f);
    EXPECT_TRUE(s.pc.sprinting());
    EXPECT_GT(s.pc.sprintSpeed, 1.5f * 2.f);  // twice a thief's chase (1.5 m/s)
    s.world.SetTimeScale(0.f);
    const eng::Vec3 still = s.player.transform().position();
    const float yaw = s.pc.yaw();
    s.input.AddLook({60.f, 0.f});
    s.Run(0.5);
    EXPECT_EQ(s.player.transform().position(), still);
    s.world.SetTimeScale(1.f);
    s.input.SetMove({0.f, 0.f});
    s.Run(0.1);
    EXPECT_FLOAT_EQ(s.pc.yaw(), yaw);  // the turn made while paused is not stored up
}

TEST(PlayCamera, StaysBeforeAWallBehindThePlayerAndBacksOutWhenClear) {
    CameraScene s;
    const float free = s.camObject.transform().position().z;
    EXPECT_LT(free, -2.f);  // about 3 m behind the player, who faces +z
    // A wall 1.2 m behind the player, and a cupboard at the shoulder.
    s.Box("Wall", {0.f, 1.5f, -1.3f}, {10.f, 3.f, 0.2f});
    s.Run(0.1);
    const eng::Vec3 p = s.camObject.transform().position();
    EXPECT_GT(p.z, -1.2f + 0.05f);  // in front of the wall's face, with room for the near plane
    EXPECT_LT(p.z, 0.f);            // and still behind the player
    // Turned round, the camera is free again on the open side.
    s.input.AddLook({180.f, 0.f});
    s.Run(2.0);
    EXPECT_GT(s.camObject.transform().position().z, 2.f);
}

// A wall across the view behind the player with a doorway (1.2 m wide, full height) that the
// camera's line to the head passes through: once the player is well past the wall the camera
// comes in to the player's side instead of looking through the hole from the room behind. In the
// doorway itself, with a wall on one side only, or between a corridor's side walls, it stays out.
TEST(PlayCamera, ComesInThroughADoorwayThePlayerHasGoneThrough) {
    struct Case {
        const char* what;
        float wallZ;       // the wall's middle (0.2 m thick); the player stands at z 0 facing +z
        bool left, right;  // which sides of the doorway have wall
        bool corridor;     // side walls along the view instead, 2 m apart
        bool beforeWall;   // the camera is expected on the player's side of the wall
    };
    const Case cases[] = {
        {"a metre and a half past the doorway", -1.5f, true, true, false, true},
        {"two metres past it", -2.f, true, true, false, true},
        {"in the doorway itself: the view through it from behind", -0.6f, true, true, false, false},
        {"a wall on one side only", -1.5f, true, false, false, false},
        {"on the other side only", -1.5f, false, true, false, false},
        {"between a corridor's side walls", 0.f, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CameraScene s;
        const float free = s.camObject.transform().position().z;
        ASSERT_LT(free, -2.5f);
        if (c.left) s.Box("WallLeft", {5.6f, 2.f, c.wallZ}, {10.f, 4.f, 0.2f});
        if (c.right) s.Box("WallRight", {-5.6f, 2.f, c.wallZ}, {10.f, 4.f, 0.2f});
        if (c.corridor) {
            s.Box("SideA", {1.1f, 2.f, 0.f}, {0.2f, 4.f, 20.f});
            s.Box("SideB", {-1.1f, 2.f, 0.f}, {0.2f, 4.f, 20.f});
        }
        s.Run(0.2);
        const float z = s.camObject.transform().position().z;
        if (c.beforeWall) {
            EXPECT_GT(z, c.wallZ + 0.1f + 0.05f);  // in front of the wall's face
            EXPECT_LT(z, -0.5f);                   // and still behind the player
        } else {
            EXPECT_NEAR(z, free, 0.05f);  // where it stands with nothing about
        }
    }
}

// A trap's reaction shot: the camera turns to the thief that reacts (a thief walking into the
// trap, wherever the player stands), from the side the view already faces when that side is
// clear, else from the clearest side, and frames the whole body standing or lying on the floor
// with nothing solid in between, even where it must come in close.
TEST(PlayCamera, AReactionShotShowsTheWholeThiefWithNothingInBetween) {
    struct Wall {
        eng::Vec3 pos, size;
    };
    struct Case {
        const char* what;
        std::vector<Wall> walls;
        float yaw;  // the expected view's yaw, or NAN: any side that sees the thief
    };
    // The player stands at the origin looking north (+z); the thief is 6 m ahead of it.
    const Case cases[] = {
        {"in the open: the side the view faces", {}, 0.f},
        {"a wall between the player and the thief: seen from its own side",
         {{{0.f, 1.5f, 5.f}, {20.f, 3.f, 0.2f}}},
         NAN},
        {"a wall to the south and one to the west: seen from the east",
         {{{0.f, 1.5f, 5.f}, {20.f, 3.f, 0.2f}}, {{-1.f, 1.5f, 6.f}, {0.2f, 3.f, 20.f}}},
         -90.f},
        {"in a small room (4 m by 4 m): from inside it, close",
         {{{0.f, 1.5f, 3.9f}, {4.2f, 3.f, 0.2f}},
          {{0.f, 1.5f, 8.1f}, {4.2f, 3.f, 0.2f}},
          {{-2.1f, 1.5f, 6.f}, {0.2f, 3.f, 4.2f}},
          {{2.1f, 1.5f, 6.f}, {0.2f, 3.f, 4.2f}}},
         NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CameraScene s;
        for (const Wall& w : c.walls) s.Box("Wall", w.pos, w.size);
        eng::GameObject& thief = s.Thief({0.f, 0.f, 6.f});
        s.cam.Focus(&thief);
        s.Run(1.5);
        EXPECT_EQ(s.cam.focus(), &thief);
        EXPECT_FALSE(s.input.lookCapture());  // the cursor is free while the shot runs
        if (!std::isnan(c.yaw)) EXPECT_NEAR(std::remainder(s.cam.yaw() - c.yaw, 360.f), 0.f, 1.f);
        const eng::Vec3 cam = s.camObject.transform().position();
        const eng::Quat rot = s.camObject.transform().rotation();
        // Feet (a thief lying on the floor) to head, all inside the 60-degree view with a margin.
        for (float h : {0.f, 0.9f, 1.7f}) {
            SCOPED_TRACE(::testing::Message() << "height " << h);
            const eng::Vec3 point = thief.transform().position() + eng::Vec3(0.f, h, 0.f);
            const eng::Vec3 local = glm::inverse(rot) * (point - cam);
            ASSERT_GT(local.z, 0.f);
            EXPECT_LT(std::fabs(glm::degrees(std::atan2(local.y, local.z))), 25.f);
            EXPECT_LT(std::fabs(glm::degrees(std::atan2(local.x, local.z))), 25.f);
            eng::RaycastHit hit;
            const float len = glm::length(point - cam);
            if (s.physics.Raycast(cam, (point - cam) / len, len, hit, eng::kAllLayers,
                                  eng::QueryTriggers::Ignore))
                EXPECT_EQ(hit.gameObject, &thief) << "a wall in between";
        }
        EXPECT_GT(glm::length(cam - thief.transform().position()), 1.f);
    }
}

TEST(PlayCamera, ViewTogglesFirstPersonAtTheEyeAndKeepsTheChoice) {
    CameraScene s;
    s.input.Press(eng::input::kView);
    s.Run(1.0);
    EXPECT_TRUE(s.cam.inFirstPerson());
    EXPECT_LT(glm::length(s.camObject.transform().position() - s.eye.transform().position()), 0.05f);
    EXPECT_EQ(s.store.GetInt(game::PlayCamera::kFirstPersonKey, 0), 1);
    // In first person the body faces the view.
    s.input.AddLook({70.f, 0.f});
    s.Run(0.1);
    EXPECT_NEAR(std::remainder(s.pc.bodyYaw() - 70.f, 360.f), 0.f, 0.5f);
    s.input.Press(eng::input::kView);
    s.Run(1.0);
    EXPECT_FALSE(s.cam.inFirstPerson());
    EXPECT_EQ(s.store.GetInt(game::PlayCamera::kFirstPersonKey, 1), 0);
}

TEST(PlayCamera, TheLookAtRayGoesWhereTheCentreOfTheViewLooks) {
    CameraScene s;
    // A target small enough that a ray parallel to the view from the shoulder-offset camera
    // would miss it from the eye.
    eng::GameObject& target = s.Box("Target", {0.f, 1.3f, 4.f}, {0.3f, 0.3f, 0.3f});
    s.pc.FaceTowards(target.transform().position());
    s.Run(0.1);
    eng::RaycastHit centre, ray;
    const eng::Vec3 c = s.camObject.transform().position();
    ASSERT_TRUE(s.physics.Raycast(c, s.camObject.transform().forward(), 20.f, centre));
    EXPECT_EQ(centre.gameObject, &target);
    const eng::Vec3 e = s.eye.transform().position();
    ASSERT_TRUE(s.physics.Raycast(e, s.eye.transform().forward(), 20.f, ray));
    EXPECT_EQ(ray.gameObject, &target);
}

TEST(PlayCamera, TheCursorIsCapturedInPlayOnlyAndLookSettingsApply) {
    CameraScene s;
    eng::GameObject& panel = s.Object("Pause");
    panel.SetActive(false);
    s.cam.releaseWhileShown = {&panel};
    s.Run(0.05);
    EXPECT_TRUE(s.input.lookCapture());
    panel.SetActive(true);
    s.Run(0.05);
    EXPECT_FALSE(s.input.lookCapture());
    panel.SetActive(false);
    s.world.SetTimeScale(0.f);
    s.Run(0.05);
    EXPECT_FALSE(s.input.lookCapture());
    s.world.SetTimeScale(1.f);
    s.Run(0.05);
    EXPECT_TRUE(s.input.lookCapture());

    // Sensitivity scales every look input; invert Y turns up into down; both at once.
    s.cam.lookSensitivity = 2.f;
    s.cam.invertY = true;
    const float yaw = s.pc.yaw(), pitch = s.pc.pitch();
    s.input.AddLook({10.f, 5.f});
    s.Run(0.1);
    EXPECT_NEAR(s.pc.yaw() - yaw, 20.f, 0.01f);
    EXPECT_NEAR(s.pc.pitch() - pitch, -10.f, 0.01f);
    s.cam.lookSensitivity = std::nanf("");  // a bad setting falls back, never breaks the view
    s.input.AddLook({10.f, 0.f});
    s.Run(0.1);
    EXPECT_NEAR(s.pc.yaw() - yaw, 30.f, 0.01f);
}

}  // namespace
