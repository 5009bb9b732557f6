/*
 * Keeps the table that links action names to keys and pad buttons, and turns keys and buttons into
 * display names. The setters go through Get, which adds a missing action, while the readers go
 * through Find and answer an unknown action with an empty list. The reverse lookups scan the whole
 * table, since one key or button may press several actions. Defaults fills a fresh table through
 * the same setters.
 */
#include "engine/input/bindings.h"

#include <algorithm>
#include <cctype>

#include "engine/input/input.h"

namespace eng::input {

namespace {

struct Named {
    Key key;
    const char* name;
};

// Names for the keys that are not a letter, a digit or a function key.
constexpr Named kNames[] = {
    {40, "Enter"},       {41, "Esc"},
    {42, "Backspace"},   {43, "Tab"},
    {44, "Space"},       {45, "-"},
    {46, "="},           {47, "["},
    {48, "]"},           {49, "\\"},
    {51, ";"},           {52, "'"},
    {53, "`"},           {54, ","},
    {55, "."},           {56, "/"},
    {57, "Caps Lock"},   {73, "Insert"},
    {74, "Home"},        {75, "Page Up"},
    {76, "Delete"},      {77, "End"},
    {78, "Page Down"},   {79, "Right"},
    {80, "Left"},        {81, "Down"},
    {82, "Up"},          {84, "Keypad /"},
    {85, "Keypad *"},    {86, "Keypad -"},
    {87, "Keypad +"},    {88, "Keypad Enter"},
    {99, "Keypad ."},    {224, "Ctrl"},
    {225, "Shift"},      {226, "Alt"},
    {228, "Right Ctrl"}, {229, "Right Shift"},
    {230, "Right Alt"},
};

// The casts matter: tolower is undefined for a negative char, which bytes above 127 can be.
bool SameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Shared empty lists, so that Keys and Pad can return a reference even for an action that has no
// entry.
const std::vector<Key> kNoKeys;
const std::vector<PadButton> kNoPad;

}  // namespace

// Letters, digits, function keys and the keypad digits are runs of consecutive codes, so their
// names are computed: 8 gives 'A' + 4 = "E", 62 gives "F5", 89 gives "Keypad 1". Zero follows nine
// in both digit runs and needs its own line. What kNames lacks as well falls through to its
// number, such as "Key 50".
std::string KeyName(Key k) {
    if (k >= 4 && k <= 29) return std::string(1, static_cast<char>('A' + (k - 4)));
    if (k >= 30 && k <= 38) return std::string(1, static_cast<char>('1' + (k - 30)));
    if (k == 39) return "0";
    if (k >= 58 && k <= 69) return "F" + std::to_string(k - 57);
    if (k >= 89 && k <= 97) return "Keypad " + std::to_string(k - 88);
    if (k == 98) return "Keypad 0";
    for (const Named& n : kNames)
        if (n.key == k) return n.name;
    return "Key " + std::to_string(k);
}

Key KeyFromName(std::string_view name) {
    // Reverses KeyName by trying each code, so the two can't drift apart. It starts at 1 because 0
    // means no key.
    for (Key k = 1; k < 256; ++k) {
        const std::string n = KeyName(k);
        // rfind from position 0 tests only the prefix. Fallback names are skipped, so "Key 50"
        // gives 0, while "Keypad 1" has no space after "Key" and is still found.
        if (n.rfind("Key ", 0) != 0 && SameNoCase(n, name)) return k;
    }
    return 0;
}

const char* PadButtonName(PadButton b) {
    switch (b) {
        case PadButton::A:
            return "A";
        case PadButton::B:
            return "B";
        case PadButton::X:
            return "X";
        case PadButton::Y:
            return "Y";
        case PadButton::Back:
            return "Back";
        case PadButton::Guide:
            // The texts aren't unique across devices: "Home", "Up" and the other directions are
            // also key names, so a text alone doesn't tell key from button.
            return "Home";
        case PadButton::Start:
            return "Start";
        case PadButton::LeftStick:
            return "L3";
        case PadButton::RightStick:
            return "R3";
        case PadButton::LeftShoulder:
            return "LB";
        case PadButton::RightShoulder:
            return "RB";
        case PadButton::DpadUp:
            return "Up";
        case PadButton::DpadDown:
            return "Down";
        case PadButton::DpadLeft:
            return "Left";
        case PadButton::DpadRight:
            return "Right";
        case PadButton::LeftTrigger:
            return "LT";
        case PadButton::RightTrigger:
            return "RT";
        // Covers None and any number cast to PadButton that has no enumerator.
        default:
            return "";
    }
}

// The order of first mention becomes the order of `entries_`, which the reverse lookups follow and
// operator== compares. Two tables with the same bindings added in another order are therefore
// unequal.
Bindings Bindings::Defaults() {
    Bindings b;
    using P = PadButton;
    b.SetKeys(kMoveForward, {key::W, key::Up});
    b.SetKeys(kMoveBack, {key::S, key::Down});
    b.SetKeys(kMoveLeft, {key::A, key::Left});
    b.SetKeys(kMoveRight, {key::D, key::Right});
    b.SetKeys(kSprint, {key::LeftShift, key::RightShift});
    b.SetPad(kSprint, {P::B});  // held; a click of the left stick also latches it (SdlInput)
    b.SetKeys(kUse, {key::E});
    b.SetPad(kUse, {P::A});
    b.SetKeys(kAction, {key::Space});
    b.SetPad(kAction, {P::X});
    b.SetKeys(kView, {key::V});
    b.SetPad(kView, {P::RightStick});
    b.SetKeys(kHint, {key::H});
    b.SetPad(kHint, {P::Y});
    b.SetKeys(kGuide, {key::G});
    b.SetPad(kGuide, {P::LeftShoulder});
    b.SetKeys(kBriefing, {key::Tab});
    b.SetPad(kBriefing, {P::Back});
    b.SetKeys(kReplay, {key::R});
    // Shares X with the kAction binding above; ActionsOfPad returns both. Other buttons, and
    // Escape among the keys, are shared in the same way.
    b.SetPad(kReplay, {P::X});
    b.SetKeys(kMenu, {key::M});
    b.SetPad(kMenu, {P::Y});
    b.SetKeys(kSettings, {key::O});
    b.SetPad(kSettings, {P::Back});
    b.SetKeys(kVideo, {key::F});
    b.SetPad(kVideo, {P::RightShoulder});
    b.SetKeys(kCamera, {key::C});
    b.SetPad(kCamera, {P::LeftTrigger});
    b.SetKeys(kCameraNext, {key::N});
    b.SetPad(kCameraNext, {P::RightTrigger});
    // Has no pad button, so PrimaryPad gives None for it.
    b.SetKeys(kDebug, {key::F3});
    b.SetKeys(kPause, {key::Escape});
    b.SetPad(kPause, {P::Start});
    b.SetKeys(kCancel, {key::Escape});
    b.SetPad(kCancel, {P::B});
    b.SetKeys(kSubmit, {key::Return, key::KeypadEnter});
    b.SetPad(kSubmit, {P::A});
    // The arrows drive on-screen buttons too, while no controller owns the movement (see
    // Input::moveOwned): menus and panels are played with the arrows and Return.
    b.SetKeys(kNavUp, {key::Up});
    b.SetKeys(kNavDown, {key::Down});
    b.SetKeys(kNavLeft, {key::Left});
    b.SetKeys(kNavRight, {key::Right});
    // The number row: 1 .. 9 are HID 30 .. 38, 0 is 39.
    for (int n = 1; n <= kSlotCount; ++n) b.SetKeys(SlotAction(n), {n == 10 ? Key(39) : Key(29 + n)});
    b.SetPad(kNavUp, {P::DpadUp});
    b.SetPad(kNavDown, {P::DpadDown});
    b.SetPad(kNavLeft, {P::DpadLeft});
    b.SetPad(kNavRight, {P::DpadRight});
    return b;
}

// Names are compared exactly, case included. The pointer holds only until an entry is added, since
// growth can move the entries.
Bindings::Entry* Bindings::Find(std::string_view action) {
    for (Entry& e : entries_)
        if (e.action == action) return &e;
    return nullptr;
}
const Bindings::Entry* Bindings::Find(std::string_view action) const {
    for (const Entry& e : entries_)
        if (e.action == action) return &e;
    return nullptr;
}
// Adds an empty entry when the action is new. Use the reference at once: the next new action may
// invalidate it.
Bindings::Entry& Bindings::Get(std::string_view action) {
    if (Entry* e = Find(action)) return *e;
    entries_.push_back(Entry{std::string(action), {}, {}});
    return entries_.back();
}

// The reference points into the table, or to the shared empty list, so copy the keys before
// changing bindings while using them.
const std::vector<Key>& Bindings::Keys(std::string_view action) const {
    const Entry* e = Find(action);
    return e ? e->keys : kNoKeys;
}
Key Bindings::PrimaryKey(std::string_view action) const {
    const auto& k = Keys(action);
    // 0 stands for no key, as in KeyFromName.
    return k.empty() ? 0 : k.front();
}
// Replaces the whole list. An empty one unbinds the keys but leaves the entry and its pad buttons.
void Bindings::SetKeys(std::string_view action, std::vector<Key> keys) {
    Get(action).keys = std::move(keys);
}
void Bindings::SetPrimaryKey(std::string_view action, Key k) {
    auto& keys = Get(action).keys;
    std::erase(keys, k);
    // The list can be empty here, for a new action or when `k` was its only key, and front() would
    // then be undefined.
    if (keys.empty())
        keys.push_back(k);
    else
        keys.front() = k;
}
// Returns copies of the names, which stay valid when bindings change. With the defaults, Escape
// gives kPause and then kCancel.
std::vector<std::string> Bindings::ActionsOfKey(Key k) const {
    std::vector<std::string> out;
    for (const Entry& e : entries_)
        if (std::find(e.keys.begin(), e.keys.end(), k) != e.keys.end()) out.push_back(e.action);
    return out;
}

const std::vector<PadButton>& Bindings::Pad(std::string_view action) const {
    const Entry* e = Find(action);
    return e ? e->pad : kNoPad;
}
PadButton Bindings::PrimaryPad(std::string_view action) const {
    const auto& p = Pad(action);
    // A cannot serve as the empty answer because its number is 0, hence None at -1.
    return p.empty() ? PadButton::None : p.front();
}
// Leaves the action's keys alone, so keys and buttons can be set in either order.
void Bindings::SetPad(std::string_view action, std::vector<PadButton> buttons) {
    Get(action).pad = std::move(buttons);
}
std::vector<std::string> Bindings::ActionsOfPad(PadButton b) const {
    std::vector<std::string> out;
    for (const Entry& e : entries_)
        if (std::find(e.pad.begin(), e.pad.end(), b) != e.pad.end()) out.push_back(e.action);
    return out;
}

}  // namespace eng::input
