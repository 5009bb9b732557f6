// The player's keys: a chosen key taken from the action that had it, keys kept for the game
// refused, the choice stored and read back, a stored set that is not sound replaced by the defaults;
// and the controls page of the settings driven by keys, pad and pointer.
#include "game/frontend/key_bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/store/memory_store.h"
#include "engine/ui/input_hint.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/settings_panel.h"
#include "game/save/preferences.h"
#include "game/story/controls_card.h"
#include "tests/game/frontend/frontend_world.h"

namespace game {
namespace {

namespace in = eng::input;

in::Key K(const char* name) {
    const in::Key k = in::KeyFromName(name);
    EXPECT_NE(k, 0) << name;
    return k;
}

TEST(KeyBindings, AChosenKeyIsTakenFromItsActionOrRefused) {
    struct Case {
        const char* what;
        const char* action;
        const char* key;
        bool taken;
        const char* message;
        // The keys of `action` after, and of one more action that the choice touched.
        std::vector<const char*> keys;
        const char* other = nullptr;
        std::vector<const char*> otherKeys = {};
    };
    const Case cases[] = {
        {"a free key", in::kHint, "J", true, "Hint: J", {"J"}},
        {"its own key", in::kHint, "H", true, "Hint stays on H", {"H"}},
        {"another action's key: swapped",
         in::kUse,
         "F",
         true,
         "F is now Pick up, open; Video moved to E",
         {"F"},
         in::kVideo,
         {"E"}},
        {"another action's second key: it keeps its first",
         in::kUse,
         "Right Shift",
         true,
         "Right Shift is now Pick up, open (no longer Sprint)",
         {"Right Shift"},
         in::kSprint,
         {"Shift"}},
        {"movement keeps its arrow", in::kMoveForward, "I", true, "Move forward: I", {"I", "Up"}},
        {"pause keeps Escape", in::kPause, "P", true, "Pause: P", {"P", "Esc"}},
        {"a kept key that is the action's own default",
         in::kPause,
         "Esc",
         true,
         "Pause stays on Esc",
         {"Esc"}},
        {"Enter", in::kHint, "Enter", false, "Enter is kept for the menus", {"H"}},
        {"keypad Enter", in::kHint, "Keypad Enter", false, "Keypad Enter is kept for the menus", {"H"}},
        {"Escape", in::kGuide, "Esc", false, "Esc is kept for the menus", {"G"}},
        {"an arrow", in::kHint, "Up", false, "Up is kept for the menus", {"H"}},
        {"the number row", in::kHint, "1", false, "1 is kept for the numbered buttons", {"H"}},
        {"F3", in::kHint, "F3", false, "F3 is kept for the developer overlay", {"H"}},
        {"F12", in::kHint, "F12", false, "F12 is kept for screenshots", {"H"}},
        {"Alt", in::kHint, "Alt", false, "Alt is kept for freeing the cursor", {"H"}},
        {"an action that is not rebindable", "Slot1", "J", false, "Slot1 cannot be given a key", {"1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        in::Bindings b = keys::Compose({});
        ASSERT_EQ(b, in::Bindings::Defaults());
        const keys::Outcome o = keys::Rebind(b, c.action, K(c.key));
        EXPECT_EQ(o.taken, c.taken);
        EXPECT_EQ(o.message, c.message);
        auto names = [&](const char* action) {
            std::vector<std::string> out;
            for (in::Key k : b.Keys(action)) out.push_back(in::KeyName(k));
            return out;
        };
        EXPECT_EQ(names(c.action), std::vector<std::string>(c.keys.begin(), c.keys.end()));
        if (c.other) {
            EXPECT_EQ(names(c.other), std::vector<std::string>(c.otherKeys.begin(), c.otherKeys.end()));
        }
        if (!c.taken) {
            EXPECT_EQ(b, in::Bindings::Defaults()) << "a refusal changes nothing";
        }
        // W walks forward no more once forward is I; it is free for another action.
        if (std::string(c.action) == in::kMoveForward) {
            EXPECT_TRUE(b.ActionsOfKey(K("W")).empty());
        }
    }
    // A key without a name cannot be chosen (it could not be shown on a badge).
    in::Bindings b = in::Bindings::Defaults();
    EXPECT_FALSE(keys::Rebind(b, in::kHint, 250).taken);
    EXPECT_EQ(keys::Refusal(250), "That key cannot be used");
}

// The pad column, by the same rules: a button taken from an action it meets is swapped; actions of
// play and of the panels share buttons by default (X: the trap and Replay) and keep sharing; the
// buttons the menus need, L3 and Home are refused; A and B stay with Use and Sprint.
TEST(KeyBindings, AChosenPadButtonIsTakenFromItsActionOrRefused) {
    using P = in::PadButton;
    struct Case {
        const char* what;
        const char* action;
        P button;
        bool taken;
        const char* message;
        std::vector<P> buttons;  // of `action` after
        const char* other = nullptr;
        std::vector<P> otherButtons = {};
    };
    const Case cases[] = {
        {"a button of an action of play: swapped",
         in::kHint,
         P::LeftShoulder,
         true,
         "LB is now Hint; Guide moved to Y",
         {P::LeftShoulder},
         in::kGuide,
         {P::Y}},
        {"a panel's button: shared",
         in::kHint,
         P::RightShoulder,
         true,
         "Hint: RB",
         {P::RightShoulder},
         in::kVideo,
         {P::RightShoulder}},
        {"a panel action takes a panel's button",
         in::kReplay,
         P::Y,
         true,
         "Y is now Replay; Menu moved to X",
         {P::Y},
         in::kMenu,
         {P::X}},
        {"Pause meets both",
         in::kPause,
         P::X,
         true,
         "X is now Pause; Set the trap and Replay moved to Start",
         {P::X},
         in::kReplay,
         {P::Start}},
        {"Use keeps A", in::kUse, P::RightShoulder, true, "Pick up, open: RB", {P::RightShoulder, P::A}},
        {"Use back on A", in::kUse, P::A, true, "Pick up, open stays on A", {P::A}},
        {"the thief camera",
         in::kCamera,
         P::RightStick,
         true,
         "R3 is now Thief camera; First person moved to LT",
         {P::RightStick},
         in::kView,
         {P::LeftTrigger}},
        {"A", in::kHint, P::A, false, "A is kept for the menus", {P::Y}},
        {"B", in::kHint, P::B, false, "B is kept for the menus", {P::Y}},
        {"the D-pad", in::kHint, P::DpadUp, false, "Up is kept for the menus", {P::Y}},
        {"L3", in::kHint, P::LeftStick, false, "L3 is kept for sprinting with the stick", {P::Y}},
        {"Home", in::kHint, P::Guide, false, "Home is kept for the system", {P::Y}},
        {"movement is the stick",
         in::kMoveForward,
         P::Y,
         false,
         "MoveForward cannot be given a pad button",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        in::Bindings b = keys::Compose({}, keys::Column::Pad);
        ASSERT_EQ(b, in::Bindings::Defaults());
        const keys::Outcome o = keys::Rebind(b, c.action, int(c.button), keys::Column::Pad);
        EXPECT_EQ(o.taken, c.taken);
        EXPECT_EQ(o.message, c.message);
        EXPECT_EQ(b.Pad(c.action), c.buttons);
        if (c.other) {
            EXPECT_EQ(b.Pad(c.other), c.otherButtons);
        }
        if (!c.taken) {
            EXPECT_EQ(b, in::Bindings::Defaults()) << "a refusal changes nothing";
        }
        for (const char* a : {in::kMoveForward, in::kHint, in::kSettings})
            EXPECT_EQ(b.Keys(a), in::Bindings::Defaults().Keys(a)) << "the keys stay";
    }
    EXPECT_EQ(keys::Refusal(57, keys::Column::Pad), "That button cannot be used");
}

TEST(KeyBindings, StoredAndReadBackOrTheDefaultsWhenNotSound) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> stored;
        bool sound;
        const char* action;
        const char* key;  // the action's key as read
    };
    const int J = K("J"), E = K("E"), F = K("F"), H = K("H");
    const Case cases[] = {
        {"nothing stored", {}, true, in::kHint, "H"},
        {"one action", {{"keyHint", J}}, true, in::kHint, "J"},
        {"a swap", {{"keyHint", F}, {"keyVideo", H}}, true, in::kVideo, "H"},
        {"a key number out of range", {{"keyHint", 999}}, false, in::kHint, "H"},
        {"zero", {{"keyGuide", 0}, {"keyHint", J}}, false, in::kHint, "H"},
        {"negative", {{"keyHint", -3}}, false, in::kHint, "H"},
        {"a key without a name", {{"keyHint", 250}}, false, in::kHint, "H"},
        {"a key kept for the game", {{"keyHint", K("1")}}, false, in::kHint, "H"},
        {"a key chosen twice", {{"keyHint", J}, {"keyGuide", J}}, false, in::kHint, "H"},
        {"a stored key meets a default one", {{"keyHint", E}}, false, in::kHint, "H"},
        {"a pad button that is not sound leaves the keys",
         {{"keyHint", J}, {"padHint", 999}},
         true,
         in::kHint,
         "J"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::MemoryStore store;
        for (const auto& [k, v] : c.stored) store.SetInt(k, v);
        std::string problem;
        const in::Bindings b = keys::Load(&store, &problem);
        EXPECT_EQ(problem.empty(), c.sound) << problem;
        if (!c.sound) {
            EXPECT_EQ(b, in::Bindings::Defaults());
        }
        EXPECT_EQ(in::KeyName(b.PrimaryKey(c.action)), c.key);
        for (const auto& [k, v] : c.stored) EXPECT_EQ(store.GetInt(k, -99), v) << "the stored values stay";
    }
    // The pad column: read back, or its defaults when not sound (the keys are read all the same).
    struct PadCase {
        const char* what;
        std::vector<std::pair<std::string, int>> stored;
        bool sound;
        in::PadButton hint;  // Hint's button as read
    };
    using P = in::PadButton;
    const PadCase padCases[] = {
        {"one action", {{"padHint", int(P::RightStick)}, {"padView", int(P::Y)}}, true, P::RightStick},
        {"a panel's button shared", {{"padHint", int(P::RightShoulder)}}, true, P::RightShoulder},
        {"no such button", {{"padHint", 999}}, false, P::Y},
        {"none", {{"padHint", -1}}, false, P::Y},
        {"a button the menus need", {{"padHint", int(P::A)}}, false, P::Y},
        {"one button for two actions that meet", {{"padHint", int(P::LeftShoulder)}}, false, P::Y},
    };
    for (const PadCase& c : padCases) {
        SCOPED_TRACE(c.what);
        eng::MemoryStore store;
        store.SetInt("keyHint", J);
        for (const auto& [k, v] : c.stored) store.SetInt(k, v);
        std::string problem, padProblem;
        const in::Bindings b = keys::Load(&store, &problem, &padProblem);
        EXPECT_TRUE(problem.empty()) << problem;
        EXPECT_EQ(padProblem.empty(), c.sound) << padProblem;
        EXPECT_EQ(b.PrimaryPad(in::kHint), c.hint);
        EXPECT_EQ(in::KeyName(b.PrimaryKey(in::kHint)), "J");
        if (!c.sound) {
            for (const keys::Rebindable& r : keys::RebindableActions())
                EXPECT_EQ(b.Pad(r.action), in::Bindings::Defaults().Pad(r.action)) << r.action;
        }
    }
    // A choice stored is read back whole.
    eng::MemoryStore store;
    in::Bindings b = in::Bindings::Defaults();
    ASSERT_TRUE(keys::Rebind(b, in::kUse, F).taken);
    ASSERT_TRUE(keys::Rebind(b, in::kMoveLeft, K("Q")).taken);
    ASSERT_TRUE(keys::Rebind(b, in::kGuide, int(P::RightTrigger), keys::Column::Pad).taken);
    keys::Store(store, b);
    EXPECT_EQ(store.GetInt("keyUse", 0), F);
    EXPECT_EQ(store.GetInt("padGuide", 0), int(P::RightTrigger));
    EXPECT_EQ(store.GetInt("padCameraNext", 0), int(P::LeftShoulder));
    EXPECT_FALSE(store.HasKey("padMoveLeft"));
    EXPECT_EQ(keys::Load(&store), b);
    EXPECT_EQ(keys::Load(nullptr), in::Bindings::Defaults());
}

// The settings over the main menu, with the input layer and the UI as a window runs them.
struct Menu : fetest::InteractiveFrontend {
    eng::MemoryStore& store = fw.ownStore;
    void Tap(const char* action) {
        input.Press(action);
        Frames(2);
    }
    void Key(const char* name) {
        ASSERT_TRUE(input.keyCapture()) << "no key awaited";
        input.PressKey(K(name));
        Frames(2);
    }
    void Pad(in::PadButton b) {
        ASSERT_TRUE(input.keyCapture()) << "no button awaited";
        input.PressPad(b);
        Frames(2);
    }
    SettingsPanel& panel() { return *fw.Get<SettingsPanel>("Canvas/Settings"); }
    std::string Text(const std::string& path) {
        auto* t = fw.Get<eng::ui::Text>("Canvas/Settings/Area/Box/" + path);
        return t ? t->text : "(no text at " + path + ")";
    }
    std::string Bound(const char* action) { return in::KeyName(input.bindings().PrimaryKey(action)); }
};

TEST(KeyBindings, TheControlsPageByKeysPadAndPointer) {
    Menu m;
    ASSERT_TRUE(m.fw.Load("MainMenu")) << m.fw.error();
    m.Frames(5);
    m.Tap(in::kSettings);
    ASSERT_TRUE(m.panel().gameObject().activeSelf());
    // The last row opens the controls page.
    for (size_t i = 0; i < SettingsPanel::Settings().size(); ++i) m.Tap(in::kMoveBack);
    EXPECT_EQ(m.panel().current(), static_cast<int>(SettingsPanel::Settings().size()));
    m.Tap(in::kSubmit);
    ASSERT_EQ(m.panel().page(), SettingsPanel::Page::Keys);
    EXPECT_EQ(m.Text("Title"), "Controls");
    EXPECT_EQ(m.Text("CloseButton/Label"), "Back");
    EXPECT_FALSE(m.fw.At("Canvas/Settings/Area/Box/Rows")->activeSelf());
    EXPECT_EQ(m.Text("Keys/Key_Guide/Key/Label"), "G");

    // Keys: down and right to Settings (the second column's last), Return, then K.
    m.Tap(in::kMoveBack);
    EXPECT_EQ(m.panel().currentKey(), 1);
    m.Tap(in::kMoveRight);
    EXPECT_EQ(m.panel().currentKey(), 10);
    for (int i = 0; i < 7; ++i) m.Tap(in::kMoveBack);
    EXPECT_EQ(m.panel().currentKey(), 17);
    m.Tap(in::kSubmit);
    ASSERT_TRUE(m.panel().waitingForKey());
    EXPECT_EQ(m.Text("Keys/Key_Settings/Key/Label"), "Press a key");
    EXPECT_EQ(m.Text("Help"), "Press a key for Settings    Esc: cancel");
    m.Key("K");
    EXPECT_FALSE(m.panel().waitingForKey());
    EXPECT_FALSE(m.input.keyCapture());
    EXPECT_EQ(m.Bound(in::kSettings), "K");
    EXPECT_EQ(m.store.GetInt("keySettings", 0), K("K"));
    EXPECT_EQ(m.Text("Keys/Key_Settings/Key/Label"), "K");
    EXPECT_EQ(m.Text("Help"), "Settings: K");
    // The menu's badge and the controls card show it at once.
    EXPECT_EQ(m.fw.Get<eng::ui::InputHint>("Canvas/SettingsButton")->glyph(), "K");
    m.panel().SetCurrentKey(5);
    m.Tap(in::kSubmit);
    m.Key("Space");
    EXPECT_EQ(m.Text("Help"), "Space is now Pick up, open; Set the trap moved to E");
    EXPECT_NE(
        ControlsCard::Describe(m.input.bindings(), in::Device::KeyboardMouse).find("Set the trap <b>E</b>"),
        std::string::npos);

    // A key kept for the game is refused and the wait goes on; Escape ends it and stays on the page.
    m.panel().SetCurrentKey(9);
    m.Tap(in::kSubmit);
    m.Key("Enter");
    EXPECT_TRUE(m.panel().waitingForKey());
    EXPECT_EQ(m.Text("Help"), "Enter is kept for the menus. Press another key");
    m.Key("Esc");
    EXPECT_FALSE(m.panel().waitingForKey());
    EXPECT_EQ(m.Bound(in::kHint), "H");
    EXPECT_EQ(m.panel().page(), SettingsPanel::Page::Keys);
    EXPECT_TRUE(m.panel().gameObject().activeSelf());

    // The pad: B ends a wait, the D-pad goes down to "Reset to defaults", A resets.
    m.input.SetLastDevice(in::Device::Gamepad);
    m.Tap(in::kSubmit);
    ASSERT_TRUE(m.panel().waitingForKey());
    EXPECT_EQ(m.Text("Help"), "Press a key for Hint    B: cancel");
    m.Tap(in::kCancel);
    EXPECT_FALSE(m.panel().waitingForKey());
    EXPECT_EQ(m.panel().page(), SettingsPanel::Page::Keys);
    for (int i = 0; i < 9; ++i) m.Tap(in::kNavDown);
    EXPECT_EQ(m.panel().currentKey(), static_cast<int>(keys::RebindableActions().size()));
    m.Tap(in::kNavUp);
    EXPECT_EQ(m.panel().currentKey(), 8) << "up from the reset goes back to the first column";
    m.Tap(in::kNavDown);
    m.Tap(in::kSubmit);
    EXPECT_EQ(m.input.bindings(), in::Bindings::Defaults());
    EXPECT_EQ(m.store.GetInt("keyUse", 0), in::key::E);
    EXPECT_EQ(m.Text("Help"), "The default keys and pad buttons are back");

    // The pointer: a click on an action's key waits for a key; the close button reads Back.
    m.input.SetLastDevice(in::Device::KeyboardMouse);
    ASSERT_TRUE(m.ui.ClickObject(m.input, *m.fw.At("Canvas/Settings/Area/Box/Keys/Key_Camera/Key")));
    m.Frames(2);
    EXPECT_EQ(m.panel().currentKey(), 12);
    m.Key("T");
    EXPECT_EQ(m.Bound(in::kCamera), "T");
    ASSERT_TRUE(m.ui.ClickObject(m.input, *m.fw.At("Canvas/Settings/Area/Box/Keys/Reset/Button")));
    m.Frames(2);
    EXPECT_EQ(m.Bound(in::kCamera), "C");
    ASSERT_TRUE(m.ui.ClickObject(m.input, *m.fw.At("Canvas/Settings/Area/Box/CloseButton")));
    m.Frames(2);
    EXPECT_EQ(m.panel().page(), SettingsPanel::Page::Settings);
    EXPECT_TRUE(m.panel().gameObject().activeSelf());
    EXPECT_EQ(m.Text("CloseButton/Label"), "Close");

    // Escape: from the controls page back to the rows, then closed; opened again on the rows.
    m.Tap(in::kSubmit);
    ASSERT_EQ(m.panel().page(), SettingsPanel::Page::Keys);
    m.Tap(in::kCancel);
    EXPECT_EQ(m.panel().page(), SettingsPanel::Page::Settings);
    EXPECT_TRUE(m.panel().gameObject().activeSelf());
    m.Tap(in::kCancel);
    EXPECT_FALSE(m.panel().gameObject().activeSelf());
    // Closed while a key was awaited: the keyboard drives the actions again.
    m.Tap(in::kSettings);
    m.panel().ShowPage(SettingsPanel::Page::Keys);
    m.panel().ChooseKey(0);
    ASSERT_TRUE(m.input.keyCapture());
    m.panel().btnCloseSettings();
    EXPECT_FALSE(m.input.keyCapture());
    m.panel().btnOpenSettings();
    EXPECT_EQ(m.panel().page(), SettingsPanel::Page::Settings);
}

// The pad column of the page: across from an action's key to its button, a press of a pad button
// while one is awaited, refusals, B to end the wait (and Escape), keys let go meanwhile.
TEST(KeyBindings, TheControlsPageTakesPadButtons) {
    using P = in::PadButton;
    Menu m;
    ASSERT_TRUE(m.fw.Load("MainMenu")) << m.fw.error();
    m.Frames(5);
    m.Tap(in::kSettings);
    m.panel().ShowPage(SettingsPanel::Page::Keys);
    m.Frames(1);
    m.input.SetLastDevice(in::Device::Gamepad);
    EXPECT_EQ(m.Text("Keys/Key_Hint/Pad/Label"), "Y");
    EXPECT_EQ(m.Text("Keys/Key_CameraNext/Pad/Label"), "RT");
    EXPECT_EQ(m.fw.At("Canvas/Settings/Area/Box/Keys/Key_MoveForward/Pad"), nullptr) << "the stick moves";

    // Across: Move forward's key goes on to the next column (no pad button), Hint's to its button.
    m.Tap(in::kNavRight);
    EXPECT_EQ(m.panel().currentKey(), 9);
    EXPECT_FALSE(m.panel().currentPad());
    m.Tap(in::kNavRight);
    EXPECT_TRUE(m.panel().currentPad());
    m.Tap(in::kNavRight);
    EXPECT_TRUE(m.panel().currentPad()) << "the last column's button stays";
    m.Tap(in::kNavLeft);
    m.Tap(in::kNavLeft);
    EXPECT_EQ(m.panel().currentKey(), 0);
    m.Tap(in::kNavRight);
    m.Tap(in::kNavRight);
    ASSERT_TRUE(m.panel().currentPad());
    m.Tap(in::kSubmit);
    ASSERT_TRUE(m.panel().waitingForPad());
    EXPECT_EQ(m.Text("Keys/Key_Hint/Pad/Label"), "Press...");
    EXPECT_EQ(m.Text("Help"), "Press a pad button for Hint    B: cancel");
    m.Pad(P::A);
    EXPECT_TRUE(m.panel().waitingForPad());
    EXPECT_EQ(m.Text("Help"), "A is kept for the menus. Press another button");
    m.Key("E");
    EXPECT_TRUE(m.panel().waitingForPad()) << "a key is no pad button";
    m.Pad(P::LeftShoulder);
    EXPECT_FALSE(m.panel().waitingForKey());
    EXPECT_FALSE(m.input.keyCapture());
    EXPECT_EQ(m.Text("Help"), "LB is now Hint; Guide moved to Y");
    EXPECT_EQ(m.input.bindings().PrimaryPad(in::kHint), P::LeftShoulder);
    EXPECT_EQ(m.input.bindings().PrimaryKey(in::kHint), in::KeyFromName("H"));
    EXPECT_EQ(m.store.GetInt("padHint", 0), int(P::LeftShoulder));
    EXPECT_EQ(m.store.GetInt("padGuide", 0), int(P::Y));
    EXPECT_EQ(m.Text("Keys/Key_Guide/Pad/Label"), "Y");
    EXPECT_NE(ControlsCard::Describe(m.input.bindings(), in::Device::Gamepad).find("Hint <b>LB</b>"),
              std::string::npos);

    // B and Escape end a button's wait; Start ends a key's.
    m.Tap(in::kSubmit);
    ASSERT_TRUE(m.panel().waitingForPad());
    m.Pad(P::B);
    EXPECT_FALSE(m.panel().waitingForKey());
    EXPECT_EQ(m.panel().page(), SettingsPanel::Page::Keys);
    m.Tap(in::kSubmit);
    m.Key("Esc");
    EXPECT_FALSE(m.panel().waitingForKey());
    m.Tap(in::kNavLeft);
    m.Tap(in::kSubmit);
    ASSERT_TRUE(m.panel().waitingForKey());
    ASSERT_FALSE(m.panel().waitingForPad());
    m.Pad(P::Y);
    EXPECT_TRUE(m.panel().waitingForKey()) << "a pad button is no key";
    m.Pad(P::Start);
    EXPECT_FALSE(m.panel().waitingForKey());
    EXPECT_EQ(m.input.bindings().PrimaryPad(in::kHint), P::LeftShoulder);

    // A click on an action's button waits for a button; the reset brings the buttons back too.
    m.input.SetLastDevice(in::Device::KeyboardMouse);
    ASSERT_TRUE(m.ui.ClickObject(m.input, *m.fw.At("Canvas/Settings/Area/Box/Keys/Key_Camera/Pad")));
    m.Frames(2);
    EXPECT_TRUE(m.panel().waitingForPad());
    EXPECT_EQ(m.panel().currentKey(), 12);
    EXPECT_EQ(m.Text("Help"), "Press a pad button for Thief camera    Esc: cancel");
    m.Pad(P::RightShoulder);
    EXPECT_EQ(m.input.bindings().PrimaryPad(in::kCamera), P::RightShoulder);
    EXPECT_EQ(m.input.bindings().PrimaryPad(in::kVideo), P::RightShoulder) << "a panel's button is shared";
    ASSERT_TRUE(m.ui.ClickObject(m.input, *m.fw.At("Canvas/Settings/Area/Box/Keys/Reset/Button")));
    m.Frames(2);
    EXPECT_EQ(m.input.bindings(), in::Bindings::Defaults());
    EXPECT_EQ(m.store.GetInt("padHint", 0), int(P::Y));
}

// A stored set that is not sound gives the defaults at start, never a crash.
TEST(KeyBindings, ApplyStoredGivesTheInputTheStoredKeysOrTheDefaults) {
    eng::MemoryStore store;
    Preferences::SetStore(&store);
    eng::World world;
    in::Input input(world);
    store.SetInt("keyHint", K("J"));
    keys::ApplyStored(world);
    EXPECT_EQ(input.bindings().PrimaryKey(in::kHint), K("J"));
    store.SetInt("padHint", int(in::PadButton::RightStick));
    keys::ApplyStored(world);
    EXPECT_EQ(input.bindings().PrimaryPad(in::kHint), in::PadButton::Y) << "R3 for two actions: the defaults";
    EXPECT_EQ(input.bindings().PrimaryKey(in::kHint), K("J")) << "the keys are read all the same";
    store.SetInt("padView", int(in::PadButton::Y));
    keys::ApplyStored(world);
    EXPECT_EQ(input.bindings().PrimaryPad(in::kHint), in::PadButton::RightStick);
    EXPECT_EQ(input.bindings().PrimaryPad(in::kView), in::PadButton::Y);
    store.SetInt("keyGuide", K("J"));
    store.SetInt("padHint", 999);
    keys::ApplyStored(world);
    EXPECT_EQ(input.bindings(), in::Bindings::Defaults());
    Preferences::SetStore(nullptr);
}

}  // namespace
}  // namespace game
