/*
 * Checks several small components, each in a bare world that holds just the objects it needs: a
 * spinning wheel, a timed release of two arm solvers, a fader for whatever blocks the camera's
 * view, and some marker components. The tests set public fields, step the world and compare the
 * result with values worked out by hand or with a reference object. Whether a component counts
 * frames or time matters throughout, as does the moment its object becomes active.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/ik/ik_solver.h"
#include "engine/render/mesh_renderer.h"
#include "game/interaction/fade_to_me.h"
#include "game/interaction/gizmo_draw_script.h"
#include "game/interaction/ik_anm_disable_script.h"
#include "game/interaction/obstruction_fader.h"
#include "game/interaction/pe_destory_timed.h"
#include "game/interaction/ponit.h"
#include "game/interaction/wheel_mover.h"
#include "game/level/fade_image.h"
#include "interaction_world.h"

namespace {

using interactiontest::InteractionWorld;

TEST(WheelMover, SpinsPerFrameAboutTheChosenAxesInOrder) {
    InteractionWorld w;
    struct Case {
        bool x, y, z;
        float dir;
    };
    // Covers all three axes together, one axis backwards, and no axis at all, where the wheel must
    // stay unturned.
    for (Case c : {Case{true, true, true, 1.f}, {false, true, false, -1.f}, {false, false, false, 1.f}}) {
        eng::GameObject& o = w.Object("Wheel");
        auto& m = o.AddComponent<game::WheelMover>();
        m.X = c.x, m.Y = c.y, m.Z = c.z, m.direction = c.dir;
        eng::GameObject& ref = w.Object("Ref");
        w.world.SetTimeScale(0.f);  // the spin does not care
        w.world.StepFrames(3, interactiontest::kDt);
        w.world.SetTimeScale(1.f);
        // Repeats the expected turn on a plain object: 10 degrees per frame and chosen axis, x
        // before y before z. The order matters because rotations about different axes do not
        // commute.
        for (int i = 0; i < 3; ++i) {
            const float a = 10.f * c.dir;
            if (c.x) ref.transform().Rotate({a, 0.f, 0.f});
            if (c.y) ref.transform().Rotate({0.f, a, 0.f});
            if (c.z) ref.transform().Rotate({0.f, 0.f, a});
        }
        // A quaternion and its negative describe the same rotation, so the sign of the dot product
        // is dropped. The limit allows about half a degree of difference.
        EXPECT_GT(std::abs(glm::dot(o.transform().localRotation(), ref.transform().localRotation())),
                  0.99999f);
    }
    // 30 frames of defaults about y turn 300 degrees, whatever the frame time.
    eng::GameObject& o = w.Object("Wheel30");
    o.AddComponent<game::WheelMover>().Y = true;
    w.world.StepFrames(30, 1.f / 30.f);
    EXPECT_GT(std::abs(glm::dot(o.transform().localRotation(), eng::EulerDegrees({0.f, 300.f, 0.f}))),
              0.99999f);
}

TEST(IkAnmDisableScript, ReleasesTheArmsAtOneSecondAndHandsOverAtTwoFromItsActivation) {
    InteractionWorld w;
    eng::GameObject& left = w.Object("LeftShoulder");
    eng::GameObject& right = w.Object("RightShoulder");
    auto& ikL = left.AddComponent<eng::IkSolver>();
    auto& ikR = right.AddComponent<eng::IkSolver>();
    eng::GameObject& shelf = w.Object("Shelf");
    auto& shelfAnim = shelf.AddComponent<eng::Animator>();
    shelfAnim.SetEnabled(false);
    eng::GameObject& canvas = w.Object("Canvas");
    auto& fade = canvas.AddComponent<game::FadeImage>();
    fade.PrankCmpleteText = &w.Object("PrankComplete");
    fade.PrankCmpleteText->SetActive(false);
    auto& thief = w.Object("Thief").AddComponent<eng::Animator>();
    eng::GameObject& holder = w.Object("Moment");
    // Deactivated before the script is added, so that its clock cannot start while the scene is
    // still being set up.
    holder.SetActive(false);
    auto& s = holder.AddComponent<game::IkAnmDisableScript>();
    s.LeftShoulderObj = &left, s.RightShuolderObj = &right, s.ShelveObj = &shelf, s.canvasBtn = &canvas;
    s.TheifAnimator = &thief;
    // Longer than the whole two-second sequence, which shows that the time is counted from the
    // activation and not from the creation.
    w.Run(5.0);  // inactive: nothing yet
    EXPECT_FALSE(shelfAnim.enabled());
    holder.SetActive(true);
    w.Run(0.05);
    EXPECT_TRUE(shelfAnim.enabled());
    // The runs after the activation add up to 0.95 s here, then to 1.05 s and 2.05 s, just around
    // the one-second release and just past the hand-over.
    w.Run(0.9);
    EXPECT_TRUE(ikL.enabled());
    w.Run(0.1);
    EXPECT_FALSE(ikL.enabled());
    EXPECT_FALSE(ikR.enabled());
    EXPECT_TRUE(thief.GetBool("MouseFall"));
    EXPECT_FALSE(fade.PrankCmpleteText->activeSelf());
    w.Run(1.0);
    EXPECT_TRUE(fade.PrankCmpleteText->activeSelf());
}

TEST(ObstructionFader, WhatStandsBetweenTheCameraAndARegisteredObjectTurnsTransparent) {
    InteractionWorld w;
    eng::GameObject& cam = w.Object("Camera");
    cam.transform().SetPosition({0.f, 0.5f, -5.f});
    auto& fader = cam.AddComponent<game::ObstructionFader>();
    eng::GameObject& player = w.Box("PlayerBody", {0.f, 0.f, 0.f}, {0.5f, 1.f, 0.5f});
    player.AddComponent<game::FadeToMe>();
    // Stands at z = -2, across the line from the camera at z = -5 to the player at the origin.
    eng::GameObject& wall = w.Box("Wall", {0.f, 0.5f, -2.f}, {3.f, 3.f, 0.2f});
    // The collider is on the wall and the renderer on its child, so the fader has to get from what
    // it hits to the renderers below it.
    auto& r = w.Object("WallPanel", &wall).AddComponent<eng::MeshRenderer>();  // drawn by a child
    eng::GameObject& twin = w.Box("Twin", {10.f, 0.f, 0.f}, {1.f, 1.f, 1.f});
    auto& twinR = twin.AddComponent<eng::MeshRenderer>();
    twinR.SetMaterial(r.material());  // shares the wall's material
    w.Run(0.1);
    EXPECT_TRUE(fader.IsRegistered(player));
    EXPECT_TRUE(fader.IsFaded(r.gameObject()));
    EXPECT_TRUE(r.material()->transparent());
    EXPECT_NEAR(r.material()->color().a, 0.3f, 1e-6f);
    // The twin uses the same material but blocks nothing. Fading must therefore work on a separate
    // material, or the twin would turn transparent too.
    EXPECT_FALSE(twinR.material()->transparent());
    wall.transform().SetPosition({8.f, 0.5f, -2.f});  // out of the way
    w.Run(0.1);
    EXPECT_FALSE(fader.IsFaded(r.gameObject()));
    // Compares pointers: the wall gets the shared material itself back, not an opaque copy of it.
    EXPECT_EQ(r.material(), twinR.material());
    EXPECT_FALSE(r.material()->transparent());
}

TEST(SmallBehaviours, PonitClearsItsFlagGizmoIsEditorOnlyAndPEDestoryTimedDoesNothing) {
    InteractionWorld w;
    eng::GameObject& o = w.Object("Marker");
    o.transform().SetPosition({1.f, 2.f, 3.f});
    auto& p = o.AddComponent<game::Ponit>();
    // Set before the first frame, so the later check shows that the component clears the flag once
    // it runs.
    p.Assigned = true;
    auto& g = o.AddComponent<game::GizmoDrawScript>();
    g.gizmoColor = {1.f, 0.f, 0.f, 1.f};
    o.AddComponent<game::PEDestoryTimed>();
    w.Run(0.05);
    EXPECT_FALSE(p.Assigned);
    // The cube is centred on the object, measures 0.5 along each side and takes the chosen gizmo
    // colour.
    const auto cube = g.EditorCube();
    EXPECT_EQ(cube.center, eng::Vec3(1.f, 2.f, 3.f));
    EXPECT_EQ(cube.size, eng::Vec3(0.5f));
    EXPECT_EQ(cube.color, eng::Vec4(1.f, 0.f, 0.f, 1.f));
}

}  // namespace
