/*
 * Checks the narrow-phase geometry functions directly on hand-built shapes, with no world or
 * colliders involved. One test runs a table of shape pairs through Separate and compares signed
 * gap and normal. The other compares ClosestSegmentBox with a brute-force search built on
 * ClosestPointOnBox.
 */
#include "engine/physics/geometry.h"

#include <gtest/gtest.h>

namespace {

eng::WorldShape Box(eng::Vec3 c, eng::Vec3 half) {
    eng::WorldShape s;
    s.kind = eng::WorldShape::kBox;
    s.center = c;
    s.half = half;
    return s;
}
// Equal end points a and b make a sphere; distinct ones make a capsule.
eng::WorldShape Round(eng::Vec3 a, eng::Vec3 b, float r) {
    eng::WorldShape s;
    s.kind = eng::WorldShape::kRound;
    s.a = a;
    s.b = b;
    s.radius = r;
    return s;
}

TEST(Geometry, SeparationOfShapePairs) {
    struct Case {
        const char* what;
        eng::WorldShape x, y;
        float distance;
        eng::Vec3 normal;
    };
    // The normal points from y towards x, and a negative distance is penetration depth. For
    // "segment through box" the axis at x = 0.8 lies 0.2 inside the face, so -0.2 - 0.1 = -0.3.
    const Case cases[] = {
        {"spheres apart", Round({3, 0, 0}, {3, 0, 0}, 1), Round({0, 0, 0}, {0, 0, 0}, 1), 1.f, {1, 0, 0}},
        {"capsule beside box",
         Round({2, -1, 0}, {2, 1, 0}, 0.5f),
         Box({0, 0, 0}, {1, 1, 1}),
         0.5f,
         {1, 0, 0}},
        {"capsule crossing box edge-on",
         Round({1.2f, 0.5f, -3}, {1.2f, 0.5f, 3}, 0.5f),
         Box({0, 0, 0}, {1, 1, 1}),
         -0.3f,
         {1, 0, 0}},
        {"segment through box",
         Round({0.8f, 0, -3}, {0.8f, 0, 3}, 0.1f),
         Box({0, 0, 0}, {1, 1, 1}),
         -0.3f,
         {1, 0, 0}},
        {"sphere above box",
         Box({0, 0, 0}, {1, 1, 1}),
         Round({0, 1.5f, 0}, {0, 1.5f, 0}, 0.25f),
         0.25f,
         {0, -1, 0}},
        {"boxes overlapping", Box({1.5f, 0, 0}, {1, 1, 1}), Box({0, 0, 0}, {1, 1, 1}), -0.5f, {1, 0, 0}},
        {"boxes apart", Box({0, 3, 0}, {1, 1, 1}), Box({0, 0, 0}, {1, 1, 1}), 1.f, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        const auto s = eng::geom::Separate(c.x, c.y);
        EXPECT_NEAR(s.distance, c.distance, 1e-4f) << c.what;
        EXPECT_NEAR(glm::length(s.normal - c.normal), 0.f, 1e-4f) << c.what;
    }
}

TEST(Geometry, ClosestSegmentBoxIsExactForSkewSegments) {
    const auto box = Box({0, 0, 0}, {1, 2, 3});
    eng::Vec3 ps, pb;
    // Passes over the box's top edge region diagonally; check against dense sampling.
    const eng::Vec3 a{-3, 2.5f, -5}, b{4, 3.5f, 6};
    const float d2 = eng::geom::ClosestSegmentBox(a, b, box, ps, pb);
    // Sampling can only overestimate the minimum. The true one is at t = 0.27, beside the edge x =
    // -1, y = 2: 0.11² + 0.77² = 0.605.
    float best = 1e9f;
    for (int i = 0; i <= 20000; ++i) {
        const eng::Vec3 p = a + (b - a) * (i / 20000.f);
        const eng::Vec3 q = eng::geom::ClosestPointOnBox(box, p);
        best = std::min(best, glm::dot(p - q, p - q));
    }
    EXPECT_NEAR(d2, best, 1e-4f);
    // The two returned points must themselves realise the returned squared distance.
    EXPECT_NEAR(glm::dot(ps - pb, ps - pb), d2, 1e-4f);
}

}  // namespace
