/*
 * Appends the physics world's static triangles to a triangle list, three fresh vertices for each,
 * with none shared.
 */
#include "engine/nav/nav_physics_geometry.h"

#include "engine/physics/physics_world.h"

namespace eng {

void NavPhysicsGeometry::CollectTriangles(NavTriangles& out) const {
    const std::vector<Triangle> tris = physics_->StaticGeometry(layerMask_);
    out.vertices.reserve(out.vertices.size() + tris.size() * 3);
    out.indices.reserve(out.indices.size() + tris.size() * 3);
    for (const Triangle& t : tris) {
        // Indices start from the vertices already present, because the list may hold boxes from
        // another source.
        const auto base = static_cast<uint32_t>(out.vertices.size());
        out.vertices.insert(out.vertices.end(), {t.a, t.b, t.c});
        out.indices.insert(out.indices.end(), {base, base + 1, base + 2});
    }
}

}  // namespace eng
