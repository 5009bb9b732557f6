#pragma once
// The static geometry of the running scene: every active, enabled NavStaticBox of a world, and,
// when the world has a PhysicsWorld service, its static solid colliders (NavPhysicsGeometry).
#include "engine/nav/nav_geometry.h"

namespace eng {

class World;

class NavSceneGeometry : public NavGeometrySource {
public:
    explicit NavSceneGeometry(const World& world) : world_(&world) {}
    void CollectTriangles(NavTriangles& out) const override;

private:
    const World* world_;
};

}  // namespace eng
