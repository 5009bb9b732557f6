// The physics world's own shape tests against Bullet's narrowphase for the same questions: the
// contact between a thief's capsule and a wall or piece of furniture (the per-step question), and
// a ray's entry into a box (the look-at and sight rays). The same random poses for both.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <random>
#include <vector>

#include "engine/physics/geometry.h"

namespace {

using eng::Vec3;
using eng::WorldShape;

// One random question in both forms: WorldShape for the engine's own tests, btTransform for
// Bullet. MakePairs derives the Bullet poses from the WorldShape fields, so a change to one form
// has to be carried into the other or the two sides stop measuring the same geometry.
struct Pair {
    WorldShape capsule, box;
    btTransform capsulePose, boxPose;
    Vec3 origin, dir;
};

std::vector<Pair> MakePairs() {
    // The fixed seed gives each benchmark the same pairs, although each calls MakePairs for
    // itself.
    std::mt19937 rng(3);
    auto u = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    // The count is a power of two so that the loops can wrap their index with & 255; change both
    // together.
    std::vector<Pair> out(256);
    for (Pair& p : out) {
        p.box.kind = WorldShape::kBox;
        p.box.center = {u(-1, 1), u(0, 1), u(-1, 1)};
        p.box.half = {u(0.05f, 2.f), u(0.3f, 1.5f), u(0.05f, 2.f)};
        const float yaw = u(0, 6.28f);
        // A turn about the vertical: yaw 0 gives axis[0] = (1,0,0) and axis[2] = (0,0,1), a
        // quarter turn gives (0,0,-1) and (1,0,0). axis[1] keeps its default.
        p.box.axis[0] = {std::cos(yaw), 0, -std::sin(yaw)};
        p.box.axis[2] = {std::sin(yaw), 0, std::cos(yaw)};
        p.capsule.kind = WorldShape::kRound;
        p.capsule.radius = 0.35f;
        // The lower end sits one radius up, so the capsule touches y = 0; with b at 1.45 its top
        // is at 1.8.
        p.capsule.a = {u(-2.5f, 2.5f), 0.35f, u(-2.5f, 2.5f)};
        p.capsule.b = p.capsule.a + Vec3(0, 1.1f, 0);
        const Vec3* ax = p.box.axis;
        // btMatrix3x3 takes its values row by row, so the box axes go in as columns.
        p.boxPose = btTransform(
            btMatrix3x3(ax[0].x, ax[1].x, ax[2].x, ax[0].y, ax[1].y, ax[2].y, ax[0].z, ax[1].z, ax[2].z),
            btVector3(p.box.center.x, p.box.center.y, p.box.center.z));
        // Bullet's capsule is centred on its own origin and runs along Y, so its pose is the
        // segment's midpoint without rotation.
        const Vec3 mid = 0.5f * (p.capsule.a + p.capsule.b);
        p.capsulePose = btTransform(btQuaternion::getIdentity(), btVector3(mid.x, mid.y, mid.z));
        p.origin = {u(-6, 6), u(0.2f, 2), u(-6, 6)};
        // Aimed up to 1 off the box centre on each axis, so a ray can miss a thin box. The unit
        // length makes the 20 used by the ray tests a distance.
        p.dir = glm::normalize(p.box.center + Vec3(u(-1, 1), u(-1, 1), u(-1, 1)) - p.origin);
    }
    return out;
}

void BM_CapsuleBoxOurs(benchmark::State& state) {
    const auto pairs = MakePairs();
    size_t i = 0;
    for (auto _ : state) {
        const Pair& p = pairs[i++ & 255];
        benchmark::DoNotOptimize(eng::geom::Separate(p.capsule, p.box));
    }
}
BENCHMARK(BM_CapsuleBoxOurs);

void BM_CapsuleBoxBulletGjkEpa(benchmark::State& state) {
    const auto pairs = MakePairs();
    // Bullet's height is the distance between the two sphere centres, hence 1.1 and not the full
    // 1.8. Both numbers must match MakePairs.
    btCapsuleShape capsule(0.35f, 1.1f);
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    for (const Pair& p : pairs) {
        boxes.push_back(std::make_unique<btBoxShape>(btVector3(p.box.half.x, p.box.half.y, p.box.half.z)));
        // Without a margin the box keeps sharp edges, like the engine's own.
        boxes.back()->setMargin(0.f);
    }
    // The solvers are shared by all iterations; the detector is tied to one box, so building it is
    // part of the timed work.
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    size_t i = 0;
    for (auto _ : state) {
        const size_t k = i++ & 255;
        btGjkPairDetector gjk(&capsule, boxes[k].get(), &simplex, &epa);
        btGjkPairDetector::ClosestPointInput in;
        in.m_transformA = pairs[k].capsulePose;
        in.m_transformB = pairs[k].boxPose;
        // A collector accepts a point only if it is closer than the one it holds, so a reused one
        // could keep an earlier pair's distance.
        btPointCollector out;
        gjk.getClosestPoints(in, out, nullptr);
        benchmark::DoNotOptimize(out.m_distance);
    }
}
BENCHMARK(BM_CapsuleBoxBulletGjkEpa);

void BM_RayBoxOurs(benchmark::State& state) {
    const auto pairs = MakePairs();
    size_t i = 0;
    for (auto _ : state) {
        const Pair& p = pairs[i++ & 255];
        float t;
        Vec3 n;
        benchmark::DoNotOptimize(eng::geom::RayShape(p.origin, p.dir, 20.f, p.box, t, n));
    }
}
BENCHMARK(BM_RayBoxOurs);

void BM_RayBoxBulletRayTestSingle(benchmark::State& state) {
    const auto pairs = MakePairs();
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    std::vector<std::unique_ptr<btCollisionObject>> objs;
    for (const Pair& p : pairs) {
        boxes.push_back(std::make_unique<btBoxShape>(btVector3(p.box.half.x, p.box.half.y, p.box.half.z)));
        boxes.back()->setMargin(0.f);
        // The object holds a plain pointer to its shape. boxes is declared before objs and so
        // outlives it.
        objs.push_back(std::make_unique<btCollisionObject>());
        objs.back()->setCollisionShape(boxes.back().get());
        objs.back()->setWorldTransform(p.boxPose);
    }
    size_t i = 0;
    for (auto _ : state) {
        const size_t k = i++ & 255;
        const Pair& p = pairs[k];
        const btVector3 from(p.origin.x, p.origin.y, p.origin.z);
        // Bullet takes a segment's two ends, not a direction and length; a fraction of 0.25 here
        // means a hit 5 units along.
        const Vec3 e = p.origin + p.dir * 20.f;
        const btVector3 to(e.x, e.y, e.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        // This static call tests a single object, so no broadphase is timed.
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), objs[k].get(),
                                        boxes[k].get(), p.boxPose, cb);
        benchmark::DoNotOptimize(cb.m_closestHitFraction);
    }
}
BENCHMARK(BM_RayBoxBulletRayTestSingle);

}  // namespace
