/*
 * Ties a collider's life to the physics world: enabling registers it, disabling or destroying
 * removes it, and a snapshot of its shape fields lets later edits be detected.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cstring>

#include "engine/core/world.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"

namespace eng {

const std::string& Collision::tag() const {
    // Static, so the returned reference stays valid when there is no object.
    static const std::string kNone;
    return gameObject ? gameObject->tag() : kNone;
}

Collider::~Collider() {
    if (physics_ && body_) physics_->Unregister(*this);
}

void Collider::OnEnable() {
    physics_ = world().services().Get<PhysicsWorld>();
    if (physics_) physics_->Register(*this);
}

void Collider::OnDisable() {
    if (physics_ && body_) physics_->Unregister(*this);
}

void Collider::NoteShapeRead() {
    // The block's place is fixed for the component's life: kept, so the per-step check needs no
    // virtual call.
    const ShapeFields f = shapeFields();
    fields_ = static_cast<const unsigned char*>(f.data);
    // Bytes beyond the buffer's 24 would not be compared, so a larger field block needs a larger
    // kShapeFieldBytes.
    fieldBytes_ = static_cast<uint8_t>(std::min(f.size, kShapeFieldBytes));
    std::memcpy(readFields_, fields_, fieldBytes_);
    readTrigger_ = isTrigger;
    readNavigationStatic_ = navigationStatic;
}

void Collider::ShapeChanged() {
    if (physics_ && body_) physics_->Resync(*this);
}

}  // namespace eng
