/*
 * Turns the object towards `target`, or towards the UI system's camera when no target is set, and
 * keeps its rotation when there is neither.
 */
#include "engine/ui/face_camera.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

PH_REGISTER_COMPONENT_AS(eng::ui::FaceCamera, "FaceCamera");

namespace eng::ui {

void FaceCamera::LateUpdate() {
    Vec3 cam;
    if (target)
        cam = target->transform().position();
    else if (const UiSystem* ui = world().services().Get<UiSystem>(); ui && ui->hasCamera())
        cam = ui->cameraPosition();
    else
        return;
    const Vec3 d = cam - transform().position();
    // Within 1e-5 units there is no usable direction to normalise.
    if (glm::dot(d, d) < 1e-10f) return;
    transform().SetRotation(LookRotation(glm::normalize(d)));
}

}  // namespace eng::ui
