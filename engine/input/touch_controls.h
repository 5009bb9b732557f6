#pragma once
// Phone-style touch controls, as a backend of the action layer: a floating virtual joystick in
// the bottom-left of the screen and a look-drag area on the right half. A finger that lands on
// the UI is the pointer instead (it presses on-screen buttons); the first finger anywhere else
// also moves the pointer, without clicks.
//
// Tuning (screen fractions, so the same on every resolution):
//   joystickZone    fingers landing left of x < 0.45 W and below y > 0.4 H drive the joystick
//   joystickRadius  0.09 H: a finger this far from where it landed gives full movement
//   lookDegreesPerScreenHeight  dragging across the screen height turns by 180 degrees
#include <cstdint>
#include <vector>

#include "engine/input/input.h"

namespace eng::input {

class TouchControls : public Backend {
public:
    Vec2 joystickZone{0.45f, 0.4f};
    float joystickRadius = 0.09f;
    float lookDegreesPerScreenHeight = 180.f;

    void SetScreenSize(Vec2 pixels) { screen_ = pixels; }
    // Finger events in screen pixels; ids as the device gives them.
    void FingerDown(int64_t id, Vec2 screen, Input& in);
    void FingerMove(int64_t id, Vec2 screen, Input& in);
    void FingerUp(int64_t id, Vec2 screen, Input& in);

    void Poll(Input& in, float unscaledDelta) override;

    // For drawing the joystick: active, where the finger landed and the knob, in pixels.
    bool joystickActive() const { return joystick_ >= 0; }
    Vec2 joystickCenter() const { return stickCenter_; }
    Vec2 joystickKnob() const { return stickKnob_; }
    float joystickRadiusPixels() const { return joystickRadius * screen_.y; }

private:
    enum class Role { Ui, Joystick, Look };
    struct Finger {
        int64_t id;
        Role role;
        Vec2 last;
    };
    Finger* FindFinger(int64_t id);

    Vec2 screen_{1920.f, 1080.f};
    std::vector<Finger> fingers_;
    int64_t joystick_ = -1;
    Vec2 stickCenter_{0.f}, stickKnob_{0.f};
    Vec2 lookAccum_{0.f};
};

}  // namespace eng::input
