#pragma once
// PhysicsWorld: the collision world of one World (Bullet's collision world, no dynamics), handed
// to components as a service and ticked as a System.
//
//   eng::World world;
//   eng::PhysicsWorld physics(world);   // sets the service and adds the system; destroy it first
//
// Colliders already enabled when the physics world is made join it at once; when it is destroyed
// they leave it (and stay out, as if there were none, until a new one is made).
//
// ============================== The physics step (FixedStep) ====================================
// Runs once per fixed step, after every component's FixedUpdate (frame order in world.h):
//   1. Poses: colliders whose object (or an ancestor) moved since the last step take their new
//      world pose. Only moved objects are visited.
//   2. Contacts: every collider that moved or was enabled since the last step is tested against
//      the colliders whose bounds it overlaps (Bullet's broadphase). A pair counts only while at
//      least one of its colliders is a moving body: a CharacterController, or a collider whose
//      object has moved (itself or an ancestor) while the collider was in the world; once moved,
//      a collider stays a moving body. Two colliders that never move (walls, floors, a static
//      trigger volume) never report each other.
//        trigger pair (either is a trigger): enter when the shapes start to overlap, exit when
//                     they stop overlapping;
//        solid pair (neither is a trigger): collision enter when the shapes come within 2 cm
//                     (kContactOffset) of each other; the pair then counts as touching until
//                     their bounds (grown by kContactOffset) part, so a body sliding along a
//                     wall or standing on a floor hears one enter. There is no collision exit.
//      Colliders on the same object never pair.
//      Only heard pairs are tracked: a trigger pair while either object has a component that
//      overrides OnTriggerEnter or OnTriggerExit, a solid pair while either has one overriding
//      OnCollisionEnter (GameObject::componentHooks; disabled components count). Other pairs cost
//      only the broadphase and leave no record, so a listener added while a pair already
//      overlaps hears an enter at the pair's next test. A pair once tracked is followed until it
//      parts even if its listeners go away.
//   3. Delivery: the events found in 2 are delivered in the order found, each to both objects
//      (World::SendTriggerEnter / SendTriggerExit / SendCollisionEnter: first the object of the
//      collider that moved, then the other), every component of the object receiving it.
//      An event is dropped when either collider left the world before its turn (a handler
//      disabled or deactivated it), so a waypoint that disables its own volume on entry hears
//      nothing more of that overlap.
//
// Leaving the world: a collider that is disabled, whose object is deactivated or destroyed, or
// whose component is destroyed leaves the world at once (from OnDisable). Its overlaps are
// forgotten silently: no exit is sent to either side, now or later. If it comes back while still
// overlapping, a new enter is sent at the next step. Objects that are destroyed are handled
// through ObjectDestroyed as well.
//
// Ray casts and CharacterController moves see the poses of the last step plus any collider
// enabled since.
// ================================================================================================
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collision.h"

namespace eng {

namespace physics_detail {
struct Impl;
struct Body;
}  // namespace physics_detail
class CharacterController;

class PhysicsWorld : public System {
public:
    static constexpr float kContactOffset = 0.02f;  // metres: solid pairs closer than this touch

    // Ticks in the world's Physics slot (SystemOrder) until destroyed.
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    World& world() const { return world_; }

    // Nearest collider hit by the ray from `origin` along `direction` (need not be unit length;
    // a zero direction hits nothing) within `maxDistance` world units. Skips colliders flagged
    // ignoreRaycast, colliders whose object's layer has no bit in `layerMask`, triggers when
    // `triggers` is Ignore, and any collider that contains the origin (a ray from inside the
    // player's own capsule does not hit it). Returns false and leaves `hit` cleared on a miss.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide) const;

    // The level's static geometry for the navigation-mesh builder: the triangles of every solid,
    // registered collider with navigationStatic set that has never moved (see the step above),
    // whose object's layer is in `layerMask`. CharacterControllers are never included. Boxes give
    // their 12 faces; capsules and spheres give the faces of their world bounding box.
    std::vector<Triangle> StaticGeometry(uint32_t layerMask = kAllLayers) const;

    // The outer bound that character controllers never leave (a safety behind the walls): their
    // capsule stays within it across, and their feet never sink below its bottom. Until set it is
    // the bounding box of the static solid colliders, grown by 1 m on every side.
    void SetBounds(const Vec3& min, const Vec3& max);
    void ClearBounds();
    // False when there is nothing to bound by (no static solid collider and no bounds set).
    bool bounds(Vec3& min, Vec3& max) const;

    size_t colliderCount() const;  // colliders in the world now
    uint64_t stepCount() const;    // physics steps run
    // Changes whenever something a standing character could rest on may have changed: a collider
    // entered or left the world or changed shape, or a box collider moved. Round colliders
    // (thieves, the player) moving do not change it. Lets a grounded character skip its probe.
    uint64_t groundEpoch() const;
    // Changes whenever StaticGeometry may answer differently: a solid collider that has never
    // moved enters or leaves the world or changes shape (ShapeChanged), or moves for the first
    // time. Triggers and moving bodies coming and going do not change it.
    uint64_t staticGeometryEpoch() const;

    // ---- System -------------------------------------------------------------------------------
    void FixedStep(World&, float dt) override;
    void ObjectDestroyed(World&, GameObject& obj) override;

    // ---- used by Collider and CharacterController ----------------------------------------------
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Resync(Collider& c);
    // Solid colliders (not triggers, not `self`, not on `self`'s object or its descendants) whose
    // shape penetrates the vertical capsule a-b of `radius`; calls `fn(normal, depth)` for each,
    // normal pointing out of the obstacle towards the capsule. Used by CharacterController.
    template <class Fn>
    void ForEachPenetration(const Collider& self, const Vec3& a, const Vec3& b, float radius, Fn&& fn) const;

private:
    struct Push {
        Vec3 normal;
        float depth;
    };
    // Fills pushes_ for the capsule; returns their number.
    size_t CollectPenetrations(const Collider& self, const Vec3& a, const Vec3& b, float radius) const;

    World& world_;
    std::unique_ptr<physics_detail::Impl> impl_;
    mutable std::vector<Push> pushes_;
};

template <class Fn>
void PhysicsWorld::ForEachPenetration(const Collider& self, const Vec3& a, const Vec3& b, float radius,
                                      Fn&& fn) const {
    const size_t n = CollectPenetrations(self, a, b, radius);
    for (size_t i = 0; i < n; ++i) fn(pushes_[i].normal, pushes_[i].depth);
}

}  // namespace eng
