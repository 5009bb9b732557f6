/*
 * Drives three timed helpers on a ThiefWorld: a camera that eases towards its target, a camera
 * that alternates between targets, and a walker that sets out from the player towards the level's
 * goal. The tests fill in the component's fields, advance the world, then read positions or the
 * stored target. Periods are checked by stopping just before and just after they end, so the
 * lengths of successive runs depend on one another.
 */
#include <gtest/gtest.h>

#include "engine/nav/nav_mesh_agent.h"
#include "game/thieves/camera_follow.h"
#include "game/thieves/follow_camera_enemy_script.h"
#include "game/thieves/foot_step_ai_script.h"
#include "tests/game/thieves/thieves_fixture.h"

using thievestest::ThiefWorld;

TEST(CameraFollow, SmoothingIsPerPhysicsStepAndClamped) {
    ThiefWorld w;
    auto& target = w.world.CreateObject("T");
    target.transform().SetPosition({10.f, 0.f, 0.f});
    auto& cam = w.world.CreateObject("Cam");
    auto& f = cam.AddComponent<game::CameraFollow>();
    f.target = &target;
    f.offset = {0.f, 0.f, -2.f};
    w.world.time().fixedDeltaTime = 0.02f;
    // The frame is as long as the fixed step, so one step runs; a second would carry x from 1.25
    // to about 2.34.
    w.world.Frame(0.02f);  // one step
    EXPECT_NEAR(cam.transform().position().x, 10.f * 0.125f, 1e-4f);
    // 5 counts as 1, so a single step lands on target plus offset, (10, 0, -2).
    f.smoothSpeed = 5.f;
    w.world.Frame(0.02f);
    EXPECT_LT(eng::Distance(cam.transform().position(), {10.f, 0.f, -2.f}), 1e-4f);
    // -1 counts as 0: the position holds while the view still turns to the moved target.
    f.smoothSpeed = -1.f;
    target.transform().SetPosition({0.f, 0.f, 5.f});
    w.world.Frame(0.02f);
    EXPECT_LT(eng::Distance(cam.transform().position(), {10.f, 0.f, -2.f}), 1e-4f);  // stays
    EXPECT_LT(eng::Angle(cam.transform().forward(), eng::Vec3(0.f, 0.f, 5.f) - eng::Vec3(10.f, 0.f, -2.f)),
              0.1f);
}

TEST(FollowCameraEnemyScript, SwitchesEveryTenSecondsBetweenTheLevelsPair) {
    for (int level : {1, 3, 7}) {
        ThiefWorld w(level);
        eng::GameObject* t[4];
        for (int i = 0; i < 4; ++i) t[i] = &w.world.CreateObject("T" + std::to_string(i));
        auto& cam = w.world.CreateObject("Cam").AddComponent<game::FollowCameraEnemyScript>();
        cam.target = t[0];
        cam.Target2 = t[1];
        cam.Target3 = t[2];
        cam.Target4 = t[3];
        cam.TransformStore = t[0];
        cam.ISFollow = false;
        w.Run(9.9);
        EXPECT_EQ(cam.TransformStore, t[0]) << level;
        w.Run(0.2);
        // Level 7 starts on T0, outside its pair, so it goes to T3 and then T2; level 3 goes to T1
        // and back to T0.
        eng::GameObject* second = level == 1 ? t[0] : level <= 5 ? t[1] : t[3];
        EXPECT_EQ(cam.TransformStore, second) << level;
        w.Run(10.0);
        eng::GameObject* third = level == 1 ? t[0] : level <= 5 ? t[0] : t[2];
        EXPECT_EQ(cam.TransformStore, third) << level;
        // A button press toggles at once without restarting the period.
        if (level != 1) {
            cam.ChangeCameraBtnFunction();
            EXPECT_EQ(cam.TransformStore, second);
            // The clock stands near 20.1 s, so the unbroken period switches once in this run, at
            // 30 s.
            w.Run(10.0);
            EXPECT_EQ(cam.TransformStore, third);
        }
    }
}

TEST(FootStepAIScript, RestartsFromThePlayerEveryTwentySecondsTowardsTheGoal) {
    ThiefWorld w(2);
    auto& goal1 = w.world.CreateObject("Goal1");
    goal1.transform().SetPosition({5.f, 0.f, 5.f});
    auto& goal2 = w.world.CreateObject("Goal2");
    goal2.transform().SetPosition({-5.f, 0.f, 8.f});
    w.player->transform().SetPosition({0.f, 0.f, -5.f});
    w.world.BeginBuild();
    auto& walker = w.world.CreateObject("Walker");
    auto& agent = walker.AddComponent<eng::NavMeshAgent>();
    agent.speed = 3.f;
    // Agent and trail start off so that the checks after SetTrailFunction show the call turning
    // them on.
    agent.SetEnabled(false);
    auto& trail = w.world.CreateObject("Trail", &walker);
    trail.SetActive(false);
    auto& s = walker.AddComponent<game::FootStepAIScript>();
    s.PlayerObj = w.player;
    s.Agent = &agent;
    s.InnerObj = &trail;
    s.TargetObjects = {&goal1, &goal2};
    w.world.EndBuild();
    w.world.Frame(1.f / 60.f);
    EXPECT_LT(eng::Distance(walker.transform().position(), {0.f, 0.f, -5.f}), 0.05f);
    s.SetTrailFunction();
    EXPECT_TRUE(agent.enabled());
    EXPECT_TRUE(trail.activeSelf());
    EXPECT_EQ(s.targetObj, &goal2);  // level 2
    w.Run(10.0);
    EXPECT_GT(eng::Distance(walker.transform().position(), {0.f, 0.f, -5.f}), 3.f);
    w.player->transform().SetPosition({3.f, 0.f, -7.f});
    w.Run(9.9);
    EXPECT_GT(eng::Distance(walker.transform().position(), {3.f, 0.f, -7.f}), 1.f);  // not restarted yet
    w.Run(0.2);
    // At most about 0.1 s has passed since the restart, which at speed 3 accounts for the 0.3
    // allowed.
    EXPECT_LT(eng::Distance(walker.transform().position(), {3.f, 0.f, -7.f}),
              0.3f);  // restarted at the player
    w.Run(3.0);
    EXPECT_LT(eng::Distance(agent.destination(), goal2.transform().position()), 0.3f);
    EXPECT_LT(
        eng::Distance(walker.transform().position(), goal2.transform().position()),
        eng::Distance(eng::Vec3(3.f, 0.f, -7.f), goal2.transform().position()));  // walking to the goal again
}
