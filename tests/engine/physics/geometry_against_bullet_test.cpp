// Our shape tests answer the physics world's contacts and rays; Bullet's convex narrowphase (GJK,
// EPA and its convex ray cast) is the reference they are held to, on random shapes and poses.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "engine/physics/geometry.h"

namespace {

using eng::Vec3;
using eng::WorldShape;

btVector3 Bt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 Glm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

// Bullet's shape and pose for one of ours: boxes with no margin (so their corners stay sharp),
// capsules along their segment, spheres where the segment has no length.
struct BulletShape {
    std::unique_ptr<btConvexShape> shape;
    btTransform pose;
};

BulletShape ToBullet(const WorldShape& s) {
    BulletShape out;
    out.pose.setIdentity();
    if (s.kind == WorldShape::kBox) {
        auto box = std::make_unique<btBoxShape>(Bt(s.half));
        box->setMargin(0.f);
        out.shape = std::move(box);
        const Vec3* ax = s.axis;
        out.pose.setBasis(
            btMatrix3x3(ax[0].x, ax[1].x, ax[2].x, ax[0].y, ax[1].y, ax[2].y, ax[0].z, ax[1].z, ax[2].z));
        out.pose.setOrigin(Bt(s.center));
        return out;
    }
    const Vec3 d = s.b - s.a;
    const float len = glm::length(d);
    out.pose.setOrigin(Bt(0.5f * (s.a + s.b)));
    if (len < 1e-6f) {
        out.shape = std::make_unique<btSphereShape>(s.radius);
        return out;
    }
    out.shape = std::make_unique<btCapsuleShape>(s.radius, len);
    // Turn the capsule's own Y axis onto the segment.
    const btVector3 from(0, 1, 0), to = Bt(d / len);
    const btVector3 axis = from.cross(to);
    const float c = from.dot(to);
    if (axis.length2() > 1e-12f)
        out.pose.setRotation(btQuaternion(axis.normalized(), std::acos(std::clamp(c, -1.f, 1.f))));
    else if (c < 0.f)
        out.pose.setRotation(btQuaternion(btVector3(1, 0, 0), SIMD_PI));
    return out;
}

struct Reference {
    float distance;
    Vec3 normal;  // from y towards x
};

// Bullet's signed distance: GJK when apart, EPA when overlapping.
Reference BulletSeparation(const WorldShape& x, const WorldShape& y) {
    const BulletShape bx = ToBullet(x), by = ToBullet(y);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(bx.shape.get(), by.shape.get(), &simplex, &epa);
    btGjkPairDetector::ClosestPointInput in;
    in.m_transformA = bx.pose;
    in.m_transformB = by.pose;
    in.m_maximumDistanceSquared = BT_LARGE_FLOAT;
    btPointCollector out;
    gjk.getClosestPoints(in, out, nullptr);
    EXPECT_TRUE(out.m_hasResult);
    return {out.m_distance, Glm(out.m_normalOnBInWorld)};
}

// Bullet's distance from a segment (a capsule of no radius) to the shape.
float BulletSegmentDistance(const Vec3& a, const Vec3& b, const WorldShape& s) {
    WorldShape seg;
    seg.kind = WorldShape::kRound;
    seg.a = a;
    seg.b = b;
    return BulletSeparation(seg, s).distance;
}

struct Random {
    std::mt19937 rng;
    explicit Random(uint32_t seed) : rng(seed) {}
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    Vec3 Point(float r) { return {Uniform(-r, r), Uniform(-r, r), Uniform(-r, r)}; }
    Vec3 Direction() {
        for (;;) {
            const Vec3 v = Point(1.f);
            const float l = glm::length(v);
            if (l > 0.1f && l <= 1.f) return v / l;
        }
    }
    WorldShape Box() {
        WorldShape s;
        s.kind = WorldShape::kBox;
        s.center = Point(1.f);
        s.half = {Uniform(0.1f, 1.5f), Uniform(0.1f, 1.5f), Uniform(0.1f, 1.5f)};
        if (Uniform(0.f, 1.f) < 0.7f) {  // most of the house is turned; some of it is not
            const glm::quat q = glm::angleAxis(Uniform(0.f, 6.2832f), Direction());
            for (int i = 0; i < 3; ++i) s.axis[i] = glm::normalize(q * s.axis[i]);
        }
        return s;
    }
    WorldShape Round() {
        WorldShape s;
        s.kind = WorldShape::kRound;
        s.radius = Uniform(0.05f, 0.8f);
        s.a = Point(1.5f);
        s.b = Uniform(0.f, 1.f) < 0.2f ? s.a : s.a + Direction() * Uniform(0.1f, 2.f);
        return s;
    }
    WorldShape Any() { return Uniform(0.f, 1.f) < 0.5f ? Box() : Round(); }
};

const char* Name(const WorldShape& s) {
    return s.kind == WorldShape::kBox ? "box" : "round";
}

TEST(GeometryAgainstBullet, SeparationMatchesGjkAndEpa) {
    // Pairs: capsule/sphere with capsule/sphere, with a box, and box with box.
    Random r(20261225);
    int compared = 0;
    for (int i = 0; i < 6000; ++i) {
        const int pair = i % 3;
        const WorldShape x = pair == 2 ? r.Box() : r.Round();
        const WorldShape y = pair == 0 ? r.Round() : r.Box();
        const auto ours = eng::geom::Separate(x, y);
        const Reference ref = BulletSeparation(x, y);
        // EPA converges to a few millimetres (it stands round parts in by polytopes); GJK's
        // distance is tighter.
        const float tol = ref.distance < 0.f ? 4e-3f + 5e-3f * -ref.distance : 1e-3f;
        EXPECT_NEAR(ours.distance, ref.distance, tol)
            << "case " << i << ": " << Name(x) << " against " << Name(y);
        // Where the answer is clear, the direction to part them must agree too.
        if (std::fabs(ref.distance) > 0.02f) {
            EXPECT_GT(glm::dot(ours.normal, ref.normal), 0.98f)
                << "case " << i << ": " << Name(x) << " against " << Name(y) << ", distance " << ref.distance;
            ++compared;
        }
    }
    EXPECT_GT(compared, 3000);
}

TEST(GeometryAgainstBullet, RayEntryIsWhereBulletsDistanceReachesTheShape) {
    // Bullet's convex ray cast converges only to a centimetre or so; its GJK distance is exact to
    // well under a millimetre. So a hit is proven by GJK: the hit point lies on the shape and the
    // ray up to just before it stays clear; a miss by the whole ray staying clear.
    Random r(7);
    int hits = 0, misses = 0;
    for (int i = 0; i < 4000; ++i) {
        const WorldShape s = r.Any();
        const Vec3 origin = r.Point(4.f);
        // Aim near the shape half of the time so that grazing and hitting rays are common.
        const Vec3 at = (s.kind == WorldShape::kBox ? s.center : 0.5f * (s.a + s.b)) + r.Point(1.f);
        const Vec3 dir =
            glm::length(at - origin) > 1e-3f && i % 2 ? glm::normalize(at - origin) : r.Direction();
        const float maxT = r.Uniform(0.5f, 10.f);
        if (BulletSegmentDistance(origin, origin, s) < 1e-3f) continue;  // starts inside or on it
        float t = 0.f;
        Vec3 n;
        if (eng::geom::RayShape(origin, dir, maxT, s, t, n)) {
            const Vec3 p = origin + dir * t;
            EXPECT_NEAR(BulletSegmentDistance(p, p, s), 0.f, 1e-3f) << "case " << i << ": " << Name(s);
            if (t > 2e-3f)
                EXPECT_GT(BulletSegmentDistance(origin, origin + dir * (t - 2e-3f), s), 0.f)
                    << "case " << i << ": an earlier entry into the " << Name(s);
            EXPECT_NEAR(glm::length(n), 1.f, 1e-4f);
            EXPECT_LE(glm::dot(n, dir), 1e-4f) << "the normal faces the ray, case " << i;
            ++hits;
        } else {
            EXPECT_GT(BulletSegmentDistance(origin, origin + dir * maxT, s), -1e-3f)
                << "case " << i << ": the ray enters the " << Name(s) << " but was missed";
            ++misses;
        }
    }
    EXPECT_GT(hits, 500);
    EXPECT_GT(misses, 1000);
}

}  // namespace
