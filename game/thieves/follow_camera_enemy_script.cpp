/*
 * Steers a camera through one shared pointer, TransformStore: the physics step eases towards it,
 * while the timed loop and the camera operations replace it. A switch therefore shows as a glide
 * to the new thief, not a cut, as long as smoothSpeed is below 1.
 */
#include "game/thieves/follow_camera_enemy_script.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/save/preferences.h"
#include "game/thieves/camera_follow.h"

PH_REGISTER_COMPONENT(game::FollowCameraEnemyScript);

namespace game {

void FollowCameraEnemyScript::Start() {
    StartSequence("ChangeCAmeraOnTarget", ChangeCAmeraOnTarget());
}

void FollowCameraEnemyScript::FixedUpdate() {
    ChangeTargetFunction(TransformStore);
}

void FollowCameraEnemyScript::ChangeTargetFunction(eng::GameObject* Target) {
    // A null Target leaves the camera untouched, so it rests until TransformStore is set, by a
    // designer or by the first switch.
    SmoothFollowStep(transform(), Target, offset, smoothSpeed);
}

void FollowCameraEnemyScript::ChngeCameraForSingleEnemy() {
    ChangeTargetFunction(target);
    TransformStore = target;
}

void FollowCameraEnemyScript::ChangeCameraBtnFunction() {
    const bool lowBand = Preferences::Instance().Level() <= 5;
    eng::GameObject* first = lowBand ? target : Target3;
    eng::GameObject* second = lowBand ? Target2 : Target4;
    // ISFollow tells which of the pair is next. From its default of false in level 3, the calls
    // pick Target2, then target, then Target2 again.
    if (ISFollow) {
        ChangeTargetFunction(first);
        TransformStore = first;
        eng::log::Debug("{}", lowBand ? "isfollow true" : "isfollow true target3");
        ISFollow = false;
    } else {
        eng::log::Debug("isfollow false");
        ChangeTargetFunction(second);
        TransformStore = second;
        ISFollow = true;
    }
}

eng::Sequence FollowCameraEnemyScript::ChangeCAmeraOnTarget() {
    for (;;) {
        eng::log::Debug("loop is runnig target4");
        co_await eng::Seconds(kSwitchPeriod);
        // The level is read anew each period, and the timer ignores manual switches: one made at 8
        // s is followed by another at 10 s.
        if (Preferences::Instance().Level() == 1) {
            ChangeTargetFunction(target);
            TransformStore = target;
        } else {
            ChangeCameraBtnFunction();
        }
    }
}

}  // namespace game
