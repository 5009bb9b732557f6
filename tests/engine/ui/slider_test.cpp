/*
 * Drives one slider through code and then through the pointer, checking its value, its change
 * callback and the width of its fill. The steps build on each other: each pointer check starts
 * from the state the previous one left.
 */
#include <gtest/gtest.h>

#include "engine/ui/slider.h"
#include "ui_fixture.h"

namespace {

using SliderTest = UiFixture;

TEST_F(SliderTest, ValueStaysInRangeDrawsItsFillAndFollowsADrag) {
    auto& canvas = Canvas();
    auto& o = Element("Loading", canvas, {100, 100}, {1000, 40});  // screen x 100..1100
    auto& s = o.AddComponent<eng::ui::Slider>();
    s.maxValue = 10.f;
    std::vector<float> changes;
    s.onValueChanged = [&](float v) { changes.push_back(v); };

    const std::pair<float, float> cases[] = {{4.5f, 4.5f}, {9.f, 9.f}, {12.f, 10.f}, {-1.f, 0.f}, {NAN, 0.f}};
    for (auto [in, out] : cases) {
        s.SetValue(in);
        EXPECT_EQ(s.value(), out) << in;
    }
    // Five calls give four changes: 12 is clamped to 10, -1 to 0, and NAN also lands on 0, which
    // is already the value.
    EXPECT_EQ(changes, (std::vector<float>{4.5f, 9.f, 10.f, 0.f}));  // no call when nothing changed

    s.SetValue(4.5f);
    const auto list = ui.BuildDrawList();
    const auto items = list.Of(s);
    ASSERT_EQ(items.size(), 2u);  // background and fill
    EXPECT_NEAR(items[1]->rect.width(), 450.f, 1e-3);

    // The bar starts at x 100 and is 1000 wide, so 850 maps to 750 / 1000 * 10 = 7.5. The y is
    // flipped because pointer positions run downwards.
    input.PointerDown({850, 1080 - 120});
    Frame();
    EXPECT_NEAR(s.value(), 7.5f, 1e-4);
    input.PointerMove({300, 1080 - 120});
    Frame();
    EXPECT_NEAR(s.value(), 2.f, 1e-4);
    input.PointerUp({300, 1080 - 120});
    Frame();

    s.interactable = false;  // a loading bar: pointer presses leave it alone
    // If the press were taken, x 1000 would set the value to 9.
    input.Click({1000, 1080 - 120});
    Frame();
    EXPECT_NEAR(s.value(), 2.f, 1e-4);
    s.wholeNumbers = true;
    s.SetValue(6.6f);
    EXPECT_EQ(s.value(), 7.f);
}

}  // namespace
