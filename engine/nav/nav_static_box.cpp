/*
 * Places a box in the world and marks the navigation geometry dirty whenever the box comes or
 * goes.
 */
#include "engine/nav/nav_static_box.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_system.h"

namespace eng {

Mat4 NavStaticBox::WorldMatrix() const {
    // Size applies before centre, so the centre is not scaled by it: size.x 4 with center.x 1
    // spans -1 to 3 locally.
    return transform().localToWorld() * glm::translate(Mat4(1.f), center) * glm::scale(Mat4(1.f), size);
}

void NavStaticBox::OnEnable() {
    if (auto* nav = world().services().Get<NavSystem>()) nav->MarkGeometryDirty();
}

void NavStaticBox::OnDisable() {
    if (auto* nav = world().services().Get<NavSystem>()) nav->MarkGeometryDirty();
}

}  // namespace eng

PH_REGISTER_COMPONENT_AS(eng::NavStaticBox, "NavStaticBox");
