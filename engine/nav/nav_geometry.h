#pragma once
// The triangles a navigation mesh is built from, and where they come from.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace eng {

// A triangle soup in world coordinates (metres, +Y up). A triangle's front is the side that
// cross(v1 - v0, v2 - v0) points to; floors are walkable when their front faces up. AddBox and
// AddQuad wind their triangles outwards, so only hand-made triangles need to heed this.
struct NavTriangles {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;  // three per triangle, into `vertices`

    size_t triangleCount() const { return indices.size() / 3; }
    bool empty() const { return indices.empty(); }
    void Clear() {
        vertices.clear();
        indices.clear();
    }

    // A solid box: `center` and `halfExtents` in metres, turned by `rotation` about its centre.
    // Its twelve triangles face outwards; a zero or negative extent gives a flat or empty box.
    void AddBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation = Quat(1.f, 0.f, 0.f, 0.f));
    // A box given by its local-to-world matrix over the unit cube [-0.5, 0.5]^3 (a scaled,
    // rotated, translated object); faces outwards also under negative scale.
    void AddBox(const Mat4& unitCubeToWorld);
    // A quad a-b-c-d (in order round its edge) facing the side of `outward`.
    void AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outward);
    void Append(const NavTriangles& other);

    // A 64-bit digest of vertices and indices, exact to the bit (equal geometry, equal digest).
    uint64_t Hash() const;
};

// Anything that yields the static geometry of a level: walkable floors and obstacles alike
// (Recast decides what is walkable by slope and clearance).
class NavGeometrySource {
public:
    virtual ~NavGeometrySource() = default;
    // Appends this source's triangles to `out` (world coordinates).
    virtual void CollectTriangles(NavTriangles& out) const = 0;
};

// An oriented box of static geometry.
struct NavBox {
    Vec3 center{0.f};
    Vec3 halfExtents{0.5f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
};

// A plain list of boxes (tests, code-built levels).
class NavBoxGeometry : public NavGeometrySource {
public:
    std::vector<NavBox> boxes;

    NavBoxGeometry& Add(const Vec3& center, const Vec3& halfExtents,
                        const Quat& rotation = Quat(1.f, 0.f, 0.f, 0.f)) {
        boxes.push_back({center, halfExtents, rotation});
        return *this;
    }
    // A box by its minimum and maximum corners (axis-aligned).
    NavBoxGeometry& AddMinMax(const Vec3& min, const Vec3& max) {
        return Add((min + max) * 0.5f, (max - min) * 0.5f);
    }
    void CollectTriangles(NavTriangles& out) const override;
};

// Several sources as one (a level's boxes plus its colliders, say). Sources are not owned.
class NavCombinedGeometry : public NavGeometrySource {
public:
    std::vector<const NavGeometrySource*> sources;
    void CollectTriangles(NavTriangles& out) const override {
        for (const auto* s : sources)
            if (s) s->CollectTriangles(out);
    }
};

}  // namespace eng
