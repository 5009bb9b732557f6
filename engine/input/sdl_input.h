#pragma once
// SDL2 devices for the action layer: keyboard and mouse, game controllers and touch.
// The window loop hands every SDL event to HandleEvent; Poll (at FrameBegin) reads held keys and
// sticks. Part of ph_input_sdl, so headless builds need no SDL.
//
// Keyboard: WASD / arrows move, Shift (held) Sprint, E Use, Space Action, V View, Escape Pause +
// Cancel, Return Submit (menus are navigated with the mouse, or the pad's D-pad: arrows move the
// player). Mouse: the pointer; a left click outside the UI is Use. Relative mode and mouse look
// (0.15 degrees per pixel) are on while the game asks for them (Input::SetLookCapture), while the
// right button is held, or after SetMouseLook(true); in relative mode a left click is Use. Holding
// Alt frees the cursor for a moment (to click an on-screen button in play). Game controllers
// (opened as they are plugged in): left stick moves (dead zone 0.2), right stick looks (150
// degrees per second at full tilt), A Use + Submit, X Action, B Cancel + Sprint (held), a click of
// the left stick Sprint until the stick comes back to the middle, a click of the right stick View,
// Start Pause, D-pad navigates, the triggers (pulled past half way) LT Camera and RT CameraNext.
// Touch goes to TouchControls (mouse events SDL makes from touches are ignored). While the action
// layer captures keys (Input::SetKeyCapture) a key press goes to Input::PressKey only, a pad
// button (a trigger pulled) to Input::PressPad only, and held keys and buttons drive nothing.
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "engine/input/touch_controls.h"

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace eng::input {

class SdlInput : public Backend {
public:
    float mouseDegreesPerPixel = 0.15f;
    float stickDegreesPerSecond = 150.f;
    float stickDeadZone = 0.2f;

    // Needs SDL's video (or events) subsystem; initialises the game-controller subsystem itself.
    explicit SdlInput(Input& input);
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void SetScreenSize(Vec2 pixels);
    // Relative mouse mode with mouse look, kept on until turned off.
    void SetMouseLook(bool on);
    bool mouseLook() const { return (mouseLook_ || captureAsked_ || rightHeld_) && !altHeld_; }
    TouchControls& touch() { return touch_; }

    // Returns true when the event was input this backend used.
    bool HandleEvent(const SDL_Event& e);
    void Poll(Input& in, float unscaledDelta) override;

private:
    void UpdateRelativeMode();
    // The actions of a pad button that went down (a trigger pulled) are pressed.
    bool PadPressed(PadButton b);
    Input& input_;
    TouchControls touch_;
    std::vector<SDL_GameController*> pads_;
    std::map<int, std::array<bool, 2>> triggers_;  // per controller: left, right trigger down
    Vec2 screen_{1920.f, 1080.f};
    Vec2 mouseDelta_{0.f};
    bool mouseLook_ = false;
    bool rightHeld_ = false;
    bool captureAsked_ = false;  // Input::lookCapture at the last poll
    bool altHeld_ = false;
    bool stickSprint_ = false;  // left-stick click: sprint until the stick is let go
    bool relative_ = false;
    bool controllerInit_ = false;
};

}  // namespace eng::input
