#pragma once
// Exact shape tests used by the physics world (internal to engine/physics): closest points
// between segments and boxes, box overlap, ray entry into boxes, spheres and capsules.
#include "engine/core/math.h"
#include "engine/physics/collider.h"

namespace eng::geom {

// Closest points between segments p1-q1 and p2-q2.
void ClosestSegmentSegment(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2, Vec3& c1,
                           Vec3& c2);
// Closest point of the segment a-b to the box, and the box's point closest to it. Exact.
// Returns the squared distance (0 when the segment enters the box).
float ClosestSegmentBox(const Vec3& a, const Vec3& b, const WorldShape& box, Vec3& onSegment, Vec3& onBox);
Vec3 ClosestPointOnBox(const WorldShape& box, const Vec3& p);
Vec3 ClosestPointOnSegment(const Vec3& a, const Vec3& b, const Vec3& p);

// Separation between two shapes: `distance` < 0 is the penetration depth (the least travel that
// parts them), `normal` points from `y` towards `x`, `point` lies between them. Exact for every
// pair; boxes apart are measured by Bullet's GJK.
struct Separation {
    float distance = 0.f;
    Vec3 normal{0.f, 1.f, 0.f};
    Vec3 point{0.f};
};
Separation Separate(const WorldShape& x, const WorldShape& y);

// Ray entry: smallest t in [0, maxT] at which origin + t * dir enters the shape. Returns false
// when the ray misses or starts inside the shape. `dir` is unit length.
bool RayShape(const Vec3& origin, const Vec3& dir, float maxT, const WorldShape& s, float& t, Vec3& normal);

}  // namespace eng::geom
