#pragma once
// CameraFollow: every physics step moves the camera `smoothSpeed` of the way to target + offset
// (world axes; not scaled by the step's length) and turns it to look at the target.
// smoothSpeed is clamped to 0..1: 1 or more lands on the goal every step, 0 or less stays put
// (still turning towards the target). Default 0.125.
#include "engine/core/component.h"

namespace game {

// One smoothing step of `camera` towards `target` (shared by both camera components).
void SmoothFollowStep(eng::Transform& camera, const eng::GameObject* target, const eng::Vec3& offset,
                      float smoothSpeed);

class CameraFollow : public eng::Component {
public:
    eng::GameObject* target = nullptr;
    float smoothSpeed = 0.125f;
    eng::Vec3 offset{0.f, 2.f, -3.f};

    void FixedUpdate() override;

    static void Reflect(eng::TypeBuilder<CameraFollow>& t) {
        t.Field("target", &CameraFollow::target)
            .Field("smoothSpeed", &CameraFollow::smoothSpeed)
            .Field("offset", &CameraFollow::offset);
    }
};

}  // namespace game
