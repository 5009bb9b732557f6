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
    // A choice stored is read back whole.
    eng::MemoryStore store;
    in::Bindings b = in::Bindings::Defaults();
    ASSERT_TRUE(keys::Rebind(b, in::kUse, F).taken);
    ASSERT_TRUE(keys::Rebind(b, in::kMoveLeft, K("Q")).taken);
    keys::Store(store, b);
    EXPECT_EQ(store.GetInt("keyUse", 0), F);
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
    EXPECT_EQ(m.Text("Help"), "The default keys are back");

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

// A stored set that is not sound gives the defaults at start, never a crash.
TEST(KeyBindings, ApplyStoredGivesTheInputTheStoredKeysOrTheDefaults) {
    eng::MemoryStore store;
    Preferences::SetStore(&store);
    eng::World world;
    in::Input input(world);
    store.SetInt("keyHint", K("J"));
    keys::ApplyStored(world);
    EXPECT_EQ(input.bindings().PrimaryKey(in::kHint), K("J"));
    store.SetInt("keyGuide", K("J"));
    keys::ApplyStored(world);
    EXPECT_EQ(input.bindings(), in::Bindings::Defaults());
    Preferences::SetStore(nullptr);
}

}  // namespace
}  // namespace game
