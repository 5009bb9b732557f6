/*
 * Answers questions about the collision world: the nearest ray hit, the triangles of static
 * solids, the outer bound and the overlaps of a capsule. Rays and capsules first narrow the bodies
 * by bounding box and then run the exact shape test, while the other two walk the full body list.
 * The shapes they read are the ones stored in the bodies, not live transforms. Scratch lists and
 * the cached bound are written even from const methods, so a new call replaces earlier results.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/geometry.h"
#include "engine/physics/physics_internal.h"

namespace eng {

using namespace physics_detail;

// ---- queries ----------------------------------------------------------------------------------

namespace {
// Bullet hands over bodies in no promised order of distance, so the nearest hit so far is kept
// here and written straight into the caller's RaycastHit.
struct RayCollector : btBroadphaseRayCallback {
    Vec3 origin, dir;
    float best;
    uint32_t mask;
    bool triggers;
    RaycastHit* hit;
    bool found = false;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* b = static_cast<Body*>(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!b->col || b->col->ignoreRaycast || !(b->obj->layer() & mask)) return true;
        if (!triggers && b->col->isTrigger) return true;
        float t;
        Vec3 n;
        // The current best is also the range limit of the shape test. With a limit of 10 and hits
        // at 7, 4 and 9, 7 is stored, 4 replaces it and 9 loses; on a tie the earlier hit stays.
        if (geom::RayShape(origin, dir, best, b->ws, t, n) && (!found || t < best)) {
            found = true;
            best = t;
            m_lambda_max = t;
            hit->collider = b->col;
            hit->gameObject = b->obj;
            hit->distance = t;
            hit->point = origin + dir * t;
            hit->normal = n;
        }
        return true;
    }
};
}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                           uint32_t layerMask, QueryTriggers triggers) const {
    hit = RaycastHit{};
    const float len = glm::length(direction);
    // The comparisons are negated so that NaN fails them too; an infinite range would give the ray
    // no usable end point.
    if (!(len > 1e-9f) || !(maxDistance > 0.f) || !std::isfinite(maxDistance) || !std::isfinite(len))
        return false;
    RayCollector cb;
    cb.origin = origin;
    cb.dir = direction / len;
    cb.best = maxDistance;
    cb.mask = layerMask;
    cb.triggers = triggers == QueryTriggers::Collide;
    cb.hit = &hit;
    const btVector3 d = Bt(cb.dir);
    // Slab tests multiply by the inverse direction, so a zero component gets a huge value instead
    // of a division by zero. Direction (0, 0, -2) becomes (0, 0, -1), with z inverse -1 and signs
    // 0, 0, 1.
    for (int i = 0; i < 3; ++i)
        cb.m_rayDirectionInverse[i] = d[i] == 0.f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / d[i];
    cb.m_signs[0] = cb.m_rayDirectionInverse[0] < 0.0;
    cb.m_signs[1] = cb.m_rayDirectionInverse[1] < 0.0;
    cb.m_signs[2] = cb.m_rayDirectionInverse[2] < 0.0;
    cb.m_lambda_max = maxDistance;
    impl_->broadphase.rayTest(Bt(origin), Bt(origin + cb.dir * maxDistance), cb);
    if (!cb.found) hit = RaycastHit{};
    return cb.found;
}

std::vector<Triangle> PhysicsWorld::StaticGeometry(uint32_t layerMask) const {
    std::vector<Triangle> out;
    for (const Body* b : impl_->bodies) {
        if (b->moving || b->col->isTrigger || !b->col->navigationStatic || !(b->obj->layer() & layerMask))
            continue;
        if (b->ws.kind == WorldShape::kBox) {
            BoxTriangles(b->ws, out);
        } else {
            WorldShape box;
            box.kind = WorldShape::kBox;
            // Centre and half size rebuild the bounding box: corners (1, 0, 1) and (2, 2, 2) give
            // centre (1.5, 1, 1.5) and half (0.5, 1, 0.5).
            box.center = 0.5f * (b->ws.aabbMin + b->ws.aabbMax);
            box.half = 0.5f * (b->ws.aabbMax - b->ws.aabbMin);
            BoxTriangles(box, out);
        }
    }
    return out;
}

bool PhysicsWorld::bounds(Vec3& min, Vec3& max) const {
    const Impl& im = *impl_;
    if (im.boundsSet) {
        min = im.boundsMin;
        max = im.boundsMax;
        return true;
    }
    // Recomputed only after a collider joined, left or was resynced. If no static solid exists the
    // valid flag stays false, and min and max are left untouched.
    if (im.staticBoundsDirty) {
        im.staticBoundsDirty = false;
        im.staticBoundsValid = false;
        for (const Body* b : im.bodies) {
            if (b->moving || b->col->isTrigger) continue;
            if (!im.staticBoundsValid) {
                im.staticMin = b->ws.aabbMin;
                im.staticMax = b->ws.aabbMax;
                im.staticBoundsValid = true;
            } else {
                im.staticMin = glm::min(im.staticMin, b->ws.aabbMin);
                im.staticMax = glm::max(im.staticMax, b->ws.aabbMax);
            }
        }
    }
    if (!im.staticBoundsValid) return false;
    min = im.staticMin - Vec3(1.f);
    max = im.staticMax + Vec3(1.f);
    return true;
}

// The pushes stay valid only until the next call, so a callback given to ForEachPenetration must
// not start another one.
size_t PhysicsWorld::CollectPenetrations(const Collider& self, const Vec3& a, const Vec3& b,
                                         float radius) const {
    Impl& im = *impl_;
    pushes_.clear();
    WorldShape cap;
    cap.kind = WorldShape::kRound;
    cap.a = a;
    cap.b = b;
    cap.radius = radius;
    cap.aabbMin = glm::min(a, b) - Vec3(radius);
    cap.aabbMax = glm::max(a, b) + Vec3(radius);
    im.candidates.clear();
    Query(im, cap.aabbMin, cap.aabbMax, im.candidates);
    const GameObject* root = &self.gameObject();
    for (Body* o : im.candidates) {
        if (o->col == &self || o->col->isTrigger || IsWithin(o->obj, root)) continue;
        const geom::Separation s = geom::Separate(cap, o->ws);
        // Separation is negative when shapes overlap: -0.03 becomes a depth of 0.03, and exact
        // touching gives no push.
        if (s.distance < 0.f) pushes_.push_back({s.normal, -s.distance});
    }
    return pushes_.size();
}

}  // namespace eng
