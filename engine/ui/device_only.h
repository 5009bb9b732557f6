#pragma once
// Shows an element only while the player uses one kind of device (input::Input::lastDevice):
// the on-screen joystick appears after the first touch and goes when a key, the mouse or a pad
// is used again. Hidden, the element's subtree is neither drawn nor hit by clicks (a CanvasGroup
// on the same object, added when missing, is set to alpha 0 and no raycasts).
//
// Designer fields:
//   device  "Touch" (default), "Gamepad" or "KeyboardMouse"
#include <string>

#include "engine/core/component.h"

namespace eng::ui {

class CanvasGroup;

class DeviceOnly : public Component {
public:
    std::string device = "Touch";

    // True while the element shows.
    bool shown() const { return shown_; }

    void Awake() override;
    void LateUpdate() override;

    static void Reflect(TypeBuilder<DeviceOnly>& t) { t.Field("device", &DeviceOnly::device); }

private:
    void Apply();
    CanvasGroup* group_ = nullptr;
    bool shown_ = false;
};

}  // namespace eng::ui
