/*
 * Draws random whole numbers and floats from one seeded generator, and supplies the angle,
 * rotation and movement helpers. Each draw advances the same generator, so the order of calls
 * decides the sequence. The two Euler functions undo each other and must keep the same axis order.
 */
#include "engine/core/random.h"

#include <cmath>
#include "engine/core/math.h"

namespace eng {

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range returns before gen_ is touched, so it uses up no random number.
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(gen_);
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
    return d(gen_);
}

float Angle(const Vec3& from, const Vec3& to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.f;
    // Rounding can push the ratio just past 1, where acos would give NaN.
    const float c = glm::clamp(glm::dot(from, to) / denom, -1.f, 1.f);
    return glm::degrees(std::acos(c));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = forward;
    if (glm::dot(f, f) < 1e-12f) return Quat(1, 0, 0, 0);
    f = glm::normalize(f);
    Vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(Vec3(0, 0, -1), f);  // looking straight up or down
    // Reached when forward and up both lie along Z, which makes both cross products zero.
    if (glm::dot(r, r) < 1e-12f) r = kRight;
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quat EulerDegrees(const Vec3& d) {
    const Vec3 r = glm::radians(d);
    return glm::angleAxis(r.y, kUp) * glm::angleAxis(r.x, kRight) * glm::angleAxis(r.z, kForward);
}

Vec3 ToEulerDegrees(const Quat& q) {
    // Inverse of EulerDegrees (Y * X * Z order).
    const glm::mat3 m = glm::mat3_cast(q);
    const float sx = -m[2][1];
    float x = std::asin(glm::clamp(sx, -1.f, 1.f));
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near x = 90 or -90 the Y and Z turns share an axis, so z is fixed at 0 and y carries the
        // whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    Vec3 deg = glm::degrees(Vec3(x, y, z));
    for (int i = 0; i < 3; ++i)
        if (deg[i] < 0.f) deg[i] += 360.f;
    return deg;
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    // From 0 towards 10 in steps of 3 this gives 3, 6, 9, then exactly 10.
    if (len <= maxDelta || len < 1e-9f) return target;
    return current + d / len * maxDelta;
}

}  // namespace eng
