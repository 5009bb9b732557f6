/*
 * Compares the configured device name with the input service's last device, at Awake and again in
 * each LateUpdate, and writes the result into a CanvasGroup as alpha and raycast blocking. Awake
 * has to come first, because it finds or adds the group that Apply uses without a check.
 */
#include "engine/ui/device_only.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas_group.h"

PH_REGISTER_COMPONENT_AS(eng::ui::DeviceOnly, "DeviceOnly");

namespace eng::ui {

namespace {

bool Matches(const std::string& name, input::Device d) {
    switch (d) {
        case input::Device::Touch:
            return name == "Touch";
        case input::Device::Gamepad:
            return name == "Gamepad";
        case input::Device::KeyboardMouse:
            return name == "KeyboardMouse";
    }
    return false;
}

}  // namespace

void DeviceOnly::Awake() {
    if (device != "Touch" && device != "Gamepad" && device != "KeyboardMouse")
        log::Warn("{}: DeviceOnly.device \"{}\" is none of Touch, Gamepad, KeyboardMouse; it never shows",
                  gameObject().name(), device);
    group_ = gameObject().GetComponent<CanvasGroup>();
    if (!group_) group_ = &gameObject().AddComponent<CanvasGroup>();
    Apply();
}

void DeviceOnly::LateUpdate() {
    Apply();
}

void DeviceOnly::Apply() {
    const auto* in = world().services().Get<input::Input>();
    // With no input service the element is hidden, just as it is for a name that Matches does not
    // know.
    shown_ = in && Matches(device, in->lastDevice());
    group_->alpha = shown_ ? 1.f : 0.f;
    group_->blocksRaycasts = shown_;
}

}  // namespace eng::ui
