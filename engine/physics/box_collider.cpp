/*
 * Turns the box fields and the object's matrix into a world-space oriented box, and exposes those
 * fields as one byte block so that edits can be noticed.
 */
#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/core/object.h"

PH_REGISTER_COMPONENT_AS(eng::BoxCollider, "BoxCollider");

namespace eng {

WorldShape BoxCollider::ComputeWorldShape() const {
    const Mat4& m = transform().localToWorld();
    WorldShape s;
    s.kind = WorldShape::kBox;
    s.center = Vec3(m[3]) + Vec3(m[0]) * center.x + Vec3(m[1]) * center.y + Vec3(m[2]) * center.z;
    for (int i = 0; i < 3; ++i) {
        const Vec3 col(m[i]);
        const float len = glm::length(col);
        // An axis scaled to zero has no direction, so a world axis stands in and avoids a division
        // by zero.
        s.axis[i] = len > 1e-9f ? col / len : (i == 0 ? kRight : i == 1 ? kUp : kForward);
        s.half[i] = std::fabs(size[i]) * 0.5f * len;
    }
    Vec3 e(0.f);
    // Each world extent sums the projections of the three half edges: a unit cube turned 45
    // degrees reaches about 0.707 on two axes.
    for (int i = 0; i < 3; ++i) e += glm::abs(s.axis[i]) * s.half[i];
    s.aabbMin = s.center - e;
    s.aabbMax = s.center + e;
    return s;
}

Collider::ShapeFields BoxCollider::shapeFields() const {
    // From `center` to the end of `size`, declared in that order with nothing between.
    const auto* begin = reinterpret_cast<const unsigned char*>(&center);
    const auto* end = reinterpret_cast<const unsigned char*>(&size + 1);
    return {begin, static_cast<size_t>(end - begin)};
}

}  // namespace eng
