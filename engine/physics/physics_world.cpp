/*
 * Keeps one body for each collider in the world and maintains every list that refers to it.
 * Register fills a new or recycled body, enters it in Bullet's world and the per-object list, and
 * queues it for the next step; Resync refreshes it in place; Unregister cuts all those links
 * before the body is reused. Collider and body point at each other while registered. Epoch
 * counters rise on changes so that others can tell whether their cached answers still hold.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"

namespace eng {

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
                // Register sets only the collider's body, so the link to this world has to be made
                // here.
                c->physics_ = this;
                Register(*c);
            }
}

PhysicsWorld::~PhysicsWorld() {
    world_.RemoveSystem(*this);
    // A newer physics world may have taken over the service, and then its entry must stay.
    if (world_.services().Get<PhysicsWorld>() == this) world_.services().Set<PhysicsWorld>(nullptr);
    // Colliders that outlive the physics world drop their link to it.
    for (Body* b : impl_->bodies) {
        // Only links from outside are cut, because the bodies themselves die with impl_; the list
        // is therefore not changed while it is walked.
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
    // The serial changes on joining and on leaving, so a queued pointer and serial pair that names
    // an earlier use of this body no longer matches.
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
    // A collider already marked as moved rejoins as a moving body, so disabling and enabling it
    // does not make it static again.
    if (c.alwaysMoving() || c.moved_)
        MakeMoving(im, *b);
    else
        ++im.staticEpoch;
    if (!b->moving && !c.isTrigger) ++im.staticGeometryEpoch;
    b->interestLeaf = nullptr;
    SetInterest(im, *b, Interesting(*b));
    // Slot returns a reference to the head of the object's list, and the new body goes in front:
    // registering A and then B gives B, A.
    Body*& first = im.byObject.Slot(b->obj);
    b->nextOnObject = first;
    first = b;
    b->obj->WatchTransform(true);
    b->index = im.bodies.size();
    im.bodies.push_back(b);
    // Marks the body as queued for the coming step, which lets Resync avoid a second entry.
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
    // Contacts are recorded on both bodies, so the partner's record must go too or it would point
    // at a recycled body.
    for (const Contact& ct : b->contacts) EraseContact(ct.other, b);
    b->contacts.clear();
    im.cw.removeCollisionObject(&b->bt);
    if (im.insertsSinceRebuild > 0) --im.insertsSinceRebuild;
    if (b->movingLeaf) {
        im.movingTree.remove(b->movingLeaf);
        b->movingLeaf = nullptr;
        // The last mover fills the gap and learns its new index: removing slot 1 of 4 moves slot 3
        // into 1. This also works when the removed mover is itself last.
        im.movers[b->moverIndex] = im.movers.back();
        im.movers[b->moverIndex].body->moverIndex = b->moverIndex;
        im.movers.pop_back();
    }
    SetInterest(im, *b, false);
    b->nearStatic.clear();
    // Bullet holds a plain pointer to the shape, so it is detached before the shape is freed.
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
    // Same swap with the last entry as for the movers, so bodies keep no stable order and index
    // must be updated with each move.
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

// While registered, this gives the shape last taken by the physics world, which can lag behind the
// object's transform.
void Collider::bounds(Vec3& min, Vec3& max) const {
    // Out of the world: the shape at the pose it has now.
    const WorldShape s = body_ ? body_->ws : ComputeWorldShape();
    min = s.aabbMin;
    max = s.aabbMax;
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
    // At step 41 the first change sets pendingStep to 42 and queues the body; further changes
    // before that step find 42 and add nothing.
    if (b->pendingStep != im.step + 1) {
        b->pendingStep = im.step + 1;
        im.pending.push_back({b, b->serial});
    }
    im.staticBoundsDirty = true;
    ++im.groundEpoch;
}

// Each Unregister takes one body off the object's list, so the loop ends once the object has none
// left.
void PhysicsWorld::ObjectDestroyed(World&, GameObject& obj) {
    while (Body* b = impl_->byObject.Find(&obj)) Unregister(*b->col);
}

void PhysicsWorld::SetBounds(const Vec3& min, const Vec3& max) {
    impl_->boundsSet = true;
    // The corners may come in any order: (5, 0, 0) and (-5, 3, 2) are stored as (-5, 0, 0) and (5,
    // 3, 2).
    impl_->boundsMin = glm::min(min, max);
    impl_->boundsMax = glm::max(min, max);
}

void PhysicsWorld::ClearBounds() {
    // The stored corners remain but are no longer read, so bounds() goes back to the box of the
    // static solids.
    impl_->boundsSet = false;
}

}  // namespace eng
