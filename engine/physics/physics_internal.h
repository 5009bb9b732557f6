#pragma once
// The physics world's inner state and the broadphase machinery its three parts share: bodies
// (physics_world.cpp: joining, leaving and following the colliders), contacts
// (physics_contacts.cpp: the fixed step's pairs and events) and queries (physics_queries.cpp:
// rays, overlaps, static geometry). Internal to engine/physics; inline, since the fixed step
// calls these once per moving body.

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace eng::physics_detail {

struct Contact {
    Body* other;
    uint64_t stamp;  // last step that confirmed the pair
    bool trigger;
};

// Bullet's collision object is the body's base, so a broadphase proxy leads straight to it.
struct Body : btCollisionObject {
    Collider* col = nullptr;  // null while the body is free
    GameObject* obj = nullptr;
    btCollisionObject& bt = *this;
    std::unique_ptr<btCollisionShape> shape;
    WorldShape ws;
    uint32_t serial = 0;      // changes whenever the body is taken or freed
    bool moving = false;      // has moved since it was registered (or always, for controllers)
    uint64_t activeStep = 0;  // the step whose active list holds it
    size_t activeIndex = 0;
    uint64_t pendingStep = 0;  // the step whose pending list holds it
    size_t index = 0;          // in Impl::bodies
    Body* nextOnObject = nullptr;
    std::vector<Contact> contacts;
    // Moving bodies only: their leaf in Impl::movingTree, and the static bodies near them.
    btDbvtNode* movingLeaf = nullptr;
    size_t moverIndex = 0;  // in Impl::movers
    struct Near {
        Body* body;
        Vec3 min, max;
    };
    std::vector<Near> nearStatic;  // static bodies meeting [cacheMin, cacheMax]
    Vec3 cacheMin{0.f}, cacheMax{0.f};
    uint64_t cacheEpoch = 0;  // Impl::staticEpoch when nearStatic was gathered
    // Bodies some pair partner might want to hear (see Interesting): their leaf in
    // Impl::interestTree and their place in Impl::interest.
    btDbvtNode* interestLeaf = nullptr;
    size_t interestIndex = 0;
};

struct Ref {
    Body* b;
    uint32_t serial;
    bool valid() const { return b->col && b->serial == serial; }
};

struct Event {
    enum Kind : uint8_t { kEnter, kExit, kCollide };
    Kind kind;
    Ref a, b;
    Vec3 point, normal;  // normal from b towards a
};

// The first body of each object that has any: an open-addressed table (linear probing, deletion by
// backward shift), looked up once per moved object per step.
class ObjectMap {
public:
    Body* Find(const GameObject* o) const {
        if (slots_.empty()) return nullptr;
        for (size_t i = Home(o);; i = (i + 1) & mask_) {
            if (slots_[i].key == o) return slots_[i].body;
            if (!slots_[i].key) return nullptr;
        }
    }
    // The slot for `o`, made (holding null) when missing.
    Body*& Slot(const GameObject* o) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        size_t i = Home(o);
        for (; slots_[i].key && slots_[i].key != o; i = (i + 1) & mask_) {
        }
        if (!slots_[i].key) {
            slots_[i].key = o;
            slots_[i].body = nullptr;
            ++count_;
        }
        return slots_[i].body;
    }
    void Erase(const GameObject* o) {
        if (slots_.empty()) return;
        size_t i = Home(o);
        for (; slots_[i].key != o; i = (i + 1) & mask_)
            if (!slots_[i].key) return;
        // Shift later entries of the run back so every entry stays reachable from its home.
        for (size_t j = (i + 1) & mask_; slots_[j].key; j = (j + 1) & mask_) {
            const size_t h = Home(slots_[j].key);
            if (((j - h) & mask_) >= ((j - i) & mask_)) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i] = {};
        --count_;
    }

private:
    struct Entry {
        const GameObject* key = nullptr;
        Body* body = nullptr;
    };
    size_t Home(const GameObject* o) const {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(o) >> 4) * 0x9E3779B97F4A7C15ull >> 20) &
               mask_;
    }
    void Grow() {
        std::vector<Entry> old = std::move(slots_);
        slots_.assign(std::max<size_t>(64, old.size() * 2), Entry{});
        mask_ = slots_.size() - 1;
        count_ = 0;
        for (const Entry& e : old)
            if (e.key) Slot(e.key) = e.body;
    }
    std::vector<Entry> slots_;
    size_t mask_ = 0;
    size_t count_ = 0;
};

// Bullet's default pools (4,096 contact manifolds and as many collision algorithms, 4.4 MB,
// every page written when they are set up) serve its narrowphase, which this world does not
// run: a few of each are kept, and Bullet allocates past them should it ever need more.
inline btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 16;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 16;
    return info;
}

struct Impl {
    btDefaultCollisionConfiguration config{SmallPools()};
    btCollisionDispatcher dispatcher{&config};
    btNullPairCache pairs;  // contacts are found by our own queries, not Bullet's pair cache
    btDbvtBroadphase broadphase{&pairs};
    btCollisionWorld cw{&dispatcher, &broadphase, &config};

    std::vector<std::unique_ptr<Body>> pool;
    std::vector<Body*> freeList;
    std::vector<Body*> bodies;
    ObjectMap byObject;
    std::vector<Ref> active, pending;
    std::vector<Body*> candidates;
    std::vector<const btDbvtNode*> stack;
    std::vector<Event> events;
    uint64_t step = 0;
    uint64_t groundEpoch = 1;
    uint64_t staticGeometryEpoch = 1;
    // Moving bodies look for each other in their own small tree, brought up to date from `movers`
    // only when a query needs it (few bodies search it: see FixedStep), and for static
    // bodies in a list cached per body, kept while the body stays within its cached box and no
    // static body arrives or changes shape (which bumps staticEpoch).
    btDbvt movingTree;
    // The same moving bodies as a flat list: a few of them are found faster by a scan.
    struct MoverBox {
        Vec3 min, max;
        Body* body;
        btDbvtNode* leaf;
    };
    std::vector<MoverBox> movers;
    bool movingTreeStale = false;  // some mover's box may lie outside its leaf in movingTree
    static constexpr size_t kScanMovers = 48;
    uint64_t staticEpoch = 1;
    std::vector<Body*> gathered;
    // Broadphase leaves added since the tree was last rebuilt, less those removed since: the net
    // growth. A body that leaves and comes back (a trigger a script switches off and on again)
    // nets nothing, so switching triggers never rebuilds a large tree from scratch.
    int insertsSinceRebuild = 0;
    // The interesting bodies (triggers, and solids whose object hears collisions), static and
    // moving, as a tree and a flat list: the only partners a body that hears no collisions and is
    // no trigger can have a heard pair with.
    btDbvt interestTree;
    std::vector<Body*> interest;
    static constexpr size_t kScanInterest = 48;
    int interestInserts = 0;  // net leaves added to interestTree since it was last rebuilt
    uint64_t hooksEpoch = 0;  // World::hooksEpoch when the interest set was last checked

    bool boundsSet = false;
    Vec3 boundsMin{0.f}, boundsMax{0.f};
    mutable bool staticBoundsDirty = true;
    mutable bool staticBoundsValid = false;
    mutable Vec3 staticMin{0.f}, staticMax{0.f};

    Impl() {
        broadphase.m_deferedcollide = true;
        stack.reserve(128);
    }
};

inline btVector3 Bt(const Vec3& v) {
    return {v.x, v.y, v.z};
}

// Calls `leaf(data)` for every leaf of `tree` whose (fattened) volume meets [min, max]. Walks the
// tree with the world's own stack, so a query allocates nothing.
template <class Leaf>
void WalkTree(Impl& im, const btDbvt& tree, const Vec3& min, const Vec3& max, Leaf&& leaf) {
    if (!tree.m_root) return;
    const btDbvtVolume box = btDbvtVolume::FromMM(Bt(min), Bt(max));
    auto& stack = im.stack;
    stack.clear();
    stack.push_back(tree.m_root);
    while (!stack.empty()) {
        const btDbvtNode* n = stack.back();
        stack.pop_back();
        if (!Intersect(n->volume, box)) continue;
        if (n->isinternal()) {
            stack.push_back(n->childs[0]);
            stack.push_back(n->childs[1]);
            continue;
        }
        leaf(n->data);
    }
}

// Bodies whose bounds meet [min, max], from the broadphase trees, into `out`.
inline void Query(Impl& im, const Vec3& min, const Vec3& max, std::vector<Body*>& out) {
    for (const btDbvt& tree : im.broadphase.m_sets) {
        WalkTree(im, tree, min, max, [&](void* data) {
            // The proxy holds the body's exact bounds (the tree's are fattened).
            const auto* proxy = static_cast<const btBroadphaseProxy*>(data);
            const btVector3& lo = proxy->m_aabbMin;
            const btVector3& hi = proxy->m_aabbMax;
            if (lo.x() <= max.x && hi.x() >= min.x && lo.y() <= max.y && hi.y() >= min.y && lo.z() <= max.z &&
                hi.z() >= min.z) {
                auto* b = static_cast<Body*>(static_cast<btCollisionObject*>(proxy->m_clientObject));
                if (b->col) out.push_back(b);
            }
        });
    }
}

// Metres a moving body's tree leaves are grown by when it leaves them, so a walking body (a few
// cm a step) is reinserted only every several steps. Queries test exact bounds after the tree.
inline constexpr btScalar kMoveMargin = 0.4f;

inline void QueryMoving(Impl& im, const Vec3& min, const Vec3& max, std::vector<Body*>& out) {
    if (im.movers.size() <= Impl::kScanMovers) {
        for (const auto& m : im.movers)
            if (m.min.x <= max.x && m.max.x >= min.x && m.min.y <= max.y && m.max.y >= min.y &&
                m.min.z <= max.z && m.max.z >= min.z)
                out.push_back(m.body);
        return;
    }
    if (im.movingTreeStale) {
        for (const auto& m : im.movers) {
            btDbvtVolume v = btDbvtVolume::FromMM(Bt(m.min), Bt(m.max));
            im.movingTree.update(m.leaf, v, kMoveMargin);
        }
        im.movingTreeStale = false;
    }
    WalkTree(im, im.movingTree, min, max, [&](void* data) {
        auto* b = static_cast<Body*>(data);
        const WorldShape& w = b->ws;
        if (b->col && w.aabbMin.x <= max.x && w.aabbMax.x >= min.x && w.aabbMin.y <= max.y &&
            w.aabbMax.y >= min.y && w.aabbMin.z <= max.z && w.aabbMax.z >= min.z)
            out.push_back(b);
    });
}

// A moving body's new bounds into the broadphase. Its proxy keeps the exact bounds; the tree
// leaf is only reinserted once the body leaves it.
inline void MoveProxy(Impl& im, Body& b) {
    auto* proxy = static_cast<btDbvtProxy*>(b.bt.getBroadphaseHandle());
    const btVector3 lo = Bt(b.ws.aabbMin), hi = Bt(b.ws.aabbMax);
    if (proxy->stage == btDbvtBroadphase::STAGECOUNT) {  // in Bullet's fixed set: let it move it
        im.broadphase.setAabb(proxy, lo, hi, &im.dispatcher);
        return;
    }
    btDbvtVolume v = btDbvtVolume::FromMM(lo, hi);
    im.broadphase.m_sets[0].update(proxy->leaf, v, btVector3(0, 0, 0), kMoveMargin);
    proxy->m_aabbMin = lo;
    proxy->m_aabbMax = hi;
}

inline constexpr float kNearMargin = 0.5f;  // metres around a moving body whose static neighbours are cached

inline void MakeMoving(Impl& im, Body& b) {
    b.moving = true;
    if (b.movingLeaf) return;
    b.movingLeaf = im.movingTree.insert(btDbvtVolume::FromMM(Bt(b.ws.aabbMin), Bt(b.ws.aabbMax)), &b);
    b.moverIndex = im.movers.size();
    im.movers.push_back({b.ws.aabbMin, b.ws.aabbMax, &b, b.movingLeaf});
}

// Moving body `b` has new bounds.
inline void MoverMoved(Impl& im, Body& b) {
    im.movingTreeStale = true;
    im.movers[b.moverIndex].min = b.ws.aabbMin;
    im.movers[b.moverIndex].max = b.ws.aabbMax;
}

// A body worth finding for a partner that is no trigger and hears no collisions.
inline bool Interesting(const Body& b) {
    return b.col->isTrigger || (b.obj->componentHooks() & kHookCollision);
}

// Whether pair (a, b) is heard by anyone: a trigger pair by a trigger hook on either object, a
// solid pair by a collision hook on either.
inline bool Heard(const Body& a, const Body& b) {
    const uint32_t h = a.obj->componentHooks() | b.obj->componentHooks();
    return (a.col->isTrigger || b.col->isTrigger) ? (h & kHookTrigger) != 0 : (h & kHookCollision) != 0;
}

inline void SetInterest(Impl& im, Body& b, bool want) {
    if (want == (b.interestLeaf != nullptr)) return;
    if (want) {
        b.interestLeaf = im.interestTree.insert(btDbvtVolume::FromMM(Bt(b.ws.aabbMin), Bt(b.ws.aabbMax)), &b);
        ++im.interestInserts;
        b.interestIndex = im.interest.size();
        im.interest.push_back(&b);
    } else {
        im.interestTree.remove(b.interestLeaf);
        if (im.interestInserts > 0) --im.interestInserts;
        b.interestLeaf = nullptr;
        im.interest[b.interestIndex] = im.interest.back();
        im.interest[b.interestIndex]->interestIndex = b.interestIndex;
        im.interest.pop_back();
    }
}

inline void InterestMoved(Impl& im, Body& b, bool useMargin) {
    if (!b.interestLeaf) return;
    btDbvtVolume v = btDbvtVolume::FromMM(Bt(b.ws.aabbMin), Bt(b.ws.aabbMax));
    if (useMargin)
        im.interestTree.update(b.interestLeaf, v, kMoveMargin);
    else
        im.interestTree.update(b.interestLeaf, v);
}

inline void QueryInterest(Impl& im, const Vec3& min, const Vec3& max, std::vector<Body*>& out) {
    auto meets = [&](const Body* b) {
        const WorldShape& w = b->ws;
        return w.aabbMin.x <= max.x && w.aabbMax.x >= min.x && w.aabbMin.y <= max.y && w.aabbMax.y >= min.y &&
               w.aabbMin.z <= max.z && w.aabbMax.z >= min.z;
    };
    if (im.interest.size() <= Impl::kScanInterest) {
        for (Body* b : im.interest)
            if (meets(b)) out.push_back(b);
        return;
    }
    WalkTree(im, im.interestTree, min, max, [&](void* data) {
        auto* b = static_cast<Body*>(data);
        if (b->col && meets(b)) out.push_back(b);
    });
}

inline bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A pose that is not a number (a broken animation, a division by zero upstream) must not reach
// the broadphase tree: the body keeps its last good shape, or parks far away if it has none.
inline void TakeShape(Body& b, const WorldShape& s, bool fresh) {
    if (Finite(s.aabbMin) && Finite(s.aabbMax)) {
        b.ws = s;
        return;
    }
    if (!fresh) return;
    b.ws = WorldShape{};
    b.ws.kind = WorldShape::kRound;
    b.ws.a = b.ws.b = b.ws.center = b.ws.aabbMin = b.ws.aabbMax = Vec3(1e9f);
}

inline Contact* FindContact(Body* a, Body* b) {
    for (auto& c : a->contacts)
        if (c.other == b) return &c;
    return nullptr;
}

inline void EraseContact(Body* a, Body* b) {
    auto& v = a->contacts;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].other == b) {
            v[i] = v.back();
            v.pop_back();
            return;
        }
}

inline void UpdateBroadphase(Impl& im, Body& b) {
    btTransform tr;
    tr.setIdentity();
    tr.setOrigin(Bt(b.ws.kind == WorldShape::kBox ? b.ws.center : 0.5f * (b.ws.a + b.ws.b)));
    if (b.ws.kind == WorldShape::kBox) {
        const Vec3* ax = b.ws.axis;
        tr.setBasis(
            btMatrix3x3(ax[0].x, ax[1].x, ax[2].x, ax[0].y, ax[1].y, ax[2].y, ax[0].z, ax[1].z, ax[2].z));
    } else {
        const Vec3 d = b.ws.b - b.ws.a;
        const float len = glm::length(d);
        if (len > 1e-6f) {
            const Quat q = glm::rotation(kUp, d / len);
            tr.setRotation(btQuaternion(q.x, q.y, q.z, q.w));
        }
    }
    b.bt.setWorldTransform(tr);
    if (b.bt.getBroadphaseHandle())
        im.broadphase.setAabb(b.bt.getBroadphaseHandle(), Bt(b.ws.aabbMin), Bt(b.ws.aabbMax), &im.dispatcher);
}

inline std::unique_ptr<btCollisionShape> MakeShape(const WorldShape& s) {
    if (s.kind == WorldShape::kBox) return std::make_unique<btBoxShape>(Bt(s.half));
    const float len = glm::length(s.b - s.a);
    if (len < 1e-6f) return std::make_unique<btSphereShape>(s.radius);
    return std::make_unique<btCapsuleShape>(s.radius, len);
}

inline bool IsWithin(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

inline void BoxTriangles(const WorldShape& s, std::vector<Triangle>& out) {
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        const Vec3 u = s.axis[j] * s.half[j], v = s.axis[k] * s.half[k];
        for (float sign : {1.f, -1.f}) {
            const Vec3 fc = s.center + s.axis[i] * (s.half[i] * sign);
            const Vec3 p0 = fc - u - v, p1 = fc + u - v, p2 = fc + u + v, p3 = fc - u + v;
            if (sign > 0) {
                out.push_back({p0, p1, p2});
                out.push_back({p0, p2, p3});
            } else {
                out.push_back({p0, p2, p1});
                out.push_back({p0, p3, p2});
            }
        }
    }
}

}  // namespace eng::physics_detail
