#pragma once
// Collider: the base of every shape the physics world knows (BoxCollider, CapsuleCollider,
// SphereCollider, CharacterController). A collider follows its object's world pose; it is part of
// the physics world while it is active and enabled (OnEnable registers it, OnDisable removes it).
//
// Designer fields (all colliders):
//   isTrigger         false  a volume that reports OnTriggerEnter/Exit and blocks nothing
//   ignoreRaycast     false  invisible to ray casts (a trigger that must not stop the look-at ray)
//   navigationStatic  true   part of the level geometry handed to the navigation-mesh builder
//                            (PhysicsWorld::StaticGeometry) while it is solid and has not moved;
//                            set false on doors, thieves and anything else that moves later
// The tag is the object's tag (Component::tag()).
//
// Shapes follow the object's position and rotation; scale multiplies box sizes and, by its
// largest axis, radii and heights. A change of a shape field, isTrigger or navigationStatic while
// the collider is in the world takes effect at the next physics step (each step compares them
// with the values it last read); ShapeChanged() makes it take effect at once, for a ray cast
// before that step.
#include <cstdint>
#include <cstring>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class PhysicsWorld;
namespace physics_detail {
struct Body;
}

// A collider's shape in world space. Boxes are oriented boxes; capsules and spheres are "round":
// the points within `radius` of the segment a-b (a sphere has a == b).
struct WorldShape {
    enum Kind : uint8_t { kBox, kRound };
    Kind kind = kBox;
    Vec3 center{0.f};                        // box: centre
    Vec3 axis[3] = {kRight, kUp, kForward};  // box: unit axes
    Vec3 half{0.f};                          // box: half extents along the axes
    Vec3 a{0.f}, b{0.f};                     // round: segment ends
    float radius = 0.f;                      // round: radius
    Vec3 aabbMin{0.f}, aabbMax{0.f};
};

class Collider : public Component {
public:
    bool isTrigger = false;
    bool ignoreRaycast = false;
    bool navigationStatic = true;

    ~Collider() override;

    // The world-space shape for the object's current pose.
    virtual WorldShape ComputeWorldShape() const = 0;
    // Re-reads the shape fields (centre, size, radius, ...) after a change at run time.
    void ShapeChanged();
    // True while the collider is part of the physics world (active, enabled, a world exists).
    bool registered() const { return body_ != nullptr; }
    // World-space bounds of the shape as last synchronised by the physics world (out of the world:
    // of the shape at the pose it has now).
    void bounds(Vec3& min, Vec3& max) const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Collider>& t) {
        t.Field("isTrigger", &Collider::isTrigger)
            .Field("ignoreRaycast", &Collider::ignoreRaycast)
            .Field("navigationStatic", &Collider::navigationStatic);
    }

protected:
    // A CharacterController is always a moving body, even before its first move.
    virtual bool alwaysMoving() const { return false; }
    // The shape class's own designer fields, declared together so they read as one block of
    // bytes (at most kShapeFieldBytes): the physics world keeps a copy to see them change.
    struct ShapeFields {
        const void* data;
        size_t size;
    };
    static constexpr size_t kShapeFieldBytes = 24;
    virtual ShapeFields shapeFields() const = 0;

private:
    friend class PhysicsWorld;
    // The fields as the physics world last read them.
    void NoteShapeRead();
    bool ShapeFieldsChanged() const {
        if (isTrigger != readTrigger_ || navigationStatic != readNavigationStatic_) return true;
        // Word by word (the blocks are runs of floats and ints), inline: the physics step asks this
        // of every collider.
        uint32_t diff = 0;
        size_t i = 0;
        for (; i + 4 <= fieldBytes_; i += 4) {
            uint32_t a, b;
            std::memcpy(&a, readFields_ + i, 4);
            std::memcpy(&b, fields_ + i, 4);
            diff |= a ^ b;
        }
        for (; i < fieldBytes_; ++i) diff |= static_cast<uint32_t>(readFields_[i] ^ fields_[i]);
        return diff != 0;
    }
    const unsigned char* fields_ = nullptr;  // the block shapeFields() gives
    uint8_t fieldBytes_ = 0;
    unsigned char readFields_[kShapeFieldBytes] = {};
    bool readTrigger_ = false;
    bool readNavigationStatic_ = true;
    physics_detail::Body* body_ = nullptr;
    PhysicsWorld* physics_ = nullptr;
    bool moved_ = false;  // its object has moved while it was in the world: a moving body for good
};

}  // namespace eng
