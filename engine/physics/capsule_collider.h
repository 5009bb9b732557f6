#pragma once
// CapsuleCollider: a cylinder with hemispherical ends along one local axis.
//
// Designer fields (besides Collider's):
//   center     [0,0,0]  centre in the object's local space
//   radius     0.5      local units (scaled by the largest scale axis); >= 0
//   height     2        full height including both caps, local units; less than 2*radius acts as
//                       a sphere
//   direction  1        the capsule's axis: 0 = local X, 1 = local Y, 2 = local Z
#include "engine/physics/collider.h"

namespace eng {

class CapsuleCollider : public Collider {
public:
    Vec3 center{0.f};
    float radius = 0.5f;
    float height = 2.f;
    int direction = 1;

    WorldShape ComputeWorldShape() const override;

    static void Reflect(TypeBuilder<CapsuleCollider>& t) {
        t.Base<Collider>()
            .Field("center", &CapsuleCollider::center)
            .Field("radius", &CapsuleCollider::radius)
            .Field("height", &CapsuleCollider::height)
            .Field("direction", &CapsuleCollider::direction);
    }

protected:
    ShapeFields shapeFields() const override;
};

}  // namespace eng
