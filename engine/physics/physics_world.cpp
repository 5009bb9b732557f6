#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <btBulletCollisionCommon.h>

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/geometry.h"

namespace eng {

namespace physics_detail {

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
namespace {
btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 16;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 16;
    return info;
}
}  // namespace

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
    int insertsSinceRebuild = 0;  // broadphase leaves added since the tree was last rebuilt
    // The interesting bodies (triggers, and solids whose object hears collisions), static and
    // moving, as a tree and a flat list: the only partners a body that hears no collisions and is
    // no trigger can have a heard pair with.
    btDbvt interestTree;
    std::vector<Body*> interest;
    static constexpr size_t kScanInterest = 48;
    int interestInserts = 0;  // leaves added to interestTree since it was last rebuilt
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

namespace {

btVector3 Bt(const Vec3& v) {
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
void Query(Impl& im, const Vec3& min, const Vec3& max, std::vector<Body*>& out) {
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
constexpr btScalar kMoveMargin = 0.4f;

void QueryMoving(Impl& im, const Vec3& min, const Vec3& max, std::vector<Body*>& out) {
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
void MoveProxy(Impl& im, Body& b) {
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

constexpr float kNearMargin = 0.5f;  // metres around a moving body whose static neighbours are cached

void MakeMoving(Impl& im, Body& b) {
    b.moving = true;
    if (b.movingLeaf) return;
    b.movingLeaf = im.movingTree.insert(btDbvtVolume::FromMM(Bt(b.ws.aabbMin), Bt(b.ws.aabbMax)), &b);
    b.moverIndex = im.movers.size();
    im.movers.push_back({b.ws.aabbMin, b.ws.aabbMax, &b, b.movingLeaf});
}

// Moving body `b` has new bounds.
void MoverMoved(Impl& im, Body& b) {
    im.movingTreeStale = true;
    im.movers[b.moverIndex].min = b.ws.aabbMin;
    im.movers[b.moverIndex].max = b.ws.aabbMax;
}

// A body worth finding for a partner that is no trigger and hears no collisions.
bool Interesting(const Body& b) {
    return b.col->isTrigger || (b.obj->componentHooks() & kHookCollision);
}

// Whether pair (a, b) is heard by anyone: a trigger pair by a trigger hook on either object, a
// solid pair by a collision hook on either.
bool Heard(const Body& a, const Body& b) {
    const uint32_t h = a.obj->componentHooks() | b.obj->componentHooks();
    return (a.col->isTrigger || b.col->isTrigger) ? (h & kHookTrigger) != 0 : (h & kHookCollision) != 0;
}

void SetInterest(Impl& im, Body& b, bool want) {
    if (want == (b.interestLeaf != nullptr)) return;
    if (want) {
        b.interestLeaf = im.interestTree.insert(btDbvtVolume::FromMM(Bt(b.ws.aabbMin), Bt(b.ws.aabbMax)), &b);
        ++im.interestInserts;
        b.interestIndex = im.interest.size();
        im.interest.push_back(&b);
    } else {
        im.interestTree.remove(b.interestLeaf);
        b.interestLeaf = nullptr;
        im.interest[b.interestIndex] = im.interest.back();
        im.interest[b.interestIndex]->interestIndex = b.interestIndex;
        im.interest.pop_back();
    }
}

void InterestMoved(Impl& im, Body& b, bool useMargin) {
    if (!b.interestLeaf) return;
    btDbvtVolume v = btDbvtVolume::FromMM(Bt(b.ws.aabbMin), Bt(b.ws.aabbMax));
    if (useMargin)
        im.interestTree.update(b.interestLeaf, v, kMoveMargin);
    else
        im.interestTree.update(b.interestLeaf, v);
}

void QueryInterest(Impl& im, const Vec3& min, const Vec3& max, std::vector<Body*>& out) {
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

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A pose that is not a number (a broken animation, a division by zero upstream) must not reach
// the broadphase tree: the body keeps its last good shape, or parks far away if it has none.
void TakeShape(Body& b, const WorldShape& s, bool fresh) {
    if (Finite(s.aabbMin) && Finite(s.aabbMax)) {
        b.ws = s;
        return;
    }
    if (!fresh) return;
    b.ws = WorldShape{};
    b.ws.kind = WorldShape::kRound;
    b.ws.a = b.ws.b = b.ws.center = b.ws.aabbMin = b.ws.aabbMax = Vec3(1e9f);
}

Contact* FindContact(Body* a, Body* b) {
    for (auto& c : a->contacts)
        if (c.other == b) return &c;
    return nullptr;
}

void EraseContact(Body* a, Body* b) {
    auto& v = a->contacts;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].other == b) {
            v[i] = v.back();
            v.pop_back();
            return;
        }
}

void UpdateBroadphase(Impl& im, Body& b) {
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

std::unique_ptr<btCollisionShape> MakeShape(const WorldShape& s) {
    if (s.kind == WorldShape::kBox) return std::make_unique<btBoxShape>(Bt(s.half));
    const float len = glm::length(s.b - s.a);
    if (len < 1e-6f) return std::make_unique<btSphereShape>(s.radius);
    return std::make_unique<btCapsuleShape>(s.radius, len);
}

bool IsWithin(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

void BoxTriangles(const WorldShape& s, std::vector<Triangle>& out) {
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

}  // namespace
}  // namespace physics_detail

using namespace physics_detail;

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
    pushes_.reserve(16);
    impl_->candidates.reserve(64);
    impl_->events.reserve(64);
    world_.services().Set<PhysicsWorld>(this);
    world_.AddSystem(*this, SystemOrder::Physics);
    // Colliders enabled before the physics world existed join now.
    for (const auto& o : world_.objects())
        for (const auto& comp : o->components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->isActiveAndEnabled() && !c->body_) {
                c->physics_ = this;
                Register(*c);
            }
}

PhysicsWorld::~PhysicsWorld() {
    world_.RemoveSystem(*this);
    if (world_.services().Get<PhysicsWorld>() == this) world_.services().Set<PhysicsWorld>(nullptr);
    // Colliders that outlive the physics world drop their link to it.
    for (Body* b : impl_->bodies) {
        b->col->body_ = nullptr;
        b->col->physics_ = nullptr;
        b->obj->WatchTransform(false);
        impl_->cw.removeCollisionObject(&b->bt);
    }
    world_.ClearMovedObjects();
}

size_t PhysicsWorld::colliderCount() const {
    return impl_->bodies.size();
}
uint64_t PhysicsWorld::stepCount() const {
    return impl_->step;
}
uint64_t PhysicsWorld::groundEpoch() const {
    return impl_->groundEpoch;
}
uint64_t PhysicsWorld::staticGeometryEpoch() const {
    return impl_->staticGeometryEpoch;
}

void PhysicsWorld::Register(Collider& c) {
    if (c.body_) return;
    Impl& im = *impl_;
    Body* b;
    if (!im.freeList.empty()) {
        b = im.freeList.back();
        im.freeList.pop_back();
    } else {
        im.pool.push_back(std::make_unique<Body>());
        b = im.pool.back().get();
    }
    b->col = &c;
    b->obj = &c.gameObject();
    ++b->serial;
    b->moving = false;
    b->movingLeaf = nullptr;
    b->nearStatic.clear();
    b->cacheEpoch = 0;
    TakeShape(*b, c.ComputeWorldShape(), true);  // reads the pose, so later changes are reported
    c.NoteShapeRead();
    b->shape = MakeShape(b->ws);
    b->bt.setCollisionShape(b->shape.get());
    b->bt.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    UpdateBroadphase(im, *b);
    im.cw.addCollisionObject(&b->bt);
    ++im.insertsSinceRebuild;
    UpdateBroadphase(im, *b);
    if (c.alwaysMoving() || c.moved_)
        MakeMoving(im, *b);
    else
        ++im.staticEpoch;
    if (!b->moving && !c.isTrigger) ++im.staticGeometryEpoch;
    b->interestLeaf = nullptr;
    SetInterest(im, *b, Interesting(*b));
    Body*& first = im.byObject.Slot(b->obj);
    b->nextOnObject = first;
    first = b;
    b->obj->WatchTransform(true);
    b->index = im.bodies.size();
    im.bodies.push_back(b);
    b->pendingStep = im.step + 1;
    im.pending.push_back({b, b->serial});
    im.staticBoundsDirty = true;
    ++im.groundEpoch;
    c.body_ = b;
}

void PhysicsWorld::Unregister(Collider& c) {
    Body* b = c.body_;
    if (!b) return;
    Impl& im = *impl_;
    if (!b->moving && !c.isTrigger) ++im.staticGeometryEpoch;
    for (const Contact& ct : b->contacts) EraseContact(ct.other, b);
    b->contacts.clear();
    im.cw.removeCollisionObject(&b->bt);
    if (b->movingLeaf) {
        im.movingTree.remove(b->movingLeaf);
        b->movingLeaf = nullptr;
        im.movers[b->moverIndex] = im.movers.back();
        im.movers[b->moverIndex].body->moverIndex = b->moverIndex;
        im.movers.pop_back();
    }
    SetInterest(im, *b, false);
    b->nearStatic.clear();
    b->bt.setCollisionShape(nullptr);
    b->shape.reset();
    if (Body* head = im.byObject.Find(b->obj)) {
        if (head == b) {
            if (b->nextOnObject)
                im.byObject.Slot(b->obj) = b->nextOnObject;
            else
                im.byObject.Erase(b->obj);
        } else {
            for (Body* p = head; p; p = p->nextOnObject)
                if (p->nextOnObject == b) {
                    p->nextOnObject = b->nextOnObject;
                    break;
                }
        }
    }
    b->nextOnObject = nullptr;
    b->obj->WatchTransform(false);
    Body* last = im.bodies.back();
    im.bodies[b->index] = last;
    last->index = b->index;
    im.bodies.pop_back();
    ++b->serial;
    b->col = nullptr;
    b->obj = nullptr;
    b->activeStep = b->pendingStep = 0;
    im.freeList.push_back(b);
    im.staticBoundsDirty = true;
    ++im.groundEpoch;
    c.body_ = nullptr;
}

void PhysicsWorld::Resync(Collider& c) {
    Body* b = c.body_;
    if (!b) return;
    Impl& im = *impl_;
    TakeShape(*b, c.ComputeWorldShape(), false);
    c.NoteShapeRead();
    UpdateBroadphase(im, *b);
    if (b->movingLeaf) {
        MoverMoved(im, *b);
    } else {
        ++im.staticEpoch;
        ++im.staticGeometryEpoch;
    }
    InterestMoved(im, *b, false);
    SetInterest(im, *b, Interesting(*b));
    if (b->pendingStep != im.step + 1) {
        b->pendingStep = im.step + 1;
        im.pending.push_back({b, b->serial});
    }
    im.staticBoundsDirty = true;
    ++im.groundEpoch;
}

void PhysicsWorld::ObjectDestroyed(World&, GameObject& obj) {
    while (Body* b = impl_->byObject.Find(&obj)) Unregister(*b->col);
}

void PhysicsWorld::FixedStep(World& w, float) {
    Impl& im = *impl_;
    // Designer fields changed since they were read (a collider set up after AddComponent outside
    // a build, a trigger switched off by a script): the body takes them now.
    for (size_t i = 0; i < im.bodies.size(); ++i)
        if (im.bodies[i]->col->ShapeFieldsChanged()) Resync(*im.bodies[i]->col);
    const uint64_t step = ++im.step;
    im.active.clear();
    auto activate = [&](Body* b) {
        if (b->activeStep == step) return;
        b->activeStep = step;
        b->activeIndex = im.active.size();
        im.active.push_back({b, b->serial});
    };
    for (const Ref& r : im.pending)
        if (r.valid()) activate(r.b);
    im.pending.clear();
    if (im.hooksEpoch != w.hooksEpoch()) {  // components came or went: who is interesting may differ
        im.hooksEpoch = w.hooksEpoch();
        for (Body* b : im.bodies) SetInterest(im, *b, Interesting(*b));
    }
    // A level load inserts leaves one by one, which leaves a poor tree: rebuild it once.
    if (im.insertsSinceRebuild > 16 && im.insertsSinceRebuild * 8 > im.broadphase.m_sets[0].m_leaves) {
        im.broadphase.m_sets[0].optimizeTopDown();
        im.insertsSinceRebuild = 0;
    }
    if (im.interestInserts > 16 && im.interestInserts * 8 > im.interestTree.m_leaves) {
        im.interestTree.optimizeTopDown();
        im.interestInserts = 0;
    }

    // 1. poses of moved objects
    bool anyMoved = false;
    for (GameObject* o : w.movedObjects()) {
        Body* first = im.byObject.Find(o);
        if (!first || o->moveReportDeferred()) {
            (void)o->transform().position();  // read, so its next change is reported
            continue;
        }
        for (Body* b = first; b; b = b->nextOnObject) {
            TakeShape(*b, b->col->ComputeWorldShape(), false);
            // Only the broadphase bounds matter to queries; Bullet's own pose is refreshed on
            // registration and shape changes.
            MoveProxy(im, *b);
            if (!b->moving) {
                if (!b->col->isTrigger) ++im.staticGeometryEpoch;
                MakeMoving(im, *b);
                b->col->moved_ = true;
                im.staticBoundsDirty = true;
            } else {
                MoverMoved(im, *b);
            }
            InterestMoved(im, *b, true);
            activate(b);
            anyMoved = true;
            if (b->ws.kind == WorldShape::kBox) ++im.groundEpoch;
        }
    }
    w.ClearMovedObjects();
    if (anyMoved) im.broadphase.m_sets[0].optimizeIncremental(1);

    // 2. contacts of the bodies that moved or arrived
    for (size_t i = 0; i < im.active.size(); ++i) {
        Body* A = im.active[i].b;
        if (!im.active[i].valid()) continue;
        im.candidates.clear();
        const Vec3 qmin = A->ws.aabbMin - Vec3(kContactOffset), qmax = A->ws.aabbMax + Vec3(kContactOffset);
        if (!A->moving) {
            Query(im, qmin, qmax, im.candidates);  // a static body just arrived: it meets movers only
        } else if (!A->col->isTrigger && !(A->obj->componentHooks() & kHookCollision)) {
            // Its heard pairs are all with interesting bodies; the pairs it already has are
            // followed until they part, whoever hears them now.
            QueryInterest(im, qmin, qmax, im.candidates);
            for (const Contact& ct : A->contacts)
                if (!ct.other->interestLeaf) im.candidates.push_back(ct.other);
        } else {
            if (A->cacheEpoch != im.staticEpoch || glm::any(glm::lessThan(qmin, A->cacheMin)) ||
                glm::any(glm::greaterThan(qmax, A->cacheMax))) {
                A->cacheMin = qmin - Vec3(kNearMargin);
                A->cacheMax = qmax + Vec3(kNearMargin);
                A->cacheEpoch = im.staticEpoch;
                A->nearStatic.clear();
                im.gathered.clear();
                Query(im, A->cacheMin, A->cacheMax, im.gathered);
                for (Body* g : im.gathered)
                    if (!g->moving) A->nearStatic.push_back({g, g->ws.aabbMin, g->ws.aabbMax});
            }
            for (const Body::Near& nb : A->nearStatic)
                if (nb.body->col && !nb.body->moving && nb.min.x <= qmax.x && nb.max.x >= qmin.x &&
                    nb.min.y <= qmax.y && nb.max.y >= qmin.y && nb.min.z <= qmax.z && nb.max.z >= qmin.z)
                    im.candidates.push_back(nb.body);
            QueryMoving(im, qmin, qmax, im.candidates);
        }
        for (Body* B : im.candidates) {
            if (B == A || B->obj == A->obj) continue;
            if (!A->moving && !B->moving) continue;
            if (B->activeStep == step && B->activeIndex < i) continue;  // done from B's side
            const bool trigger = A->col->isTrigger || B->col->isTrigger;
            Contact* known = FindContact(A, B);
            if (!known && !Heard(*A, *B)) continue;  // nobody would hear it: no narrowphase, no record
            if (known && !known->trigger) {
                // A solid pair stays touching while its bounds meet: no new enter until they part.
                known->stamp = step;
                FindContact(B, A)->stamp = step;
                continue;
            }
            const geom::Separation s = geom::Separate(A->ws, B->ws);
            const bool touching = trigger ? s.distance < 0.f : s.distance < kContactOffset;
            if (Contact* c = known) {
                if (touching) {
                    c->stamp = step;
                    FindContact(B, A)->stamp = step;
                } else {
                    const bool wasTrigger = c->trigger;
                    EraseContact(A, B);
                    EraseContact(B, A);
                    if (wasTrigger)
                        im.events.push_back(
                            {Event::kExit, {A, A->serial}, {B, B->serial}, s.point, s.normal});
                }
            } else if (touching) {
                A->contacts.push_back({B, step, trigger});
                B->contacts.push_back({A, step, trigger});
                im.events.push_back({trigger ? Event::kEnter : Event::kCollide,
                                     {A, A->serial},
                                     {B, B->serial},
                                     s.point,
                                     s.normal});
            }
        }
    }
    // Pairs of moved bodies whose bounds no longer meet.
    for (const Ref& r : im.active) {
        if (!r.valid()) continue;
        Body* A = r.b;
        for (size_t k = 0; k < A->contacts.size();) {
            const Contact c = A->contacts[k];
            if (c.stamp == step) {
                ++k;
                continue;
            }
            EraseContact(c.other, A);
            A->contacts[k] = A->contacts.back();
            A->contacts.pop_back();
            if (c.trigger)
                im.events.push_back(
                    {Event::kExit, {A, A->serial}, {c.other, c.other->serial}, Vec3(0.f), Vec3(0.f)});
        }
    }

    // 3. delivery
    for (size_t i = 0; i < im.events.size(); ++i) {
        const Event e = im.events[i];
        if (!e.a.valid() || !e.b.valid()) continue;
        switch (e.kind) {
            case Event::kEnter:
                w.SendTriggerEnter(*e.a.b->obj, *e.b.b->col);
                if (e.a.valid() && e.b.valid()) w.SendTriggerEnter(*e.b.b->obj, *e.a.b->col);
                break;
            case Event::kExit:
                w.SendTriggerExit(*e.a.b->obj, *e.b.b->col);
                if (e.a.valid() && e.b.valid()) w.SendTriggerExit(*e.b.b->obj, *e.a.b->col);
                break;
            case Event::kCollide: {
                const Collision ca{e.b.b->col, e.b.b->obj, e.point, e.normal};
                w.SendCollisionEnter(*e.a.b->obj, ca);
                if (e.a.valid() && e.b.valid()) {
                    const Collision cb{e.a.b->col, e.a.b->obj, e.point, -e.normal};
                    w.SendCollisionEnter(*e.b.b->obj, cb);
                }
                break;
            }
        }
    }
    im.events.clear();
}

// ---- queries ----------------------------------------------------------------------------------

namespace {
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
            box.center = 0.5f * (b->ws.aabbMin + b->ws.aabbMax);
            box.half = 0.5f * (b->ws.aabbMax - b->ws.aabbMin);
            BoxTriangles(box, out);
        }
    }
    return out;
}

void PhysicsWorld::SetBounds(const Vec3& min, const Vec3& max) {
    impl_->boundsSet = true;
    impl_->boundsMin = glm::min(min, max);
    impl_->boundsMax = glm::max(min, max);
}

void PhysicsWorld::ClearBounds() {
    impl_->boundsSet = false;
}

bool PhysicsWorld::bounds(Vec3& min, Vec3& max) const {
    const Impl& im = *impl_;
    if (im.boundsSet) {
        min = im.boundsMin;
        max = im.boundsMax;
        return true;
    }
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
        if (s.distance < 0.f) pushes_.push_back({s.normal, -s.distance});
    }
    return pushes_.size();
}

}  // namespace eng
