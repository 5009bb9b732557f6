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
// A button whose action has no key (or no pad button) of the device in use, such as the level
// buttons on a pad (there are ten levels and no ten pad buttons), is reached by navigation: while
// it is the UI's selection (the D-pad or the arrows chose it) its badge shows Submit's key or
// glyph (Enter, A), which presses it; otherwise no badge. A disabled hint shows no badge and
// presses nothing (a panel that moves one badge along its rows enables the current row's).
//
// Designer fields:
//   action     the action's name ("Use", "Action", "Pause", "Cancel", "Submit", "Hint", ...)
//   padAction  the action whose pad button the badge shows after a gamepad (unset: `action`), for
//              a button the keys and the pad reach through different actions (the settings'
//              rows: A / D, the D-pad's Left / Right); a press of it presses the button too
//   press      default true; false: the badge only (the action is handled elsewhere)
//   label      the button's label, moved right of the badge; unset: the child "Label" when present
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
    std::string padAction;
    bool press = true;
    Text* label = nullptr;

    // The text the badge shows now ("" when hidden).
    std::string glyph() const;
    // The actions whose press presses the button (`action`, and `padAction` when set).
    bool PressedBy(const std::string& actionName) const {
        return actionName == action || (!padAction.empty() && actionName == padAction);
    }
    Button* button() const;
    GameObject* badgeObject() const { return badge_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void Reflect(TypeBuilder<InputHint>& t) {
        t.Field("action", &InputHint::action)
            .Field("padAction", &InputHint::padAction)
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
