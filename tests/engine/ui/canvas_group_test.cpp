/*
 * Checks how a canvas group changes the widgets beneath it in the object tree: whether they are
 * drawn, how faded they are, and which button a click reaches. Both tests lay a large button under
 * the grouped widgets, so a click that passes through them is counted there. Each click is
 * followed by Frame() before the counts are read.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace {

using CanvasGroupTest = UiFixture;

TEST_F(CanvasGroupTest, AlphaZeroHidesTheWidgetsFromDrawingAndClicks) {
    auto& canvas = Canvas();
    auto& below = MakeButton("Below", canvas, {0, 0}, {600, 600});
    auto& controls = Element("MobileControls", canvas, {0, 0}, {600, 600});
    auto& group = controls.AddComponent<eng::ui::CanvasGroup>();
    auto& jump = MakeButton("Jump", controls, {100, 100});
    auto& label = controls.AddComponent<eng::ui::Text>();
    label.text = "Controls";

    auto drawn = [&] { return ui.BuildDrawList(); };
    EXPECT_EQ(drawn().Of(*jump.targetGraphic()).size(), 1u);
    EXPECT_EQ(drawn().Of(label).size(), 1u);

    group.alpha = 0.5f;
    const auto halfList = drawn();
    const auto half = halfList.Of(*jump.targetGraphic());
    ASSERT_EQ(half.size(), 1u);
    EXPECT_FLOAT_EQ(half[0]->color.a, 0.5f);

    group.alpha = 0.f;
    const auto list = drawn();
    EXPECT_TRUE(list.Of(*jump.targetGraphic()).empty());
    EXPECT_TRUE(list.Of(label).empty());
    EXPECT_EQ(list.Of(*below.targetGraphic()).size(), 1u);
    eng::ui::Rect r;
    // The result r is left unread: a widget hidden by its group has no screen rectangle to report.
    EXPECT_FALSE(ui.ScreenRectOf(jump.gameObject(), r));

    // The click passes through the hidden widgets to the button below them.
    input.Click(Screen({150, 150}));
    Frame();
    EXPECT_EQ(jump.clickCount(), 0u);
    EXPECT_EQ(below.clickCount(), 1u);

    group.alpha = 1.f;
    input.Click(Screen({150, 150}));
    Frame();
    EXPECT_EQ(jump.clickCount(), 1u);
}

TEST_F(CanvasGroupTest, InteractableAndBlocksRaycastsApplyToTheWholeSubtree) {
    auto& canvas = Canvas();
    auto& below = MakeButton("Below", canvas, {0, 0}, {600, 600});
    auto& outer = Element("Outer", canvas, {0, 0}, {600, 600});
    auto& og = outer.AddComponent<eng::ui::CanvasGroup>();
    auto& inner = Element("Inner", outer, {0, 0}, {600, 600});
    auto& button = MakeButton("Deep", inner, {100, 100});

    og.interactable = false;
    EXPECT_FALSE(button.IsInteractable());
    input.Click(Screen({150, 150}));
    Frame();
    // A count cannot be negative, so a zero sum means that neither button was clicked.
    EXPECT_EQ(button.clickCount() + below.clickCount(), 0u);  // locked but still in the way

    og.blocksRaycasts = false;
    input.Click(Screen({150, 150}));
    Frame();
    EXPECT_EQ(below.clickCount(), 1u);

    // A group that ignores its parents starts afresh.
    auto& ig = inner.AddComponent<eng::ui::CanvasGroup>();
    ig.ignoreParentGroups = true;
    // The outer group is still locked and still lets clicks through here, so this check and the
    // click below both depend on the inner group dropping those settings.
    EXPECT_TRUE(button.IsInteractable());
    input.Click(Screen({150, 150}));
    Frame();
    EXPECT_EQ(button.clickCount(), 1u);

    // A disabled group has no effect; alpha multiplies down the tree.
    ig.ignoreParentGroups = false;
    ig.alpha = 0.5f;
    og.alpha = 0.5f;
    og.interactable = true;
    og.blocksRaycasts = true;
    // 0.5 from the inner group times 0.5 from the outer gives 0.25; once the outer one is
    // disabled, only the inner 0.5 is left.
    EXPECT_FLOAT_EQ(eng::ui::GroupStateOf(button.gameObject()).alpha, 0.25f);
    og.SetEnabled(false);
    EXPECT_FLOAT_EQ(eng::ui::GroupStateOf(button.gameObject()).alpha, 0.5f);
}

}  // namespace
