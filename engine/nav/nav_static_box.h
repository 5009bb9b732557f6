#pragma once
// A box of static level geometry (a floor, a wall, a piece of furniture) that the navigation mesh
// is built from. Doors carry none: a closed door does not cut the mesh, thieves open doors.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class NavStaticBox : public Component {
public:
    // Designer fields.
    Vec3 size{1.f};    // box size in the object's local axes, metres (scaled by the object's scale)
    Vec3 center{0.f};  // box centre in the object's local space, metres

    // The box as a world matrix over the unit cube [-0.5, 0.5]^3.
    Mat4 WorldMatrix() const;

    // Enabling, disabling or destroying a box marks the navigation geometry as changed.
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<NavStaticBox>& t) {
        t.Field("size", &NavStaticBox::size).Field("center", &NavStaticBox::center);
    }
};

}  // namespace eng
