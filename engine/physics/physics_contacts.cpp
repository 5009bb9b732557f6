#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/geometry.h"
#include "engine/physics/physics_internal.h"

namespace eng {

using namespace physics_detail;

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
        Body* first = o->moveReportDeferred() ? nullptr : im.byObject.Find(o);
        if (!first) {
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

}  // namespace eng
