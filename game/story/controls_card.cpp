/*
 * Builds the controls text from the current bindings and the last used device, and writes it to
 * the label only when it changed. OnEnable, Start and LateUpdate all go through Refresh, so a
 * rebind or a change of device shows without any notification. Start also decides whether the
 * first-play panel opens, and records in the store that it did.
 */
#include "game/story/controls_card.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/save/preferences.h"

PH_REGISTER_COMPONENT_AS(game::ControlsCard, "ControlsCard");

namespace game {

namespace {

using eng::input::Bindings;

std::string Key(const Bindings& b, const char* action) {
    const eng::input::Key k = b.PrimaryKey(action);
    // A key that tests false counts as unbound and shows as "(none)", so the action keeps its
    // place in the line.
    return "<b>" + (k ? eng::input::KeyName(k) : std::string("(none)")) + "</b>";
}

std::string Pad(const Bindings& b, const char* action) {
    const char* n = eng::input::PadButtonName(b.PrimaryPad(action));
    // An empty name stands for no button. The first character is read directly, so the name must
    // not be null.
    return std::string("<b>") + (*n ? n : "(none)") + "</b>";
}

// The thief camera on a pad, where its buttons are bound (the triggers by default; without
// them the camera's on-screen buttons are reached with the D-pad).
std::string PadCamera(const Bindings& b) {
    namespace in = eng::input;
    const char* cam = in::PadButtonName(b.PrimaryPad(in::kCamera));
    // Without a camera button the whole segment is dropped, the next-thief part included, and the
    // menu hint starts the line. Otherwise the trailing spaces separate the two.
    if (!*cam) return "";
    std::string s = std::string("Thief camera <b>") + cam + "</b>";
    const char* next = in::PadButtonName(b.PrimaryPad(in::kCameraNext));
    if (*next) s += std::string(", next thief <b>") + next + "</b>";
    return s + "    ";
}

}  // namespace

std::string ControlsCard::Describe(const Bindings& b, eng::input::Device device) {
    namespace in = eng::input;
    switch (device) {
        case in::Device::Gamepad:
            // The sticks, L3 and the D-pad are fixed words; only the parts from Pad and PadCamera
            // follow the bindings.
            return "Move <b>left stick</b>    Look <b>right stick</b>    Sprint " + Pad(b, in::kSprint) +
                   " or click <b>L3</b>\n"
                   "Pick up, open doors " +
                   Pad(b, in::kUse) + "    Set the trap " + Pad(b, in::kAction) + "    First person " +
                   Pad(b, in::kView) +
                   "\n"
                   "Hint " +
                   Pad(b, in::kHint) + "    Guide " + Pad(b, in::kGuide) + "    Briefing " +
                   Pad(b, in::kBriefing) + "    Pause " + Pad(b, in::kPause) + "\n" + PadCamera(b) +
                   "Menus: <b>D-pad</b> to choose, " + Pad(b, in::kSubmit) + " to press";
        case in::Device::Touch:
            return "Move: hold the <b>left</b> side and slide\nLook: drag on the <b>right</b> side\n"
                   "Every action is a button on the screen";
        case in::Device::KeyboardMouse:
        // A device value not listed above gets the keyboard text too, so each call returns a
        // description.
        default:
            return "Move " + Key(b, in::kMoveForward) + " " + Key(b, in::kMoveLeft) + " " +
                   Key(b, in::kMoveBack) + " " + Key(b, in::kMoveRight) + "    Look <b>mouse</b>    Sprint " +
                   Key(b, in::kSprint) +
                   "\n"
                   "Pick up, open doors " +
                   Key(b, in::kUse) + "    Set the trap " + Key(b, in::kAction) + "    First person " +
                   Key(b, in::kView) +
                   "\n"
                   "Hint " +
                   Key(b, in::kHint) + "    Guide " + Key(b, in::kGuide) + "    Briefing " +
                   Key(b, in::kBriefing) + "    Pause " + Key(b, in::kPause) +
                   "\n"
                   "Thief camera " +
                   Key(b, in::kCamera) + ", next thief " + Key(b, in::kCameraNext) +
                   "    Hold <b>Alt</b> to free the mouse pointer";
    }
}

void ControlsCard::OnEnable() {
    Refresh();
}

void ControlsCard::Start() {
    if (firstPlayOnly && panel) {
        eng::KeyValueStore* store = Preferences::Store();
        // Without a store nothing counts as seen, so the panel opens at each start and no key is
        // written.
        const bool seen = store && store->GetInt(kSeenKey, 0) != 0;
        panel->SetActive(!seen);
        if (!seen && store) {
            // Marked when the panel opens, not when it is closed, so leaving the game with the
            // card still open counts as seen.
            store->SetInt(kSeenKey, 1);
            store->Flush();
        }
    }
    Refresh();
}

void ControlsCard::LateUpdate() {
    Refresh();
}

void ControlsCard::Refresh() {
    if (!text) return;
    const auto* in = world().services().Get<eng::input::Input>();
    // With no Input service the card still fills, using the default bindings and the keyboard
    // layout.
    const std::string s = in ? Describe(in->bindings(), in->lastDevice())
                             : Describe(Bindings::Defaults(), eng::input::Device::KeyboardMouse);
    // Compared with the last text written here, not with the label itself. shown_ starts empty and
    // a description never is, so the first call with a label writes it.
    if (s != shown_) text->text = shown_ = s;
}

void ControlsCard::btnCloseCard() {
    if (panel) panel->SetActive(false);
}

}  // namespace game
