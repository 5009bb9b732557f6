#pragma once
// What the physics layer hands to game code: contact records, ray hits, level triangles.
#include <cstdint>
#include <string>

#include "engine/core/fwd.h"
#include "engine/core/math.h"

namespace eng {

// Layer bits are GameObject::layer(); ray casts and the static-geometry export filter on them.
inline constexpr uint32_t kAllLayers = 0xffffffffu;

// Given to OnCollisionEnter: the *other* collider of the pair, seen from the receiving object.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Vec3 point{0.f};                   // world-space contact point (between the two surfaces)
    Vec3 normal{0.f};                  // unit, from the other collider towards the receiver
    const std::string& tag() const;    // the other object's tag
};

// The nearest hit of a ray cast.
struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;  // the hit collider's object
    Vec3 point{0.f};                   // world-space point on the collider's surface
    Vec3 normal{0.f};                  // unit surface normal at `point`, facing the ray's origin side
    float distance = 0.f;              // from the ray's origin to `point`, world units
};

// Whether a query sees trigger volumes. Ray casts see them by default (they still skip colliders
// flagged ignoreRaycast).
enum class QueryTriggers : uint8_t { Collide, Ignore };

// A world-space triangle; cross(b - a, c - a) points out of the solid it bounds (up for a floor).
struct Triangle {
    Vec3 a, b, c;
};

}  // namespace eng
