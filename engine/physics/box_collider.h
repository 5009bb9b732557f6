#pragma once
// BoxCollider: an oriented box.
//
// Designer fields (besides Collider's):
//   center  [0,0,0]  box centre in the object's local space
//   size    [1,1,1]  full edge lengths in local units (scaled by the object's scale)
#include "engine/physics/collider.h"

namespace eng {

class BoxCollider : public Collider {
public:
    Vec3 center{0.f};
    Vec3 size{1.f};

    WorldShape ComputeWorldShape() const override;

    static void Reflect(TypeBuilder<BoxCollider>& t) {
        t.Base<Collider>().Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
    }

protected:
    ShapeFields shapeFields() const override;
};

}  // namespace eng
