#pragma once
// The physics world's static solid colliders (PhysicsWorld::StaticGeometry) as navigation
// geometry: every solid collider with navigationStatic set that has never moved. Thieves, doors
// and anything else that moves later must have navigationStatic off, or the mesh is cut where
// they stood when it was built.
#include <cstdint>

#include "engine/nav/nav_geometry.h"

namespace eng {

class PhysicsWorld;

class NavPhysicsGeometry : public NavGeometrySource {
public:
    explicit NavPhysicsGeometry(const PhysicsWorld& physics, uint32_t layerMask = 0xffffffffu)
        : physics_(&physics), layerMask_(layerMask) {}
    void CollectTriangles(NavTriangles& out) const override;

private:
    const PhysicsWorld* physics_;
    uint32_t layerMask_;
};

}  // namespace eng
