#pragma once
// Mesh data on the CPU side and the primitive shapes houses and people are made of.
// Units are metres; every primitive is centred on its local origin:
//   Box       1 x 1 x 1
//   Plane     1 x 1 in X and Z, facing +Y (scale it to size a floor)
//   Sphere    diameter 1
//   Capsule   height 2 (along Y), diameter 1
//   Cylinder  height 2 (along Y), diameter 1, capped
//   Quad      1 x 1 in X and Y, facing -Z (towards a camera looking along +Z)
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
    size_t triangleCount() const { return indices.size() / 3; }
};

enum class PrimitiveType { Box, Plane, Sphere, Capsule, Cylinder, Quad };

// The shared mesh of a primitive (built once per process).
const MeshData& PrimitiveMesh(PrimitiveType type);
// "Box", "Plane", "Sphere", "Capsule", "Cylinder", "Quad" (case-insensitive); "Cube" is a Box.
std::optional<PrimitiveType> ParsePrimitive(std::string_view name);
const char* PrimitiveName(PrimitiveType type);

}  // namespace eng
