#pragma once
// Which keys and pad buttons press which actions of the action layer (input.h). The window's
// devices read it for every key and button; on-screen hints read it to name the key of an action;
// the settings rebind keys here.
//
// Keys are numbered by their USB HID usage (the numbers SDL's scancodes use, so a stored binding
// means the same physical key on every layout); pad buttons by the game-controller button numbers.
// Movement is four actions here ("MoveForward", "MoveBack", "MoveLeft", "MoveRight"); the devices
// turn them into Input::move.
#include <string>
#include <string_view>
#include <vector>

namespace eng::input {

using Key = int;

namespace key {
inline constexpr Key A = 4, C = 6, D = 7, E = 8, F = 9, G = 10, H = 11, M = 16, N = 17, O = 18, R = 21,
                     S = 22, V = 25, W = 26;
inline constexpr Key Return = 40, Escape = 41, Backspace = 42, Tab = 43, Space = 44;
inline constexpr Key F1 = 58, F3 = 60, F12 = 69;
inline constexpr Key Right = 79, Left = 80, Down = 81, Up = 82, KeypadEnter = 88;
inline constexpr Key LeftCtrl = 224, LeftShift = 225, LeftAlt = 226, RightCtrl = 228, RightShift = 229,
                     RightAlt = 230;
}  // namespace key

// A short name for a key as printed on it ("E", "Space", "Esc", "Shift", "Up", "F5"), or
// "Key <n>" for one without a name here.
std::string KeyName(Key k);
// The key of a name KeyName gives (case-insensitive), or 0.
Key KeyFromName(std::string_view name);

enum class PadButton : int {
    None = -1,
    A = 0,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    // The triggers are axes on the device; pulled past half way they press as buttons. Numbered
    // apart from the device's own buttons.
    LeftTrigger = 100,
    RightTrigger = 101,
};
// The glyph text of a pad button: "A", "B", "X", "Y", "Back", "Home", "Start", "L3", "R3", "LB",
// "RB", "Up", "Down", "Left", "Right", "LT", "RT"; "" for None.
const char* PadButtonName(PadButton b);

inline constexpr const char* kMoveForward = "MoveForward";
inline constexpr const char* kMoveBack = "MoveBack";
inline constexpr const char* kMoveLeft = "MoveLeft";
inline constexpr const char* kMoveRight = "MoveRight";

class Bindings {
public:
    // The game's defaults: WASD and arrows move, Shift Sprint, E Use, Space Action, V View,
    // H Hint, G Guide, Tab Briefing, R Replay, M Menu, O Settings, F Video, 1-9 and 0 Slot1-Slot10, Escape
    // Pause and Cancel, Return and keypad Enter Submit; pad A Use and Submit, B Cancel, X Action, Y Hint, LB
    // Guide, Back Briefing, X Replay, Y Menu, Back Settings, RB Video, Start Pause, R3 View, B Sprint (held),
    // LT Camera, RT CameraNext, D-pad NavUp/NavDown/NavLeft/NavRight.
    static Bindings Defaults();

    // The keys of `action`, the first the one hints show; empty when it has none.
    const std::vector<Key>& Keys(std::string_view action) const;
    Key PrimaryKey(std::string_view action) const;
    void SetKeys(std::string_view action, std::vector<Key> keys);
    // Makes `k` the first key of `action` in place of its first one (its other keys stay).
    void SetPrimaryKey(std::string_view action, Key k);
    // Every action `k` presses.
    std::vector<std::string> ActionsOfKey(Key k) const;

    const std::vector<PadButton>& Pad(std::string_view action) const;
    PadButton PrimaryPad(std::string_view action) const;
    void SetPad(std::string_view action, std::vector<PadButton> buttons);
    std::vector<std::string> ActionsOfPad(PadButton b) const;

    bool operator==(const Bindings&) const = default;

private:
    struct Entry {
        std::string action;
        std::vector<Key> keys;
        std::vector<PadButton> pad;
        bool operator==(const Entry&) const = default;
    };
    Entry* Find(std::string_view action);
    const Entry* Find(std::string_view action) const;
    Entry& Get(std::string_view action);
    std::vector<Entry> entries_;
};

}  // namespace eng::input
