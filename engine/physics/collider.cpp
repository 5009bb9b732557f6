#include "engine/physics/collider.h"

#include <algorithm>
#include <cstring>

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

void Collider::NoteShapeRead() {
    const ShapeFields f = shapeFields();
    std::memcpy(readFields_, f.data, std::min(f.size, kShapeFieldBytes));
    readTrigger_ = isTrigger;
    readNavigationStatic_ = navigationStatic;
}

bool Collider::ShapeFieldsChanged() const {
    const ShapeFields f = shapeFields();
    return isTrigger != readTrigger_ || navigationStatic != readNavigationStatic_ ||
           std::memcmp(readFields_, f.data, std::min(f.size, kShapeFieldBytes)) != 0;
}

void Collider::ShapeChanged() {
    if (physics_ && body_) physics_->Resync(*this);
}

}  // namespace eng
