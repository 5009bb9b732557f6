/*
 * Eases a camera towards a point beside its target once per physics step, with the arithmetic in a
 * free function.
 */
#include "game/thieves/camera_follow.h"

#include "engine/core/world.h"

PH_REGISTER_COMPONENT(game::CameraFollow);

namespace game {

void SmoothFollowStep(eng::Transform& camera, const eng::GameObject* target, const eng::Vec3& offset,
                      float smoothSpeed) {
    if (!target) return;
    const eng::Vec3 aim = target->transform().position();
    const eng::Vec3 goal = aim + offset;
    const float s = glm::clamp(smoothSpeed, 0.f, 1.f);
    const eng::Vec3 cur = camera.position();
    // Covers a fixed share of the remaining gap: at 0.125 a gap of 8 shrinks to 7, then to 6.125.
    camera.SetPosition(cur + (goal - cur) * s);
    camera.LookAt(aim, eng::kUp);
}

void CameraFollow::FixedUpdate() {
    SmoothFollowStep(transform(), target, offset, smoothSpeed);
}

}  // namespace game
