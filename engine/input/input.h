#pragma once
// The action layer: everything that reads input (player movement, cameras, the UI, the bot)
// reads it here, whatever device it came from.
//
// Actions
//   move      Vec2, x right / y forward, length at most 1 (WASD / arrows, left stick, the
//             virtual joystick, SetMove)
//   look      Vec2 degrees this frame, x yaw to the right, y pitch up (mouse in look mode, right
//             stick, the look-drag area, AddLook)
//   buttons   by name: "Use" (pick, open: E, left click outside the UI, gamepad A), "Action"
//             (Space, gamepad X), "Pause" (Escape, Start), "Sprint" (Shift, gamepad B, a click
//             of the left stick), "View" (first / third person: V, a click of the right stick),
//             and the navigation buttons "NavUp" "NavDown" "NavLeft" "NavRight" "Submit"
//             "Cancel" (D-pad or arrows / A / B, Return / Escape) that drive on-screen buttons
//             The movement keys' actions ("MoveForward", "MoveBack", "MoveLeft", "MoveRight")
//             also read pressed in the frame after a key goes down (menus step on them, so a tap
//             shorter than a frame is not lost); walking reads move
//   pointer   position in screen pixels (y down) and the frame's down/up events, for the UI
//
// Timing: writes (from backends or scripts) collect between frames; FrameBegin first polls the
// backends, then latches everything collected into what the frame reads. A Press made during
// frame N is read as pressed in frame N+1 and released in N+2 unless held.
//
// The simulation (the player's walking, looking and pressing) reads the step side instead, once
// per physics step: StepPressed and stepLook give what happened since the previous step, so a
// press is never lost in a frame that runs no step and never read twice in a frame that runs
// several; held buttons and move() are read as they are. The step side is cleared after every
// physics step (FixedStep). A frame with the time scale at 0 (paused, an ad on screen) adds
// nothing to it: a paused game stores up no turns or presses for its resume.
//
// Frame sources: what the devices and scripts gave for a frame is gathered into a FrameInput just
// before it is latched; a FrameSource set on the Input sees it there and may replace it. That is
// the one place where input enters the simulation, so a recorder (reads it) and a replay (gives
// back a recorded one) see and give exactly what the frame latches.
//
// Pointer capture: the game asks for relative mouse look while it is played (SetLookCapture);
// the window's devices capture the cursor then and release it when asked no more.
//
// Key capture: while a menu waits for a key or pad button to bind (SetKeyCapture), the devices
// press no action with the keyboard or the pad's buttons; each key that goes down is reported with
// PressKey instead and read in the next frame as keysPressed, each pad button (a trigger pulled)
// with PressPad and read as padsPressed.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/bindings.h"

namespace eng::input {

inline constexpr const char* kUse = "Use";
inline constexpr const char* kAction = "Action";
inline constexpr const char* kPause = "Pause";
inline constexpr const char* kSprint = "Sprint";
inline constexpr const char* kView = "View";
// Shortcuts of on-screen buttons (pressed through their InputHint, engine/ui/input_hint.h).
inline constexpr const char* kHint = "Hint";
inline constexpr const char* kGuide = "Guide";
inline constexpr const char* kBriefing = "Briefing";
inline constexpr const char* kReplay = "Replay";
inline constexpr const char* kMenu = "Menu";
inline constexpr const char* kSettings = "Settings";
// "Slot1" .. "Slot10" (keys 1 to 9 and 0): numbered buttons, the level choice and the inventory.
inline constexpr int kSlotCount = 10;
inline std::string SlotAction(int n) {
    return "Slot" + std::to_string(n);
}
inline constexpr const char* kVideo = "Video";
inline constexpr const char* kNavUp = "NavUp";
inline constexpr const char* kNavDown = "NavDown";
inline constexpr const char* kNavLeft = "NavLeft";
inline constexpr const char* kNavRight = "NavRight";
inline constexpr const char* kSubmit = "Submit";
inline constexpr const char* kCancel = "Cancel";
// The thief camera's switch button (engine/ui/input_hint.h), and the developer's overlay of
// waypoints and sight (game/interaction/debug_overlay.h).
inline constexpr const char* kCamera = "Camera";
inline constexpr const char* kCameraNext = "CameraNext";
inline constexpr const char* kDebug = "Debug";

// The kind of device the player used last: on-screen hints follow it (key names, pad glyphs, the
// touch controls).
enum class Device { KeyboardMouse, Gamepad, Touch };

struct PointerEvent {
    enum class Type { Down, Up };
    Type type = Type::Down;
    Vec2 position{0.f};  // screen pixels, y down
};

class Input;

// One frame's input before it is latched: everything the write side collected since the previous
// frame (held buttons include scripted holds, move includes the scripted movement, unclamped).
struct FrameInput {
    struct Button {
        std::string name;
        bool tapped = false;  // Press
        bool held = false;    // Hold or SetHeld
    };
    std::vector<Button> buttons;  // only buttons tapped or held, in name order
    Vec2 move{0.f};
    Vec2 look{0.f};
    Vec2 pointer{0.f};
    std::vector<PointerEvent> pointerEvents;
    Device lastDevice = Device::KeyboardMouse;
    std::vector<std::string> screenPresses;  // PressOnScreen, in order
    std::vector<Key> keys;                   // PressKey, in order
    std::vector<PadButton> pads;             // PressPad, in order
};

// Sees (and may replace) each frame's input before it is latched; see the top of this file.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    virtual void Frame(World& w, FrameInput& in) = 0;
};

// A device. Poll runs at FrameBegin before the frame's state is latched; it reports through
// Input's write side (AddMove, AddLook, Hold, Press, Pointer*).
class Backend {
public:
    virtual ~Backend() = default;
    virtual void Poll(Input& in, float unscaledDelta) = 0;
};

class Input : public System {
public:
    // Registers itself as the world's Input service.
    explicit Input(World& world);
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // ---- read side (the current frame) ------------------------------------------------------------
    Vec2 move() const { return move_; }
    Vec2 look() const { return look_; }
    bool Held(std::string_view button) const;
    bool Pressed(std::string_view button) const;   // went down this frame
    bool Released(std::string_view button) const;  // went up this frame
    Vec2 pointerPosition() const { return pointer_; }
    bool pointerHeld() const { return pointerHeld_; }
    const std::vector<PointerEvent>& pointerEvents() const { return events_; }
    // On-screen buttons pressed by path this frame (PressOnScreen); the UI system clicks them.
    const std::vector<std::string>& screenPresses() const { return screenPresses_; }
    // The device of the last real input (backends report it); KeyboardMouse until then.
    Device lastDevice() const { return lastDevice_; }
    // The keys and pad buttons of the actions (Bindings::Defaults until changed); the window's
    // devices follow changes at once.
    const Bindings& bindings() const { return bindings_; }
    Bindings& bindings() { return bindings_; }

    // ---- step side (the simulation, once per physics step; see the top of this file) -------------
    // The button went down in some frame since the previous physics step.
    bool StepPressed(std::string_view button) const;
    // Look degrees summed over the frames since the previous physics step.
    Vec2 stepLook() const { return stepLook_; }

    // ---- movement owners ----------------------------------------------------------------------
    // A controller that walks with move() owns it while enabled (the player in play). While
    // someone owns it, movement ends the UI's navigation; while nobody does, the arrows (bound to
    // movement and to navigation) move the selection on the screen's buttons.
    void AcquireMove(const void* owner);
    void ReleaseMove(const void* owner);
    bool moveOwned() const { return !moveOwners_.empty(); }

    // ---- pointer capture ------------------------------------------------------------------------
    // Whether the game wants the cursor captured for mouse look (kept until changed).
    void SetLookCapture(bool on) { lookCapture_ = on; }
    bool lookCapture() const { return lookCapture_; }

    // ---- key capture (see the top of this file) --------------------------------------------------
    void SetKeyCapture(bool on) { keyCapture_ = on; }
    bool keyCapture() const { return keyCapture_; }
    // The keys reported with PressKey for this frame, in order.
    const std::vector<Key>& keysPressed() const { return keys_; }
    // The pad buttons reported with PressPad for this frame, in order.
    const std::vector<PadButton>& padsPressed() const { return pads_; }

    // ---- write side (backends, tests, the bot) ----------------------------------------------------
    // A tap: the button reads pressed in the next frame (and held for that one frame).
    void Press(std::string_view button);
    // Held until released (scripted holds; backends report device holds with Hold every poll).
    void SetHeld(std::string_view button, bool held);
    // Held for the next frame only (backends call it every poll while a key is down).
    void Hold(std::string_view button);
    // Scripted movement, kept until changed; added to the devices' movement.
    void SetMove(Vec2 v) { scriptedMove_ = v; }
    Vec2 scriptedMove() const { return scriptedMove_; }
    // Device movement for the next frame.
    void AddMove(Vec2 v) { pendingMove_ += v; }
    // Look degrees for the next frame.
    void AddLook(Vec2 degrees) { pendingLook_ += degrees; }
    void PointerMove(Vec2 screen);
    void PointerDown(Vec2 screen);
    void PointerUp(Vec2 screen);
    // A pointer down and up at `screen`: a click in the next frame.
    void Click(Vec2 screen);
    // A press of the on-screen button at an object path ("Canvas/Mission/Box/CloseButton"),
    // carried out by the UI system in the next frame if the button is shown and interactable then.
    // The bot presses buttons so: like every other input it goes through the frame's latch.
    void PressOnScreen(std::string path) { pendingScreenPresses_.push_back(std::move(path)); }
    // A key that went down while key capture was on: read in the next frame (keysPressed).
    void PressKey(Key k) { pendingKeys_.push_back(k); }
    // A pad button that went down while key capture was on: read in the next frame (padsPressed).
    void PressPad(PadButton b) { pendingPads_.push_back(b); }

    // Backends call it on every input of a device the player used (a key, a click, a pad button
    // or a tilted stick, a finger); tests set it to see the hints of another device.
    void SetLastDevice(Device d) { lastDevice_ = d; }
    // Backends are polled in the order added; not owned.
    void AddBackend(Backend& b);
    void RemoveBackend(Backend& b);
    // The frame source (nullptr: none, the frame latches what was collected); not owned.
    void SetFrameSource(FrameSource* s) { source_ = s; }
    FrameSource* frameSource() const { return source_; }
    // Set by the UI system: whether a click at a screen point lands on the UI. Backends use it to
    // keep UI clicks and touches from moving or turning the player.
    void SetUiHitTest(std::function<bool(Vec2)> f) { uiHit_ = std::move(f); }
    bool IsOverUi(Vec2 screen) const { return uiHit_ && uiHit_(screen); }

    void FrameBegin(World& w) override;
    // End of a physics step: the step side is read; it starts empty for the next step.
    void FixedStep(World& w, float dt) override;

private:
    struct ButtonState {
        bool held = false;
        bool wasHeld = false;
        bool tapped = false;       // pending tap
        bool pendingHold = false;  // pending device hold
        bool scripted = false;     // SetHeld
        bool stepPressed = false;  // went down since the previous physics step
    };
    const ButtonState* Find(std::string_view b) const;
    // The frame source's path of FrameBegin: gathers, hands to the source, applies what it gives.
    void Gather(FrameInput& in) const;
    void Apply(const FrameInput& in);
    ButtonState& Get(std::string_view b);

    World& world_;
    std::vector<Backend*> backends_;
    std::unordered_map<std::string, ButtonState> buttons_;
    Vec2 move_{0.f}, look_{0.f};
    Vec2 scriptedMove_{0.f}, pendingMove_{0.f}, pendingLook_{0.f};
    Vec2 stepLook_{0.f};
    bool lookCapture_ = false;
    Vec2 pointer_{0.f};
    bool pointerHeld_ = false;
    Device lastDevice_ = Device::KeyboardMouse;
    Bindings bindings_ = Bindings::Defaults();
    std::vector<PointerEvent> events_, pendingEvents_;
    std::vector<std::string> screenPresses_, pendingScreenPresses_;
    std::vector<Key> keys_, pendingKeys_;
    std::vector<PadButton> pads_, pendingPads_;
    bool keyCapture_ = false;
    FrameSource* source_ = nullptr;
    std::function<bool(Vec2)> uiHit_;
    std::vector<const void*> moveOwners_;
};

}  // namespace eng::input
