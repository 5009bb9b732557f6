#include "engine/nav/nav_geometry.h"

#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/nav/nav_hash.h"

namespace eng {

void NavTriangles::AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outward) {
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    // Front of (v0, v1, v2) is cross(v1 - v0, v2 - v0); flip the order when it faces inwards.
    const bool flip = glm::dot(glm::cross(b - a, c - a), outward) < 0.f;
    if (!flip)
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
        indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

void NavTriangles::AddBox(const Mat4& m) {
    Vec3 corner[8];
    for (int i = 0; i < 8; ++i) {
        const Vec3 local((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        corner[i] = Vec3(m * Vec4(local, 1.f));
    }
    const Vec3 centre = Vec3(m * Vec4(0.f, 0.f, 0.f, 1.f));
    // Faces as corner indices round their edge; the outward side is away from the centre.
    static const int kFaces[6][4] = {
        {0, 2, 6, 4}, {1, 3, 7, 5},  // -x, +x
        {0, 1, 5, 4}, {2, 3, 7, 6},  // -y, +y
        {0, 1, 3, 2}, {4, 5, 7, 6},  // -z, +z
    };
    for (const auto& f : kFaces) {
        const Vec3 faceCentre = (corner[f[0]] + corner[f[1]] + corner[f[2]] + corner[f[3]]) * 0.25f;
        AddQuad(corner[f[0]], corner[f[1]], corner[f[2]], corner[f[3]], faceCentre - centre);
    }
}

void NavTriangles::AddBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation) {
    const Vec3 size = glm::max(halfExtents * 2.f, Vec3(0.f));
    Mat4 m = glm::translate(Mat4(1.f), center) * glm::mat4_cast(rotation) * glm::scale(Mat4(1.f), size);
    AddBox(m);
}

void NavTriangles::Append(const NavTriangles& other) {
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    indices.reserve(indices.size() + other.indices.size());
    for (uint32_t i : other.indices) indices.push_back(base + i);
}

namespace {

// FNV-1a over 32-bit words (the data is floats and indices): a quarter of the byte-wise steps.
uint64_t HashWords(uint64_t h, const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i + 4 <= bytes; i += 4) {
        uint32_t w;
        std::memcpy(&w, p + i, 4);
        h = (h ^ w) * kFnvPrime;
    }
    return Fnv1a(h, p + (bytes & ~size_t(3)), bytes & 3);
}

}  // namespace

uint64_t NavTriangles::Hash() const {
    uint64_t h = kFnvOffset;
    const uint64_t counts[2] = {vertices.size(), indices.size()};
    h = Fnv1a(h, counts, sizeof(counts));
    h = HashWords(h, vertices.data(), vertices.size() * sizeof(Vec3));
    h = HashWords(h, indices.data(), indices.size() * sizeof(uint32_t));
    return h;
}

void NavBoxGeometry::CollectTriangles(NavTriangles& out) const {
    for (const auto& b : boxes) out.AddBox(b.center, b.halfExtents, b.rotation);
}

}  // namespace eng
