// The pieces a HUD is fitted with: safe areas below a reserved strip, key and pad hints that also
// press their button, elements shown for one device only, and the layout checker itself.
#include <gtest/gtest.h>

#include "engine/input/bindings.h"
#include "engine/ui/device_only.h"
#include "engine/ui/hidden_while_open.h"
#include "engine/ui/input_hint.h"
#include "engine/ui/layout_check.h"
#include "engine/ui/safe_area.h"
#include "tests/engine/ui/ui_fixture.h"

namespace eng::ui {
namespace {

struct HudWidgets : UiFixture {
    Rect ScreenRectOf(const GameObject& o) {
        Rect r;
        EXPECT_TRUE(ui.ScreenRectOf(o, r)) << o.name();
        return r;
    }
};

// A stretched element is inset by the strip; one anchored to the top edge moves below it; one
// at the bottom does not move; an edge switched off keeps its element under the strip.
TEST_F(HudWidgets, SafeAreaLaysOutBelowTheReservedStrip) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, pos, size;
        bool top;
        Rect want;  // screen pixels at 1920x1080 with 100 px reserved at the top
    };
    const Case cases[] = {
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, true, {{0, 100}, {1920, 1080}}},
        {"top right", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100}, true, {{1700, 120}, {1900, 220}}},
        {"bottom", {0, 0}, {0, 0}, {0, 0}, {20, 20}, {200, 100}, true, {{20, 960}, {220, 1060}}},
        {"top edge off", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100}, false, {{1700, 20}, {1900, 120}}},
    };
    auto& canvas = Canvas();
    ui.SetReservedEdges(Edges{0, 0, 0, 100});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& o = world.CreateObject(c.name, &canvas);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.pos;
        rt.sizeDelta = c.size;
        o.AddComponent<SafeArea>().top = c.top;
        o.AddComponent<Image>();
        Frame();
        const Rect r = ScreenRectOf(o);
        EXPECT_NEAR(r.min.x, c.want.min.x, 0.5f);
        EXPECT_NEAR(r.min.y, c.want.min.y, 0.5f);
        EXPECT_NEAR(r.max.x, c.want.max.x, 0.5f);
        EXPECT_NEAR(r.max.y, c.want.max.y, 0.5f);
        // The canvas-space rect code reads agrees with what is drawn.
        const Rect cr = rt.canvasRect();
        EXPECT_NEAR(cr.max.y, 1080.f - c.want.min.y, 0.5f);
        o.SetActive(false);
    }
    ui.SetReservedEdges(Edges{-5, 0, 0, 0});
    EXPECT_EQ(ui.reservedEdges(), Edges{});
}

TEST_F(HudWidgets, HintShowsTheKeyOrPadGlyphOfTheLastDeviceAndMovesTheLabel) {
    auto& canvas = Canvas();
    Button& b = MakeButton("Action", canvas, {100, 100}, {300, 100});
    auto& label = world.CreateObject("Label", &b.gameObject());
    auto& lrt = label.AddComponent<RectTransform>();
    lrt.anchorMin = {0, 0};
    lrt.anchorMax = {1, 1};
    lrt.sizeDelta = {0, 0};
    label.AddComponent<Text>().text = "Action";
    auto& hint = b.gameObject().AddComponent<InputHint>();
    hint.action = input::kAction;
    struct Case {
        input::Device device;
        const char* glyph;
    };
    for (const Case c : {Case{input::Device::KeyboardMouse, "Space"}, Case{input::Device::Gamepad, "X"},
                         Case{input::Device::Touch, ""}}) {
        input.SetLastDevice(c.device);
        Frame();
        EXPECT_EQ(hint.glyph(), c.glyph);
        ASSERT_TRUE(hint.badgeObject());
        EXPECT_EQ(hint.badgeObject()->activeSelf(), *c.glyph != '\0');
        if (*c.glyph) {
            // The badge and the label never overlap.
            const Rect badge = ScreenRectOf(*hint.badgeObject());
            const Rect text = ScreenRectOf(label);
            EXPECT_LE(badge.max.x, text.min.x + 0.5f);
        } else {
            EXPECT_FLOAT_EQ(lrt.sizeDelta.x, 0.f);
        }
    }
    // A rebound key shows at once.
    input.SetLastDevice(input::Device::KeyboardMouse);
    input.bindings().SetPrimaryKey(input::kAction, input::key::R);
    Frame();
    EXPECT_EQ(hint.glyph(), "R");
}

// The action presses the button only while it can be seen and reached: not under a dialog, not
// when locked, not hidden.
TEST_F(HudWidgets, HintPressesItsButtonOnlyWhenReachable) {
    auto& canvas = Canvas();
    Button& b = MakeButton("Pick", canvas, {100, 100});
    b.gameObject().AddComponent<InputHint>().action = input::kUse;
    int clicks = 0;
    b.AddListener([&] { ++clicks; });
    Frame();
    input.Press(input::kUse);
    Frame();
    EXPECT_EQ(clicks, 1);

    auto& dialog = Element("Dialog", canvas, {0, 0}, {1920, 1080});
    dialog.AddComponent<Image>();
    Frame();
    input.Press(input::kUse);
    Frame();
    EXPECT_EQ(clicks, 1) << "a dialog covers it";
    dialog.SetActive(false);

    b.interactable = false;
    input.Press(input::kUse);
    Frame();
    EXPECT_EQ(clicks, 1) << "locked";
    b.interactable = true;

    b.gameObject().SetActive(false);
    input.Press(input::kUse);
    Frame();
    b.gameObject().SetActive(true);
    EXPECT_EQ(clicks, 1) << "hidden";

    input.Press(input::kUse);
    Frame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(HudWidgets, DeviceOnlyShowsAfterThatDeviceIsUsed) {
    auto& canvas = Canvas();
    auto& stick = Element("Joystick", canvas, {100, 100}, {200, 200});
    stick.AddComponent<Image>();
    auto& only = stick.AddComponent<DeviceOnly>();
    Frame();
    EXPECT_FALSE(only.shown());
    EXPECT_EQ(ui.Raycast(Screen({150, 150})), nullptr);
    EXPECT_TRUE(ui.BuildDrawList().items.empty());
    input.SetLastDevice(input::Device::Touch);
    Frame();
    EXPECT_TRUE(only.shown());
    EXPECT_NE(ui.Raycast(Screen({150, 150})), nullptr);
    input.SetLastDevice(input::Device::Gamepad);
    Frame();
    EXPECT_FALSE(only.shown());
}

TEST_F(HudWidgets, LayoutCheckFindsOverlapsAndOffScreenButNotWhatADialogCovers) {
    auto& canvas = Canvas();
    MakeButton("A", canvas, {100, 100});
    Button& b = MakeButton("B", canvas, {250, 150});
    Frame();
    auto problems = CheckLayout(ui);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Canvas/A"), std::string::npos);
    EXPECT_NE(problems[0].find("Canvas/B"), std::string::npos);

    b.gameObject().GetComponent<RectTransform>()->anchoredPosition = {1800, 150};
    Frame();
    problems = CheckLayout(ui);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("leaves the screen"), std::string::npos);

    // A dim over the whole screen hides what is under it; the dialog's own parts are checked.
    auto& dim = Element("Dim", canvas, {0, 0}, {1920, 1080});
    dim.AddComponent<Image>().color = {0, 0, 0, 0.6f};
    MakeButton("Ok", dim, {800, 500});
    Frame();
    EXPECT_TRUE(CheckLayout(ui).empty());
    MakeButton("Cancel", dim, {900, 500});
    Frame();
    EXPECT_EQ(CheckLayout(ui).size(), 1u);
}

// A dialog's title over a HUD line that its dim only darkens: the two texts smear into one. An
// opaque box of the dialog between them hides the line; a see-through one does not.
TEST_F(HudWidgets, LayoutCheckFindsTextOverDimmedTextUnlessABoxHidesIt) {
    auto& canvas = Canvas();
    Element("Goal", canvas, {600, 800}, {700, 60}).AddComponent<Text>().text = "Set the trap";
    auto& dim = Element("Dim", canvas, {0, 0}, {1920, 1080});
    dim.AddComponent<Image>().color = {0, 0, 0, 0.7f};
    auto& back = Element("Back", dim, {500, 300}, {900, 600});
    Image& backImage = back.AddComponent<Image>();
    backImage.raycastTarget = false;
    Element("Title", dim, {700, 780}, {500, 80}).AddComponent<Text>().text = "Paused";
    struct Case {
        const char* what;
        bool backShown;
        float backAlpha;
        float backTop;  // canvas y of the box's top edge
        bool flagged;
    };
    const Case cases[] = {
        {"no box", false, 1.f, 900.f, true},
        {"an opaque box under both", true, 0.95f, 900.f, false},
        {"a see-through box", true, 0.6f, 900.f, true},
        {"an opaque box short of the line", true, 1.f, 820.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        back.SetActive(c.backShown);
        backImage.color = {0.1f, 0.1f, 0.2f, c.backAlpha};
        back.GetComponent<RectTransform>()->sizeDelta = {900.f, c.backTop - 300.f};
        Frame();
        const auto problems = CheckLayout(ui);
        if (c.flagged) {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_NE(problems[0].find("Dim/Title"), std::string::npos) << problems[0];
            EXPECT_NE(problems[0].find("dimmed text of Canvas/Goal"), std::string::npos) << problems[0];
        } else {
            EXPECT_TRUE(problems.empty()) << problems[0];
        }
    }
}

// A tutorial line under a dialog's dim, crossing the dialog's box: the dim alone hides it from
// the check, unless the line is one the player reads under dialogs; then it must keep clear of
// the box or be hidden while the dialog is open.
TEST_F(HudWidgets, LinesReadUnderDialogsKeepClearOfThemOrHideWhileTheyAreOpen) {
    auto& canvas = Canvas();
    auto& line = Element("Tutorial", canvas, {500, 560}, {900, 70});
    line.AddComponent<Text>().text = "Walk to the kitchen doorway";
    auto& dialog = Element("Mission", canvas, {0, 0}, {1920, 1080});
    dialog.AddComponent<Image>().color = {0, 0, 0, 0.55f};
    Element("Box", dialog, {400, 300}, {1100, 300}).AddComponent<Image>().color = {0.1f, 0.1f, 0.2f, 0.96f};
    auto& other = Element("Pause", canvas, {0, 0}, {1920, 1080});
    other.SetActive(false);
    LayoutOptions read;
    read.readUnderDialogs = {&line};
    struct Case {
        const char* what;
        bool hides;        // the line has HiddenWhileOpen for the dialog
        float lineBottom;  // canvas y of the line's bottom edge
        bool flagged;
    };
    const Case cases[] = {
        {"across the box's edge", false, 560.f, true},
        {"clear above the box", false, 640.f, false},
        {"hidden while the dialog is open", true, 560.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        line.GetComponent<RectTransform>()->anchoredPosition = {500.f, c.lineBottom};
        if (c.hides && !line.GetComponent<HiddenWhileOpen>())
            line.AddComponent<HiddenWhileOpen>().panels = {&other};  // the dialog by its dim
        Frame();
        EXPECT_TRUE(CheckLayout(ui).empty()) << "the dim hides the line from the plain check";
        const auto problems = CheckLayout(ui, read);
        if (c.flagged) {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_NE(problems[0].find("Canvas/Tutorial"), std::string::npos) << problems[0];
            EXPECT_NE(problems[0].find("Mission/Box"), std::string::npos) << problems[0];
        } else {
            EXPECT_TRUE(problems.empty()) << problems[0];
        }
    }
    // Shown again once every panel of the list is closed.
    auto* hidden = line.GetComponent<HiddenWhileOpen>();
    EXPECT_FALSE(hidden->shown());
    dialog.SetActive(false);
    other.SetActive(true);
    Frame();
    EXPECT_FALSE(hidden->shown());
    other.SetActive(false);
    Frame();
    EXPECT_TRUE(hidden->shown());
    EXPECT_FALSE(ui.BuildDrawList().items.empty());
}

TEST(Bindings, KeyNamesReadBackAndRebindingKeepsOtherKeys) {
    for (input::Key k : {input::key::E, input::key::Space, input::key::Escape, input::key::LeftShift,
                         input::key::F1, input::key::Up, 30 /* 1 */, 39 /* 0 */})
        EXPECT_EQ(input::KeyFromName(input::KeyName(k)), k) << input::KeyName(k);
    EXPECT_EQ(input::KeyFromName("space"), input::key::Space);
    EXPECT_EQ(input::KeyFromName("no such key"), 0);
    EXPECT_EQ(input::KeyName(250), "Key 250");

    input::Bindings b = input::Bindings::Defaults();
    EXPECT_EQ(b.PrimaryKey(input::kMoveForward), input::key::W);
    b.SetPrimaryKey(input::kMoveForward, input::key::Up);  // already its second key
    EXPECT_EQ(b.Keys(input::kMoveForward), std::vector<input::Key>{input::key::Up});
    b.SetPrimaryKey(input::kMoveBack, input::key::R);
    EXPECT_EQ(b.Keys(input::kMoveBack), (std::vector<input::Key>{input::key::R, input::key::Down}));
    const auto esc = b.ActionsOfKey(input::key::Escape);
    EXPECT_EQ(esc, (std::vector<std::string>{input::kPause, input::kCancel}));
    EXPECT_EQ(b.PrimaryPad(input::kAction), input::PadButton::X);
    EXPECT_EQ(b.PrimaryKey("Nothing"), 0);
}

}  // namespace
}  // namespace eng::ui
