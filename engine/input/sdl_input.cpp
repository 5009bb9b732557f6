/*
 * Translates SDL events and device state into calls on Input's write side. HandleEvent runs as
 * events arrive: it notes the device in use, presses bound actions, and stores mouse motion and
 * modifier state. Poll runs at the start of a frame and adds what lasts: held keys and buttons,
 * sticks, the stored mouse motion and touch. The two share the mouse-look flags, and
 * UpdateRelativeMode must follow a change to one of them so that SDL's cursor mode matches.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace eng::input {

namespace {

float Axis(SDL_GameController* pad, SDL_GameControllerAxis a) {
    // Maps a stick to about -1 to 1 and a trigger to 0 to 1; SDL's lowest value, -32768, lands
    // just below -1.
    return SDL_GameControllerGetAxis(pad, a) / 32767.f;
}

// Rescales the length so that output starts from zero at the edge of the dead zone instead of
// jumping. With dz 0.2, a length of 0.6 gives 0.4 / 0.8 = 0.5, and a corner beyond 1 is cut to 1.
// dz must be at least 0 and below 1; a zero vector then returns before the division.
Vec2 DeadZone(Vec2 v, float dz) {
    const float len = glm::length(v);
    if (len <= dz) return Vec2(0.f);
    const float scaled = std::min(1.f, (len - dz) / (1.f - dz));
    return v / len * scaled;
}

bool IsMoveAction(const std::string& a) {
    return a == kMoveForward || a == kMoveBack || a == kMoveLeft || a == kMoveRight;
}

// A trigger presses past half way and lets go below a third (no chatter at the threshold).
constexpr float kTriggerDown = 0.5f;
constexpr float kTriggerUp = 0.33f;

// Reads the present state for holds. Triggers are axes in SDL, not buttons, so they need the
// threshold; other values are passed on as SDL button numbers.
bool PadDown(SDL_GameController* pad, PadButton b) {
    if (b == PadButton::LeftTrigger) return Axis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerDown;
    if (b == PadButton::RightTrigger) return Axis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerDown;
    return SDL_GameControllerGetButton(pad, SDL_GameControllerButton(int(b))) != 0;
}

}  // namespace

SdlInput::SdlInput(Input& input) : input_(input) {
    // A failure here only costs the controllers; keyboard, mouse and touch go on. The flag keeps
    // the destructor from quitting a subsystem that was not started.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        controllerInit_ = true;
    else
        log::Warn("game controllers unavailable: {}", SDL_GetError());
    // Stops SDL from making finger events out of mouse input, which would make one click arrive
    // twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    input_.AddBackend(*this);
}

SdlInput::~SdlInput() {
    // Input keeps a bare pointer to this backend, so it must go before the object does; input_
    // therefore has to outlive it. Controllers are closed while their subsystem still runs.
    input_.RemoveBackend(*this);
    for (SDL_GameController* p : pads_) SDL_GameControllerClose(p);
    if (relative_) SDL_SetRelativeMouseMode(SDL_FALSE);
    if (controllerInit_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInput::SetScreenSize(Vec2 pixels) {
    screen_ = pixels;
    touch_.SetScreenSize(pixels);
}

void SdlInput::SetMouseLook(bool on) {
    mouseLook_ = on;
    UpdateRelativeMode();
}

void SdlInput::UpdateRelativeMode() {
    const bool want = mouseLook();
    // relative_ mirrors the mode last asked of SDL, so repeated calls cost nothing. HandleEvent
    // also goes by it to choose between turning the view and moving the pointer.
    if (want == relative_) return;
    relative_ = want;
    SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE);
}

bool SdlInput::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEWHEEL:
            // The type is tested first because e is a union: e.button means something only for
            // button events. A touch's mouse twin must not switch the hints away from touch.
            if (e.type != SDL_MOUSEBUTTONDOWN || e.button.which != SDL_TOUCH_MOUSEID)
                input_.SetLastDevice(Device::KeyboardMouse);
            break;
        case SDL_MOUSEMOTION:
            // A real mouse moved some way (not a touch's mouse twin, not relative jitter).
            if (e.motion.which != SDL_TOUCH_MOUSEID && std::abs(e.motion.xrel) + std::abs(e.motion.yrel) > 2)
                input_.SetLastDevice(Device::KeyboardMouse);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            input_.SetLastDevice(Device::Gamepad);
            break;
        case SDL_CONTROLLERAXISMOTION:
            // Just under half of the full range, so a resting stick's drift does not change the
            // device.
            if (std::abs(e.caxis.value) > 16000) input_.SetLastDevice(Device::Gamepad);
            break;
        case SDL_FINGERDOWN:
            input_.SetLastDevice(Device::Touch);
            break;
        default:
            break;
    }
    switch (e.type) {
        case SDL_KEYDOWN: {
            // Repeats of a held key count as used but press nothing, so one push gives one press.
            if (e.key.repeat) return true;
            // Alt held frees the cursor (to reach the window's edge or another program).
            if (e.key.keysym.scancode == SDL_SCANCODE_LALT || e.key.keysym.scancode == SDL_SCANCODE_RALT) {
                altHeld_ = true;
                UpdateRelativeMode();
                // Alt returns before the key-capture check, so it cannot be taken as a binding
                // here.
                return false;
            }
            // A menu waiting for a key to bind takes it; it presses nothing else.
            if (input_.keyCapture()) {
                input_.PressKey(Key(e.key.keysym.scancode));
                return true;
            }
            // Every action the key is bound to (Escape is both Pause and Cancel). Movement keys
            // are read as held in Poll for walking; their press is kept as well, so a tap shorter
            // than a frame still steps a menu row.
            bool any = false;
            for (const std::string& action : input_.bindings().ActionsOfKey(Key(e.key.keysym.scancode))) {
                any = true;
                input_.Press(action);
            }
            return any;
        }
        case SDL_KEYUP:
            if (e.key.keysym.scancode == SDL_SCANCODE_LALT || e.key.keysym.scancode == SDL_SCANCODE_RALT) {
                altHeld_ = false;
                UpdateRelativeMode();
            }
            // No action needs undoing: Press lasts one frame, and Poll reads held keys from SDL's
            // keyboard state.
            return false;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            // In relative mode the motion adds up until Poll turns it into look, and the pointer
            // stays where it was.
            if (relative_)
                mouseDelta_ += Vec2(float(e.motion.xrel), float(e.motion.yrel));
            else
                input_.PointerMove(Vec2(float(e.motion.x), float(e.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return false;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const Vec2 p(float(e.button.x), float(e.button.y));
            if (e.button.button == SDL_BUTTON_RIGHT) {
                rightHeld_ = down;
                UpdateRelativeMode();
            } else if (e.button.button == SDL_BUTTON_LEFT) {
                if (relative_) {
                    if (down) input_.Press(kUse);
                } else if (down) {
                    // A click on the UI sends just the pointer event; elsewhere it is Use as well.
                    if (!input_.IsOverUi(p)) input_.Press(kUse);
                    input_.PointerDown(p);
                } else {
                    input_.PointerUp(p);
                }
            }
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window: 0.5 across a 1920 pixel
            // screen is 960.
            const Vec2 p(e.tfinger.x * screen_.x, e.tfinger.y * screen_.y);
            const int64_t id = int64_t(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN)
                touch_.FingerDown(id, p, input_);
            else if (e.type == SDL_FINGERMOTION)
                touch_.FingerMove(id, p, input_);
            else
                touch_.FingerUp(id, p, input_);
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                pads_.push_back(pad);
                log::Info("game controller connected: {}",
                          SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            // Here which is an instance id, while in the added event it is a device index, hence
            // the different lookup.
            SDL_GameController* gone = SDL_GameControllerFromInstanceID(e.cdevice.which);
            triggers_.erase(e.cdevice.which);
            if (gone) {
                // The pointer leaves the list before the close, or Poll would read a closed
                // controller.
                std::erase(pads_, gone);
                SDL_GameControllerClose(gone);
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            // A menu waiting for a button to bind takes it; it presses nothing else.
            if (input_.keyCapture()) {
                input_.PressPad(PadButton(e.cbutton.button));
                return true;
            }
            // A click of the left stick latches sprint until the stick is let go.
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_LEFTSTICK) {
                // Poll drops this again if the stick is at rest, so a click without a tilt does
                // not start a lasting sprint.
                stickSprint_ = true;
                return true;
            }
            return PadPressed(PadButton(e.cbutton.button));
        case SDL_CONTROLLERAXISMOTION: {
            if (e.caxis.axis != SDL_CONTROLLER_AXIS_TRIGGERLEFT &&
                e.caxis.axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
                return false;
            const bool left = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
            // The first event of a controller creates its entry with both triggers up.
            bool& down = triggers_[e.caxis.which][left ? 0 : 1];
            const float v = e.caxis.value / 32767.f;
            // With values 0.6, 0.4, 0.6, 0.3, 0.6 the trigger presses twice: 0.4 is not low enough
            // to let go, 0.3 is.
            if (!down && v > kTriggerDown) {
                down = true;
                input_.SetLastDevice(Device::Gamepad);
                return PadPressed(left ? PadButton::LeftTrigger : PadButton::RightTrigger);
            }
            if (down && v < kTriggerUp) down = false;
            return false;
        }
        case SDL_WINDOWEVENT:
            // The release of Alt or the right button may go to another window, which would leave
            // the flag set after the return.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                rightHeld_ = false;
                altHeld_ = false;
                UpdateRelativeMode();
            }
            return false;
        default:
            return false;
    }
}

bool SdlInput::PadPressed(PadButton b) {
    // Triggers come here without a capture check of their own; buttons have already passed one in
    // HandleEvent.
    if (input_.keyCapture()) {
        input_.PressPad(b);
        return true;
    }
    // Pad A is both Use and Submit by default.
    const auto actions = input_.bindings().ActionsOfPad(b);
    for (const std::string& action : actions)
        if (!IsMoveAction(action) && action != kSprint) input_.Press(action);
    return !actions.empty();
}

void SdlInput::Poll(Input& in, float dt) {
    int n = 0;
    const Uint8* keys = SDL_GetKeyboardState(&n);
    const Bindings& bind = in.bindings();
    auto anyDown = [&](const char* action) {
        // SDL's array is indexed by scancode and has n entries; the bounds keep any other key
        // value from being read.
        for (Key k : bind.Keys(action))
            if (k > 0 && k < n && keys[k]) return true;
        return false;
    };
    Vec2 m(0.f);
    // While a key is being chosen for an action, held keys drive nothing either.
    const bool capture = in.keyCapture();
    // With a length of zero no key passes the bounds check in anyDown, which silences all the key
    // reads below.
    if (capture) n = 0;
    if (anyDown(kMoveForward)) m.y += 1.f;
    if (anyDown(kMoveBack)) m.y -= 1.f;
    if (anyDown(kMoveRight)) m.x += 1.f;
    if (anyDown(kMoveLeft)) m.x -= 1.f;
    // Two keys walk no faster than one: (1, 1) becomes about (0.71, 0.71). Opposite keys cancel to
    // zero, which cannot be normalized.
    if (m != Vec2(0.f)) in.AddMove(glm::normalize(m));
    for (const char* action : {kUse, kAction, kSprint})
        if (anyDown(action)) in.Hold(action);
    // Input merely stores the wish, so a change is noticed here, once per frame.
    if (in.lookCapture() != captureAsked_) {
        captureAsked_ = in.lookCapture();
        UpdateRelativeMode();
    }

    if (mouseDelta_ != Vec2(0.f)) {
        // SDL's y grows downwards and pitch upwards, hence the sign: 10 pixels right and 20 down
        // give (1.5, -3) degrees at 0.15. The motion is already a distance, so dt plays no part.
        in.AddLook(Vec2(mouseDelta_.x, -mouseDelta_.y) * mouseDegreesPerPixel);
        mouseDelta_ = Vec2(0.f);
    }
    float leftStick = 0.f;
    for (SDL_GameController* pad : pads_) {
        const Vec2 l = DeadZone({Axis(pad, SDL_CONTROLLER_AXIS_LEFTX), -Axis(pad, SDL_CONTROLLER_AXIS_LEFTY)},
                                stickDeadZone);
        const Vec2 r = DeadZone(
            {Axis(pad, SDL_CONTROLLER_AXIS_RIGHTX), -Axis(pad, SDL_CONTROLLER_AXIS_RIGHTY)}, stickDeadZone);
        in.AddMove(l);
        // A stick gives a speed, so it is scaled by time: full tilt at 150 degrees per second adds
        // 2.5 degrees in a 1/60 second frame.
        in.AddLook(r * stickDegreesPerSecond * dt);
        for (const char* action : {kUse, kAction, kSprint})
            for (PadButton b : bind.Pad(action))
                if (!capture && PadDown(pad, b)) in.Hold(action);
        // The furthest tilt of all controllers counts, so any tilted left stick keeps the sprint
        // going.
        leftStick = std::max(leftStick, glm::length(l));
    }
    // DeadZone returns exactly zero inside the dead zone, so the stick need not reach its true
    // centre.
    if (stickSprint_ && leftStick <= 0.f) stickSprint_ = false;
    if (stickSprint_) in.Hold(kSprint);
    touch_.Poll(in, dt);
}

}  // namespace eng::input
