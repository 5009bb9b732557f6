/*
 * Describes the marker cube as plain data, centred on the object's position, for others to draw.
 */
#include "game/interaction/gizmo_draw_script.h"

#include "engine/core/object.h"

namespace game {

GizmoDrawScript::Cube GizmoDrawScript::EditorCube() const {
    return Cube{transform().position(), eng::Vec3(0.5f), gizmoColor};
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::GizmoDrawScript, "GizmoDrawScript");
