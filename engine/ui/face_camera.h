#pragma once
// Turns its object every LateUpdate so that its forward axis points at a camera's object (a
// world-space label such as the pick prompt). World-space canvases are drawn facing the viewer
// whatever their rotation; this keeps their world pose consistent with that for everything else
// (ray casts, children in 3D).
//
// Designer fields:
//   target  the camera's object; nullptr: the UI system's camera position (ui_system.h)
#include "engine/core/component.h"

namespace eng::ui {

class FaceCamera : public Component {
public:
    GameObject* target = nullptr;

    void LateUpdate() override;

    static void Reflect(TypeBuilder<FaceCamera>& t) { t.Field("target", &FaceCamera::target); }
};

}  // namespace eng::ui
