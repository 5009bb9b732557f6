#pragma once
// GizmoDrawScript: marks its object with a solid cube of edge 0.5 in `gizmoColor` in editor
// views only; the running game draws nothing. EditorCube() is what an editor view would draw.
#include "engine/core/component.h"

namespace game {

class GizmoDrawScript : public eng::Component {
public:
    eng::Vec4 gizmoColor{1.f, 1.f, 1.f, 1.f};

    struct Cube {
        eng::Vec3 center;
        eng::Vec3 size;
        eng::Vec4 color;
    };
    Cube EditorCube() const;

    static void Reflect(eng::TypeBuilder<GizmoDrawScript>& t) {
        t.Field("gizmoColor", &GizmoDrawScript::gizmoColor);
    }
};

}  // namespace game
