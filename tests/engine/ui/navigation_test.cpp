#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace {

using Navigation = UiFixture;

// A level-selection-like grid:   L1 L2 L3
//                                L4 L5 L6     (L5 locked)
TEST_F(Navigation, GamepadMovesBetweenInteractableButtonsAndSubmitClicks) {
    auto& canvas = Canvas();
    std::vector<eng::ui::Button*> b;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
            const std::string name = "L" + std::to_string(row * 3 + col + 1);
            b.push_back(&MakeButton(name.c_str(), canvas, {100.f + col * 300.f, 700.f - row * 200.f}));
        }
    b[4]->interactable = false;

    auto press = [&](const char* action) {
        input.Press(action);
        Frame();
    };
    EXPECT_EQ(ui.selected(), nullptr);
    press(eng::input::kNavRight);  // the first navigation selects the top-left button
    EXPECT_EQ(ui.selected(), b[0]);
    EXPECT_TRUE(ui.navigating());
    press(eng::input::kNavRight);
    EXPECT_EQ(ui.selected(), b[1]);
    press(eng::input::kNavDown);  // L5 is locked: the nearest one below is taken
    EXPECT_TRUE(ui.selected() == b[3] || ui.selected() == b[5]);
    press(eng::input::kNavUp);
    press(eng::input::kNavLeft);
    press(eng::input::kNavLeft);  // nothing further left: stays
    EXPECT_EQ(ui.selected(), b[0]);
    press(eng::input::kNavDown);
    EXPECT_EQ(ui.selected(), b[3]);
    press(eng::input::kNavRight);  // skips the locked L5
    EXPECT_EQ(ui.selected(), b[5]);

    press(eng::input::kSubmit);
    EXPECT_EQ(b[5]->clickCount(), 1u);

    // The selection shows as a frame while navigating, and the button tints.
    const auto list = ui.BuildDrawList();
    ASSERT_FALSE(list.items.empty());
    EXPECT_EQ(list.items.back().kind, eng::ui::DrawKind::Outline);
    EXPECT_EQ(list.Of(*b[5]->targetGraphic())[0]->color, b[5]->selectedColor);
    EXPECT_EQ(list.Of(*b[4]->targetGraphic())[0]->color, b[4]->disabledColor);

    // A selected button that becomes non-interactable is not clicked by Submit.
    b[5]->interactable = false;
    press(eng::input::kSubmit);
    EXPECT_EQ(b[5]->clickCount(), 1u);
    // Walking ends navigation and drops the selection: Submit (the pad's A, also Use) then
    // presses nothing, and navigation presses while walking are movement, not navigation.
    b[5]->interactable = true;
    const int player = 0;
    input.AcquireMove(&player);
    input.SetMove({0, 1});
    press(eng::input::kNavRight);
    EXPECT_EQ(ui.selected(), nullptr);
    EXPECT_FALSE(ui.navigating());
    input.SetMove({0, 0});
    press(eng::input::kSubmit);
    EXPECT_EQ(b[5]->clickCount(), 1u);
    press(eng::input::kNavDown);
    EXPECT_EQ(ui.selected(), b[0]);
    input.ReleaseMove(&player);
    // Pointer use ends the navigation look.
    input.Click({5, 5});
    Frame();
    EXPECT_FALSE(ui.navigating());
}

// An arrow key is movement and navigation at once: with no controller owning the movement (a
// menu, a panel that holds play) it moves the selection and Return presses it; while the player
// walks with it, it only walks.
TEST_F(Navigation, ArrowsNavigateUnlessAControllerOwnsTheMovement) {
    auto& canvas = Canvas();
    auto& top = MakeButton("Top", canvas, {400, 800});
    auto& bottom = MakeButton("Bottom", canvas, {400, 400});
    auto arrowDown = [&] {
        input.SetMove({0, -1});
        input.Press(eng::input::kNavDown);
        Frame();
        input.SetMove({0, 0});
    };
    arrowDown();
    EXPECT_EQ(ui.selected(), &top);
    arrowDown();
    EXPECT_EQ(ui.selected(), &bottom);
    input.Press(eng::input::kSubmit);
    Frame();
    EXPECT_EQ(bottom.clickCount(), 1u);

    const int player = 0;
    input.AcquireMove(&player);
    input.AcquireMove(&player);  // owned once however often it is asked
    arrowDown();
    EXPECT_EQ(ui.selected(), nullptr);
    input.Press(eng::input::kSubmit);
    Frame();
    EXPECT_EQ(bottom.clickCount(), 1u);
    input.ReleaseMove(&player);
    EXPECT_FALSE(input.moveOwned());
    arrowDown();
    EXPECT_EQ(ui.selected(), &top);
}

TEST_F(Navigation, HiddenPanelsAreNotNavigable) {
    auto& canvas = Canvas();
    auto& visible = MakeButton("Visible", canvas, {100, 100});
    auto& panel = Element("Panel", canvas, {0, 0}, {1920, 1080});
    auto& hidden = MakeButton("Hidden", panel, {100, 600});
    panel.AddComponent<eng::ui::CanvasGroup>().alpha = 0.f;
    input.Press(eng::input::kNavUp);
    Frame();
    EXPECT_EQ(ui.selected(), &visible);
    input.Press(eng::input::kNavUp);
    Frame();
    EXPECT_EQ(ui.selected(), &visible);
    panel.SetActive(false);
    panel.GetComponent<eng::ui::CanvasGroup>()->alpha = 1.f;
    input.Press(eng::input::kNavUp);
    Frame();
    EXPECT_NE(ui.selected(), &hidden);
}

}  // namespace
