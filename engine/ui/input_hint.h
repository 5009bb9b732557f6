#pragma once
// InputHint: shows which key or pad button presses an on-screen button, and lets that action
// press it.
//
// The badge (the child "KeyHint", made at Awake: a small box with the glyph's text) sits at the
// button's left edge, vertically centred, and follows the device the player used last
// (input::Input::lastDevice): the first key bound to the action ("E", "Space", "Esc") for
// keyboard and mouse, the pad glyph ("A", "X", "Start") for a gamepad, nothing for touch. While it
// shows, the button's label is moved right so that the two never overlap.
//
// With `press`, a press of the action clicks the button exactly as a click at its centre would:
// only while the button is drawn, interactable and the topmost widget there (an open dialog over
// it keeps it from being pressed). When several such buttons share the action, the one drawn last
// (on top) takes the press. "Submit" shortcuts wait while gamepad navigation has a button
// selected (Submit presses that one).
//
// Designer fields:
//   action  the action's name ("Use", "Action", "Pause", "Cancel", "Submit", "Hint", ...)
//   press   default true; false: the badge only (the action is handled elsewhere)
//   label   the button's label, moved right of the badge; unset: the child "Label" when present
#include <string>

#include "engine/core/component.h"
#include "engine/ui/rect.h"

namespace eng::ui {

class Button;
class Text;
class Image;
class RectTransform;

class InputHint : public Component {
public:
    std::string action;
    bool press = true;
    Text* label = nullptr;

    // The text the badge shows now ("" when hidden).
    std::string glyph() const;
    Button* button() const;
    GameObject* badgeObject() const { return badge_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void Reflect(TypeBuilder<InputHint>& t) {
        t.Field("action", &InputHint::action)
            .Field("press", &InputHint::press)
            .Field("label", &InputHint::label);
    }

private:
    void Layout();
    GameObject* badge_ = nullptr;
    Image* box_ = nullptr;
    Text* text_ = nullptr;
    RectTransform* labelRt_ = nullptr;
    Vec2 labelPos_{0.f}, labelSize_{0.f};
    std::string shown_;
    float shift_ = 0.f;
};

}  // namespace eng::ui
