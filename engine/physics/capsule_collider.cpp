/*
 * Turns the capsule fields and the object's matrix into a world-space segment with a radius, and
 * exposes those fields as one byte block so that edits can be noticed.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"

PH_REGISTER_COMPONENT_AS(eng::CapsuleCollider, "CapsuleCollider");

namespace eng {

WorldShape CapsuleCollider::ComputeWorldShape() const {
    const Mat4& m = transform().localToWorld();
    const int dir = std::clamp(direction, 0, 2);
    float scale[3];
    for (int i = 0; i < 3; ++i) scale[i] = glm::length(Vec3(m[i]));
    // The modulo picks the two axes across the capsule; the larger scale wins because the round
    // shape has a single radius.
    const float radial = std::max(scale[(dir + 1) % 3], scale[(dir + 2) % 3]);
    WorldShape s;
    s.kind = WorldShape::kRound;
    s.center = Vec3(m[3]) + Vec3(m[0]) * center.x + Vec3(m[1]) * center.y + Vec3(m[2]) * center.z;
    s.radius = std::max(0.f, radius) * radial;
    // The caps are part of the height: height 2 and radius 0.5 at scale 1 leave 0.5 each way, and
    // a short height gives 0, a sphere.
    const float halfLen = std::max(0.f, 0.5f * height * scale[dir] - s.radius);
    const Vec3 axis = scale[dir] > 1e-9f ? Vec3(m[dir]) / scale[dir] : kUp;
    s.a = s.center - axis * halfLen;
    s.b = s.center + axis * halfLen;
    s.aabbMin = glm::min(s.a, s.b) - Vec3(s.radius);
    s.aabbMax = glm::max(s.a, s.b) + Vec3(s.radius);
    return s;
}

Collider::ShapeFields CapsuleCollider::shapeFields() const {
    // From `center` to the end of `direction`, declared in that order with nothing between.
    const auto* begin = reinterpret_cast<const unsigned char*>(&center);
    const auto* end = reinterpret_cast<const unsigned char*>(&direction + 1);
    return {begin, static_cast<size_t>(end - begin)};
}

}  // namespace eng
