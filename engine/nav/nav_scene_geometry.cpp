/*
 * Gathers the scene's geometry into one list: boxes first, then the physics triangles appended
 * behind them; without a PhysicsWorld service the boxes stand alone.
 */
#include "engine/nav/nav_scene_geometry.h"

#include "engine/core/world.h"
#include "engine/nav/nav_physics_geometry.h"
#include "engine/nav/nav_static_box.h"
#include "engine/physics/physics_world.h"

namespace eng {

void NavSceneGeometry::CollectTriangles(NavTriangles& out) const {
    for (const NavStaticBox* b : world_->FindObjectsOfType<NavStaticBox>())
        if (b->enabled()) out.AddBox(b->WorldMatrix());
    if (const auto* physics = world_->services().Get<PhysicsWorld>())
        NavPhysicsGeometry(*physics).CollectTriangles(out);
}

}  // namespace eng
