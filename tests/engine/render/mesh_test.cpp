/*
 * Checks the engine's built-in meshes by measuring their geometry rather than comparing stored
 * vertices. For closed shapes, one loop tests index validity, enclosed volume, extents and
 * normals. The flat shapes have no volume, so their winding is compared with their stored normals
 * instead. A last test takes primitive names through the parser and back.
 */
#include <gtest/gtest.h>

#include "engine/render/mesh.h"

namespace eng {
namespace {

// Signed volume by the divergence theorem: positive only when every triangle winds
// counter-clockwise seen from outside.
double SignedVolume(const MeshData& m) {
    double v = 0.0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                   c = m.vertices[m.indices[i + 2]].position;
        // This is the signed volume of the tetrahedron spanned by the origin and the triangle.
        // Parts outside the mesh cancel between triangles, so the sum is the enclosed volume, and
        // a flipped triangle subtracts instead of adding.
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

TEST(PrimitiveMesh, ClosedShapesWindOutwardsWithTheirDocumentedSizes) {
    struct Case {
        PrimitiveType type;
        double volume;
        float halfHeight;
        float radius;
    };
    // The capsule is a cylinder of radius 0.5 and length 1 (pi * 0.25) plus two half spheres (pi /
    // 6), which gives a half height of 0.5 + 0.5 = 1.
    const Case cases[] = {
        {PrimitiveType::Box, 1.0, 0.5f, 0.5f},
        {PrimitiveType::Sphere, 3.14159 / 6.0, 0.5f, 0.5f},
        {PrimitiveType::Capsule, 3.14159 * 0.25 + 3.14159 / 6.0, 1.f, 0.5f},
        {PrimitiveType::Cylinder, 3.14159 * 0.5, 1.f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(PrimitiveName(c.type));
        const MeshData& m = PrimitiveMesh(c.type);
        // These checks are fatal because SignedVolume and the loops below index the vertices
        // without bounds checks.
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
        EXPECT_NEAR(SignedVolume(m), c.volume, c.volume * 0.08);  // tessellation loses a little
        float maxY = -1e9f, minY = 1e9f, maxR = 0.f;
        for (const auto& v : m.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-3f);
            maxY = std::max(maxY, v.position.y);
            minY = std::min(minY, v.position.y);
            // The larger of |x| and |z| is taken, not the distance from the axis: a box corner at
            // (0.5, 0.5) then measures 0.5, not 0.707.
            maxR = std::max(maxR, std::max(std::abs(v.position.x), std::abs(v.position.z)));
            // normals point away from the centre axis
            EXPECT_GE(glm::dot(v.normal, v.position), -1e-4f);
        }
        EXPECT_NEAR(maxY, c.halfHeight, 1e-4f);
        EXPECT_NEAR(minY, -c.halfHeight, 1e-4f);
        EXPECT_NEAR(maxR, c.radius, 1e-3f);
    }
}

TEST(PrimitiveMesh, FlatShapesWindTowardsTheirNormal) {
    for (PrimitiveType t : {PrimitiveType::Plane, PrimitiveType::Quad}) {
        const MeshData& m = PrimitiveMesh(t);
        ASSERT_EQ(m.triangleCount(), 2u);
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                       c = m.vertices[m.indices[i + 2]].position;
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), m.vertices[m.indices[i]].normal), 0.f)
                << PrimitiveName(t);
        }
    }
    EXPECT_EQ(PrimitiveMesh(PrimitiveType::Plane).vertices[0].normal, Vec3(0, 1, 0));
    EXPECT_EQ(PrimitiveMesh(PrimitiveType::Quad).vertices[0].normal, Vec3(0, 0, -1));
}

TEST(PrimitiveMesh, ParsesNamesCaseInsensitively) {
    EXPECT_EQ(ParsePrimitive("box"), PrimitiveType::Box);
    EXPECT_EQ(ParsePrimitive("Cube"), PrimitiveType::Box);
    EXPECT_EQ(ParsePrimitive("CAPSULE"), PrimitiveType::Capsule);
    EXPECT_EQ(ParsePrimitive("Quad"), PrimitiveType::Quad);
    EXPECT_FALSE(ParsePrimitive("Teapot").has_value());
    EXPECT_FALSE(ParsePrimitive("").has_value());
    // Values 0 to 5 must each survive the trip to a name and back, so this bound has to follow the
    // enum.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ParsePrimitive(PrimitiveName(static_cast<PrimitiveType>(i))),
                  static_cast<PrimitiveType>(i));
}

}  // namespace
}  // namespace eng
