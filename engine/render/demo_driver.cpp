/*
 * Moves an object in one of two ways, chosen each frame: a positive swayDegrees swings it about
 * lookAt, otherwise it walks the path. The swing always turns the offset saved in Start, so errors
 * do not build up, while the walk continues from the current position.
 */
#include "engine/render/demo_driver.h"

#include <cmath>

#include "engine/core/world.h"

PH_REGISTER_COMPONENT_AS(eng::DemoDriver, "DemoDriver");

namespace eng {

void DemoDriver::Start() {
    start_ = transform().position();
    if (!path.empty()) transform().SetPosition(path[0]);
    next_ = path.size() > 1 ? 1 : 0;
}

void DemoDriver::Update() {
    const float dt = world().time().deltaTime;
    time_ += dt;
    if (swayDegrees > 0.f) {
        const float a = glm::radians(swayDegrees) *
                        std::sin(time_ * 6.2831853f / (swayPeriod > 0.1f ? swayPeriod : 0.1f));
        const Vec3 rel = start_ - lookAt;
        const Vec3 r{rel.x * std::cos(a) - rel.z * std::sin(a), rel.y,
                     rel.x * std::sin(a) + rel.z * std::cos(a)};
        transform().SetPosition(lookAt + r);
        transform().LookAt(lookAt);
        return;
    }
    if (path.size() < 2 || dt <= 0.f) return;
    Vec3 pos = transform().position();
    float step = speed * dt;
    // Distance left over at a waypoint goes into the next leg: a step of 3 with the goal 1 away
    // leaves 2. The limit of four also ends the loop when waypoints coincide and use up no
    // distance.
    for (int guard = 0; guard < 4 && step > 0.f; ++guard) {
        const Vec3 goal = path[next_];
        const float d = Distance(pos, goal);
        if (d <= step) {
            pos = goal;
            step -= d;
            next_ = (next_ + 1) % path.size();
        } else {
            pos = MoveTowards(pos, goal, step);
            step = 0.f;
        }
    }
    const Vec3 dir = path[next_] - pos;
    transform().SetPosition(pos);
    if (dir.x * dir.x + dir.z * dir.z > 1e-6f) {
        const Quat want = LookRotation(Vec3(dir.x, 0.f, dir.z));
        transform().SetRotation(Slerp(transform().rotation(), want, dt * 6.f));
    }
}

}  // namespace eng
