#pragma once
// SphereCollider.
//
// Designer fields (besides Collider's):
//   center  [0,0,0]  centre in the object's local space
//   radius  0.5      local units, scaled by the largest axis of the object's scale; >= 0
#include "engine/physics/collider.h"

namespace eng {

class SphereCollider : public Collider {
public:
    Vec3 center{0.f};
    float radius = 0.5f;

    WorldShape ComputeWorldShape() const override;

    static void Reflect(TypeBuilder<SphereCollider>& t) {
        t.Base<Collider>().Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
    }

protected:
    ShapeFields shapeFields() const override;
};

}  // namespace eng
