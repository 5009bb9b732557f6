#pragma once
// FollowCameraEnemyScript: a camera that follows one thief of the level's pair and switches to
// the other every 10 s (levels 2 and up; in level 1 it goes back to `target` every 10 s).
// Pairs: (target, Target2) for levels 1 to 5, (Target3, Target4) above. Smoothing as CameraFollow,
// once per physics step towards TransformStore.
#include "engine/core/component.h"

namespace game {

class FollowCameraEnemyScript : public eng::Component {
public:
    static constexpr double kSwitchPeriod = 10.0;

    eng::GameObject* target = nullptr;
    eng::GameObject* Target2 = nullptr;
    eng::GameObject* Target3 = nullptr;
    eng::GameObject* Target4 = nullptr;
    float smoothSpeed = 0.125f;
    eng::Vec3 offset{0.f, 2.f, -3.f};
    bool ISFollow = false;
    eng::GameObject* TransformStore = nullptr;

    void Start() override;
    void FixedUpdate() override;
    void ChangeTargetFunction(eng::GameObject* Target);
    void ChngeCameraForSingleEnemy();
    void ChangeCameraBtnFunction();

    static void Reflect(eng::TypeBuilder<FollowCameraEnemyScript>& t) {
        using F = FollowCameraEnemyScript;
        t.Field("target", &F::target)
            .Field("Target2", &F::Target2)
            .Field("Target3", &F::Target3)
            .Field("Target4", &F::Target4)
            .Field("smoothSpeed", &F::smoothSpeed)
            .Field("offset", &F::offset)
            .Field("ISFollow", &F::ISFollow)
            .Field("TransformStore", &F::TransformStore)
            .Op("ChngeCameraForSingleEnemy", &F::ChngeCameraForSingleEnemy)
            .Op("ChangeCameraBtnFunction", &F::ChangeCameraBtnFunction);
    }

private:
    eng::Sequence ChangeCAmeraOnTarget();
};

}  // namespace game
