/*
 * Drives a character through an Animator, or by moving its transform, and checks which pose its
 * Humanoid takes and where its parts end up. Inputs set by a test reach the pose only when the
 * world is stepped, so each test changes something, steps frames and then reads pose(). The name
 * lookup and Evaluate are also called directly, without a world.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/render/humanoid.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scene.h"

namespace eng {
namespace {

// The world is given the address of rs, so rs is declared first and outlives it on destruction.
// The components are added between BeginBuild and EndBuild, and the raw pointers are not owned
// here.
struct Character {
    RenderScene rs;
    World world;
    GameObject* obj = nullptr;
    Animator* anim = nullptr;
    Humanoid* body = nullptr;
    Character() {
        world.services().Set<RenderScene>(&rs);
        world.BeginBuild();
        obj = &world.CreateObject("Thief");
        anim = &obj->AddComponent<Animator>();
        body = &obj->AddComponent<Humanoid>();
        world.EndBuild();
    }
};

TEST(Humanoid, PoseFollowsTheAnimatorParametersByName) {
    struct Case {
        const char* param;
        HumanPose pose;
    };
    const Case cases[] = {
        {"Idle", HumanPose::Idle},
        {"a", HumanPose::Walk},
        {"b", HumanPose::Walk},
        {"Run", HumanPose::Run},
        {"Fall", HumanPose::Fall},
        {"MouseFall", HumanPose::Fall},
        {"SlipFall", HumanPose::SlipFall},
        {"Shout", HumanPose::Shout},
        {"ElectricTrue", HumanPose::Electric},
        {"Happy", HumanPose::Happy},
        {"Pointing", HumanPose::Pointing},
        {"Fear", HumanPose::Fear},
        {"Talk", HumanPose::Talk},
        {"PhTlk", HumanPose::PhoneTalk},
        {"TlkWithBothHand", HumanPose::TalkBothHands},
        {"action", HumanPose::Action},
        {"SomethingElse", HumanPose::Idle},
    };
    // A new Character for each case keeps a parameter set by one from deciding the pose of the
    // next. HumanPoseFromName is checked too, which tells a wrong name mapping from a parameter
    // that never reached the body.
    for (const auto& c : cases) {
        Character ch;
        ch.anim->SetBool(c.param, true);
        ch.world.StepFrames(2);
        EXPECT_EQ(ch.body->pose(), c.pose) << c.param;
        EXPECT_EQ(HumanPoseFromName(c.param), c.pose) << c.param;
    }
}

TEST(Humanoid, AReactionWinsOverAPatrolParameterStillSet) {
    Character ch;
    ch.anim->SetBool("a", true);
    ch.world.StepFrames(2);
    EXPECT_EQ(ch.body->pose(), HumanPose::Walk);
    ch.anim->SetBool("Fall", true);  // set later, but a fall shows whatever else is true
    ch.world.StepFrames(2);
    EXPECT_EQ(ch.body->pose(), HumanPose::Fall);
    // "a" was never cleared, so Walk returns once Fall is off. It is still true when the animator
    // is disabled below, so the Idle there comes from the disabling alone.
    ch.anim->SetBool("Fall", false);
    ch.world.StepFrames(2);
    EXPECT_EQ(ch.body->pose(), HumanPose::Walk);
    ch.anim->SetEnabled(false);  // a disabled controller poses nothing
    ch.world.StepFrames(2);
    EXPECT_EQ(ch.body->pose(), HumanPose::Idle);
}

TEST(Humanoid, WithoutParametersMovementPicksWalkOrRun) {
    Character ch;
    ch.world.StepFrames(5);
    EXPECT_EQ(ch.body->pose(), HumanPose::Idle);
    for (int i = 0; i < 30; ++i) {
        // At 60 frames a second this is 1.2 units a second, 0.6 units over the loop; the second
        // loop moves at 5.
        ch.obj->transform().Translate({0.f, 0.f, 1.2f / 60.f});
        ch.world.StepFrames(1);
    }
    EXPECT_EQ(ch.body->pose(), HumanPose::Walk);
    for (int i = 0; i < 30; ++i) {
        ch.obj->transform().Translate({0.f, 0.f, 5.f / 60.f});
        ch.world.StepFrames(1);
    }
    EXPECT_EQ(ch.body->pose(), HumanPose::Run);
    ch.world.StepFrames(60);
    EXPECT_EQ(ch.body->pose(), HumanPose::Idle);
}

TEST(Humanoid, BuildsAFigureStandingOnItsOriginAndFallsFlat) {
    Character ch;
    ch.world.StepFrames(1);
    float minY = 1e9f, maxY = -1e9f;
    int parts = 0;
    for (MeshRenderer* r : ch.obj->GetComponentsInChildren<MeshRenderer>()) {
        const Vec3 p = r->transform().position();
        const Vec3 s = r->transform().lossyScale();
        // Takes each part as a unit-high mesh centred on its position and ignores rotation: a
        // centre at 0.1 with a y scale of 0.2 spans 0 to 0.2.
        minY = std::min(minY, p.y - s.y * 0.5f);
        maxY = std::max(maxY, p.y + s.y * 0.5f);
        ++parts;
        EXPECT_FALSE(r->isStatic);  // parts move every frame
    }
    EXPECT_GE(parts, 20);
    EXPECT_NEAR(minY, 0.f, 0.05f);
    EXPECT_NEAR(maxY, ch.body->height, 0.08f);
    for (int j = 0; j < Humanoid::kJointCount; ++j)
        EXPECT_NE(ch.body->joint(static_cast<Humanoid::Joint>(j)), nullptr);

    ch.anim->SetBool("Fall", true);
    ch.world.RunFor(1.5);
    const GameObject* head = ch.body->joint(Humanoid::kHead);
    EXPECT_LT(head->transform().position().y, 0.5f);  // lying on the floor
}

TEST(Humanoid, EveryPoseIsFiniteAtEveryMoment) {
    // Poses are walked by number up to Action, so one numbered after it would not be covered.
    for (int p = 0; p <= static_cast<int>(HumanPose::Action); ++p)
        for (float t : {0.f, 0.1f, 0.5f, 1.f, 7.3f, 100.f}) {
            const auto s = Humanoid::Evaluate(static_cast<HumanPose>(p), t);
            for (const Vec3& e : s.euler)
                ASSERT_TRUE(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z));
            ASSERT_TRUE(std::isfinite(s.bodyOffset.y) && std::isfinite(s.bodyEuler.x));
        }
}

}  // namespace
}  // namespace eng
