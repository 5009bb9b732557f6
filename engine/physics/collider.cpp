#include "engine/physics/collider.h"

#include "engine/core/world.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"

namespace eng {

const std::string& Collision::tag() const {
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

void Collider::ShapeChanged() {
    if (physics_ && body_) physics_->Resync(*this);
}

}  // namespace eng
