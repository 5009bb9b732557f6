/*
 * Turns a local centre and radius into a round world shape with its bounding box, and hands the
 * base collider the byte range that holds those two fields.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"

PH_REGISTER_COMPONENT_AS(eng::SphereCollider, "SphereCollider");

namespace eng {

WorldShape SphereCollider::ComputeWorldShape() const {
    const Mat4& m = transform().localToWorld();
    // The longest matrix column gives one scale for every direction: with axes scaled 1, 2 and 3,
    // a radius of 0.5 becomes 1.5, so the shape stays a sphere.
    const float scale = std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
    WorldShape s;
    s.kind = WorldShape::kRound;
    s.a = s.b = s.center = Vec3(m[3]) + Vec3(m[0]) * center.x + Vec3(m[1]) * center.y + Vec3(m[2]) * center.z;
    s.radius = std::max(0.f, radius) * scale;
    s.aabbMin = s.center - Vec3(s.radius);
    s.aabbMax = s.center + Vec3(s.radius);
    return s;
}

Collider::ShapeFields SphereCollider::shapeFields() const {
    // From `center` to the end of `radius`, declared in that order with nothing between.
    const auto* begin = reinterpret_cast<const unsigned char*>(&center);
    const auto* end = reinterpret_cast<const unsigned char*>(&radius + 1);
    return {begin, static_cast<size_t>(end - begin)};
}

}  // namespace eng
