/*
 * Turns finger events into pointer, move and look input. A finger's role is chosen once, where it
 * lands, and holds until it lifts, so a drag that leaves its area keeps its meaning. Ui fingers
 * reach Input straight from the event handlers, while the stick offset and the summed look drag
 * wait for Poll.
 */
#include "engine/input/touch_controls.h"

#include <algorithm>

namespace eng::input {

TouchControls::Finger* TouchControls::FindFinger(int64_t id) {
    for (Finger& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

void TouchControls::FingerDown(int64_t id, Vec2 p, Input& in) {
    // A repeated down for a tracked id is ignored, so an id has at most one entry and one role.
    if (FindFinger(id)) return;
    Role role;
    if (in.IsOverUi(p))
        role = Role::Ui;
    else if (joystick_ < 0 && p.x < joystickZone.x * screen_.x && p.y > joystickZone.y * screen_.y)
        role = Role::Joystick;
    else if (p.x >= 0.5f * screen_.x)
        role = Role::Look;
    else
        role = Role::Ui;  // the free middle: a plain pointer (taps on nothing)
    fingers_.push_back({id, role, p});
    if (role == Role::Joystick) {
        joystick_ = id;
        stickCenter_ = stickKnob_ = p;
    } else if (role == Role::Ui) {
        in.PointerDown(p);
    }
}

void TouchControls::FingerMove(int64_t id, Vec2 p, Input& in) {
    Finger* f = FindFinger(id);
    if (!f) return;
    if (f->role == Role::Joystick)
        stickKnob_ = p;
    else if (f->role == Role::Look) {
        // With the default 180 degrees on a 1080 pixel high screen, a 540 pixel drag turns by 90
        // degrees.
        const float k = lookDegreesPerScreenHeight / std::max(1.f, screen_.y);
        lookAccum_ += Vec2((p.x - f->last.x) * k, -(p.y - f->last.y) * k);
    } else {
        in.PointerMove(p);
    }
    f->last = p;
}

void TouchControls::FingerUp(int64_t id, Vec2 p, Input& in) {
    Finger* f = FindFinger(id);
    if (!f) return;
    if (f->role == Role::Ui) in.PointerUp(p);
    if (f->id == joystick_) joystick_ = -1;
    std::erase_if(fingers_, [id](const Finger& x) { return x.id == id; });
}

void TouchControls::Poll(Input& in, float) {
    if (joystick_ >= 0) {
        const float r = std::max(1.f, joystickRadiusPixels());
        Vec2 d = (stickKnob_ - stickCenter_) / r;
        d.y = -d.y;  // up on the screen is forward
        const float len = glm::length(d);
        // Shortens only past the rim, so a knob half-way out gives half movement.
        if (len > 1.f) d /= len;
        in.AddMove(d);
    }
    if (lookAccum_ != Vec2(0.f)) {
        in.AddLook(lookAccum_);
        lookAccum_ = Vec2(0.f);
    }
}

}  // namespace eng::input
