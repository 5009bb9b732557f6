#pragma once
// Vector maths used by engine and game: glm types under short names, plus the few helpers the
// game's behaviours ask of "the engine" (distance, angle in degrees, interpolation, look rotation).
#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// World axes: +Y up, +Z forward, +X right (left-handed as the scenes are authored).
inline constexpr Vec3 kUp{0.f, 1.f, 0.f};
inline constexpr Vec3 kForward{0.f, 0.f, 1.f};
inline constexpr Vec3 kRight{1.f, 0.f, 0.f};

inline float Distance(const Vec3& a, const Vec3& b) {
    return glm::length(a - b);
}

// Unsigned angle between two directions in degrees, 0..180. Zero vectors give 0.
float Angle(const Vec3& from, const Vec3& to);

inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * glm::clamp(t, 0.f, 1.f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * glm::clamp(t, 0.f, 1.f);
}
inline Quat Slerp(const Quat& a, const Quat& b, float t) {
    return glm::slerp(a, b, glm::clamp(t, 0.f, 1.f));
}

// Rotation whose forward (+Z) points along `forward` with `up` as close to up as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);

// Euler angles in degrees (pitch about X, yaw about Y, roll about Z), applied Z, then X, then Y.
Quat EulerDegrees(const Vec3& degrees);
Vec3 ToEulerDegrees(const Quat& q);

// Moves `current` towards `target` by at most `maxDelta`.
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);

}  // namespace eng
