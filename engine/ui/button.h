#pragma once
// A pressable widget. Its picture is the Graphic on the same object (usually an Image), tinted
// by the state colours; clicks land on it through that graphic's rect or any child graphic's.
//
// Designer fields:
//   interactable   default true; a non-interactable (or disabled) button ignores presses but
//                  still stops clicks from reaching what lies below it
//   normalColor    tint when idle, default white
//   pressedColor   tint while the pointer holds it, default (0.78, 0.78, 0.78)
//   selectedColor  tint while gamepad navigation has it selected, default (0.96, 0.96, 0.96)
//   disabledColor  tint when not interactable, default (0.78, 0.78, 0.78, 0.5)
//   onClick        calls made in order on a click (see ui_call.h)
//
// A click runs the onClick calls, then the listeners added from code, on the main thread, at
// FrameBegin of the UI system (before Starts and Updates of that frame).
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/ui_call.h"

namespace eng::ui {

class Graphic;

class Button : public Component {
public:
    bool interactable = true;
    Vec4 normalColor{1.f, 1.f, 1.f, 1.f};
    Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Vec4 selectedColor{0.96f, 0.96f, 0.96f, 1.f};
    Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::vector<UiCall> onClick;

    // Enabled, interactable, active and not locked by a canvas group above.
    bool IsInteractable() const;
    // Presses the button as a click would: runs the calls and listeners when IsInteractable.
    // Returns whether it ran them.
    bool Click();
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    // The drawn picture of the button, or nullptr.
    Graphic* targetGraphic() const;
    // Number of clicks that ran the handlers (tests and the bot watch it).
    uint64_t clickCount() const { return clicks_; }

    // Reports every onClick call that cannot be resolved (missing target, type or operation).
    void Awake() override;

    static void Reflect(TypeBuilder<Button>& t) {
        t.Field("interactable", &Button::interactable)
            .Field("normalColor", &Button::normalColor)
            .Field("pressedColor", &Button::pressedColor)
            .Field("selectedColor", &Button::selectedColor)
            .Field("disabledColor", &Button::disabledColor)
            .Field("onClick", &Button::onClick);
    }

private:
    std::vector<std::function<void()>> listeners_;
    uint64_t clicks_ = 0;
};

}  // namespace eng::ui
