/*
 * Generates the six primitive meshes and converts between their types and names. The shapes are
 * centred on the origin with counter-clockwise outer faces, and PrimitiveMesh builds them once and
 * hands out references to the shared copies.
 */
#include "engine/render/mesh.h"

#include <cctype>
#include <cmath>
#include <string>

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;

// `c` is the centre and `u` and `v` are half edges, so the quad is twice as long as each. Texture
// v runs downwards: the +v edge gets 0, the top row of an image stored top to bottom. Each quad
// has its own four vertices, which keeps edges between faces sharp.
void AddQuad(MeshData& m, const Vec3& c, const Vec3& u, const Vec3& v, const Vec3& n) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({c - u - v, n, {0.f, 1.f}});
    m.vertices.push_back({c + u - v, n, {1.f, 1.f}});
    m.vertices.push_back({c + u + v, n, {1.f, 0.f}});
    m.vertices.push_back({c - u + v, n, {0.f, 0.f}});
    // Winding so the face is counter-clockwise seen from +n.
    const bool ccw = glm::dot(glm::cross(u, v), n) > 0.f;
    if (ccw)
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
        m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

// On each face `u` points right as seen from outside, so textures are not mirrored. This gives 24
// vertices and 36 indices.
MeshData MakeBox() {
    MeshData m;
    const float h = 0.5f;
    AddQuad(m, {h, 0, 0}, {0, 0, -h}, {0, h, 0}, {1, 0, 0});
    AddQuad(m, {-h, 0, 0}, {0, 0, h}, {0, h, 0}, {-1, 0, 0});
    AddQuad(m, {0, h, 0}, {h, 0, 0}, {0, 0, -h}, {0, 1, 0});
    AddQuad(m, {0, -h, 0}, {h, 0, 0}, {0, 0, h}, {0, -1, 0});
    AddQuad(m, {0, 0, h}, {h, 0, 0}, {0, h, 0}, {0, 0, 1});
    AddQuad(m, {0, 0, -h}, {-h, 0, 0}, {0, h, 0}, {0, 0, -1});
    return m;
}

MeshData MakePlane() {
    MeshData m;
    AddQuad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0, -0.5f}, {0, 1, 0});
    return m;
}

// Faces -Z, so `u` points to -X to keep the texture unmirrored from that side.
MeshData MakeQuad() {
    MeshData m;
    AddQuad(m, {0, 0, 0}, {-0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
    return m;
}

// A sphere of radius r whose upper half is lifted by `halfCyl` and lower half lowered by it:
// halfCyl = 0 gives a sphere, > 0 a capsule.
MeshData MakeRound(float r, float halfCyl, int seg, int rings) {
    MeshData m;
    for (int i = 0; i <= rings; ++i) {
        const float v = static_cast<float>(i) / static_cast<float>(rings);
        const float phi = v * kPi;  // 0 at top
        const float y = std::cos(phi) * r;
        const float s = std::sin(phi) * r;
        // The ring at rings / 2 is the equator only if `rings` is even, as in both calls below (10
        // and 8).
        const float lift = i <= rings / 2 ? halfCyl : -halfCyl;
        // Runs to `seg` inclusive: the last column repeats the first position with u = 1, so the
        // texture closes at the seam instead of running backwards across one segment.
        for (int j = 0; j <= seg; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(seg);
            const float th = u * 2.f * kPi;
            const Vec3 n{std::sin(th) * std::sin(phi), std::cos(phi), std::cos(th) * std::sin(phi)};
            m.vertices.push_back({{std::sin(th) * s, y + lift, std::cos(th) * s}, n, {u, v}});
        }
        if (halfCyl > 0.f && i == rings / 2) {
            // duplicate the equator ring lowered, so the cylinder part joins both halves
            for (int j = 0; j <= seg; ++j) {
                const float u = static_cast<float>(j) / static_cast<float>(seg);
                const float th = u * 2.f * kPi;
                const Vec3 n{std::sin(th), 0.f, std::cos(th)};
                m.vertices.push_back({{std::sin(th) * s, y - halfCyl, std::cos(th) * s}, n, {u, v}});
            }
        }
    }
    // Counted from the vertices so that a capsule's extra ring is included. With 10 segments and 8
    // rings there are 9 + 1 = 10 rows of 11 vertices.
    const int rows = static_cast<int>(m.vertices.size()) / (seg + 1);
    for (int i = 0; i < rows - 1; ++i)
        for (int j = 0; j < seg; ++j) {
            // `a` is on the upper row and `b` straight below it, which makes both triangles
            // counter-clockwise from outside. At the poles a row shrinks to a point, so one
            // triangle of each pair has practically no area.
            const auto a = static_cast<uint32_t>(i * (seg + 1) + j);
            const auto b = static_cast<uint32_t>((i + 1) * (seg + 1) + j);
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return m;
}

MeshData MakeCylinder(int seg) {
    MeshData m;
    // Half the height, not the full height: the cylinder spans y from -1 to 1, as the capsule
    // does, so a y scale of 1 gives a height of 2.
    const float r = 0.5f, h = 1.f;
    for (int k = 0; k < 2; ++k) {
        const float y = k == 0 ? h : -h;
        for (int j = 0; j <= seg; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(seg);
            const float th = u * 2.f * kPi;
            m.vertices.push_back({{std::sin(th) * r, y, std::cos(th) * r},
                                  {std::sin(th), 0.f, std::cos(th)},
                                  {u, static_cast<float>(k)}});
        }
    }
    for (int j = 0; j < seg; ++j) {
        // The side's vertices come first, the top row from 0 and the bottom row from seg + 1. For
        // 14 segments the first triangle is 0, 15, 1.
        const auto a = static_cast<uint32_t>(j), b = static_cast<uint32_t>(seg + 1 + j);
        m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
    // The caps repeat the rim vertices because they need normals straight up or down and
    // disc-shaped texture coordinates; sharing the side's vertices would shade the rim as if it
    // were round.
    for (int k = 0; k < 2; ++k) {
        const float y = k == 0 ? h : -h;
        const Vec3 n{0.f, k == 0 ? 1.f : -1.f, 0.f};
        const auto centre = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({{0.f, y, 0.f}, n, {0.5f, 0.5f}});
        for (int j = 0; j <= seg; ++j) {
            const float th = static_cast<float>(j) / static_cast<float>(seg) * 2.f * kPi;
            m.vertices.push_back({{std::sin(th) * r, y, std::cos(th) * r},
                                  n,
                                  {0.5f + std::sin(th) * 0.5f, 0.5f + std::cos(th) * 0.5f}});
        }
        for (int j = 0; j < seg; ++j) {
            const uint32_t a = centre + 1 + static_cast<uint32_t>(j);
            // The same order would face upwards on both caps, so it is reversed for the bottom
            // one.
            if (k == 0)
                m.indices.insert(m.indices.end(), {centre, a, a + 1});
            else
                m.indices.insert(m.indices.end(), {centre, a + 1, a});
        }
    }
    return m;
}

}  // namespace

// The first call builds all six meshes, whichever type is asked for. Later calls return the same
// objects, so the references stay valid until the program ends.
const MeshData& PrimitiveMesh(PrimitiveType type) {
    static const MeshData box = MakeBox();
    static const MeshData plane = MakePlane();
    static const MeshData sphere = MakeRound(0.5f, 0.f, 14, 10);
    static const MeshData capsule = MakeRound(0.5f, 0.5f, 10, 8);
    static const MeshData cylinder = MakeCylinder(14);
    static const MeshData quad = MakeQuad();
    switch (type) {
        case PrimitiveType::Box:
            return box;
        case PrimitiveType::Plane:
            return plane;
        case PrimitiveType::Sphere:
            return sphere;
        case PrimitiveType::Capsule:
            return capsule;
        case PrimitiveType::Cylinder:
            return cylinder;
        case PrimitiveType::Quad:
            return quad;
    }
    return box;
}

// Ignores case and accepts "cube" as a second name for the box. Unknown or empty names give
// nullopt, leaving the choice of a fallback to the caller.
std::optional<PrimitiveType> ParsePrimitive(std::string_view name) {
    std::string s;
    for (char c : name) s.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (s == "box" || s == "cube") return PrimitiveType::Box;
    if (s == "plane") return PrimitiveType::Plane;
    if (s == "sphere") return PrimitiveType::Sphere;
    if (s == "capsule") return PrimitiveType::Capsule;
    if (s == "cylinder") return PrimitiveType::Cylinder;
    if (s == "quad") return PrimitiveType::Quad;
    return std::nullopt;
}

// ParsePrimitive reads each of these names back as the same type. A value outside the enum gives
// "Box", matching the fallback mesh in PrimitiveMesh.
const char* PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box:
            return "Box";
        case PrimitiveType::Plane:
            return "Plane";
        case PrimitiveType::Sphere:
            return "Sphere";
        case PrimitiveType::Capsule:
            return "Capsule";
        case PrimitiveType::Cylinder:
            return "Cylinder";
        case PrimitiveType::Quad:
            return "Quad";
    }
    return "Box";
}

}  // namespace eng
