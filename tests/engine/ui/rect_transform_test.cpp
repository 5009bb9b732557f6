/*
 * Checks the rectangle arithmetic of UI layout at two levels. ComputeRect and CanvasScaleFactor
 * are first called directly over tables of inputs and expected results; the same rules are then
 * followed through objects in a fixture world, where a parent's rect feeds its child's. Canvas
 * rects have y up, while the screen rects asked of the UI system have y down.
 */
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "ui_fixture.h"

using eng::Vec2;
using eng::ui::Rect;

namespace {

// The size of a rect is the span between its anchors plus sizeDelta, so sizeDelta is the plain
// size when both anchors coincide and a negative margin when they stretch.
struct RectCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
    Rect expected;
};

TEST(ComputeRect, AnchorsPivotsAndSizes) {
    const Rect parent{{0, 0}, {1000, 500}};
    // In the 20-unit margin row the anchors span 1000 by 500, less 40 is 960 by 460, and the
    // centred pivot at (500, 250) gives (20, 20) to (980, 480). In the strip row the pivot's y of
    // 1 hangs the 80 units below the top edge, from 500 down to 420.
    const RectCase cases[] = {
        {"centred point anchor",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 50},
         {{450, 225}, {550, 275}}},
        {"offset from the centre",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {10, -20},
         {100, 50},
         {{460, 205}, {560, 255}}},
        {"bottom-left corner, pivot at its own corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {5, 5},
         {100, 50},
         {{5, 5}, {105, 55}}},
        {"top-right corner, pivot top-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {100, 50},
         {{890, 440}, {990, 490}}},
        {"full stretch", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {{0, 0}, {1000, 500}}},
        {"stretch with a 20-unit margin",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-40, -40},
         {{20, 20}, {980, 480}}},
        {"horizontal strip along the top",
         {0, 1},
         {1, 1},
         {.5f, 1},
         {0, 0},
         {0, 80},
         {{0, 420}, {1000, 500}}},
        {"right half, pivot left", {.5f, 0}, {1, 1}, {0, .5f}, {0, 0}, {0, 0}, {{500, 0}, {1000, 500}}},
    };
    for (const auto& c : cases) {
        const Rect r = eng::ui::ComputeRect(parent, c.anchorMin, c.anchorMax, c.pivot, c.pos, c.sizeDelta);
        EXPECT_NEAR(r.min.x, c.expected.min.x, 1e-3) << c.what;
        EXPECT_NEAR(r.min.y, c.expected.min.y, 1e-3) << c.what;
        EXPECT_NEAR(r.max.x, c.expected.max.x, 1e-3) << c.what;
        EXPECT_NEAR(r.max.y, c.expected.max.y, 1e-3) << c.what;
    }
    // A parent that does not start at the origin shifts everything.
    const Rect shifted =
        eng::ui::ComputeRect(Rect{{100, 200}, {300, 400}}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});
    EXPECT_EQ(shifted, (Rect{{100, 200}, {110, 210}}));
}

TEST(CanvasScale, InterpolatesBetweenWidthAndHeightInLogSpace) {
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    };
    // At 2400x1080 the width ratio is 1.25 and the height ratio 1. Halfway in log space is
    // sqrt(1.25), about 1.118, where a linear mean would give 1.125, a gap the tolerance does not
    // hide. A zero screen has no usable logarithm and must yield 1.
    const Case cases[] = {
        {{1920, 1080}, 0.5f, 1.f},
        {{1280, 720}, 0.5f, 2.f / 3.f},
        {{3840, 2160}, 0.f, 2.f},
        {{2400, 1080}, 0.f, 1.25f},  // a tall phone, matched on width
        {{2400, 1080}, 1.f, 1.f},    // ... on height
        {{2400, 1080}, 0.5f, std::sqrt(1.25f)},
        {{0, 0}, 0.5f, 1.f},  // no screen yet
    };
    for (const auto& c : cases)
        EXPECT_NEAR(eng::ui::CanvasScaleFactor(c.screen, {1920, 1080}, c.match), c.scale, 1e-4)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

using CanvasLayout = UiFixture;

TEST_F(CanvasLayout, CornerAnchoredElementsStayInTheirCornersOnAnyScreen) {
    auto& canvas = Canvas();
    auto& corner = world.CreateObject("TopRight", &canvas);
    auto& rt = corner.AddComponent<eng::ui::RectTransform>();
    // With the pivot on the same corner as the anchors, anchoredPosition is the inset of the
    // element's own top-right corner.
    rt.anchorMin = rt.anchorMax = rt.pivot = Vec2(1.f);
    rt.anchoredPosition = {-20, -20};
    rt.sizeDelta = {200, 100};
    corner.AddComponent<eng::ui::Image>();

    for (Vec2 screen : {Vec2(1920, 1080), Vec2(1280, 720), Vec2(2400, 1080), Vec2(800, 1200)}) {
        ui.SetScreenSize(screen);
        const float s = eng::ui::CanvasScaleFactor(screen, {1920, 1080}, 0.5f);
        Rect r;
        ASSERT_TRUE(ui.ScreenRectOf(corner, r));
        EXPECT_NEAR(r.max.x, screen.x - 20 * s, 1e-2) << screen.x;
        // Screen y runs down, so the inset from the top edge appears as min.y. At 1280x720 the
        // scale is 2/3 and the 20 units become about 13.3 pixels.
        EXPECT_NEAR(r.min.y, 20 * s, 1e-2) << screen.x;
        EXPECT_NEAR(r.width(), 200 * s, 1e-2) << screen.x;
    }
    // The component's own query agrees with the layout the UI system made.
    EXPECT_NEAR(rt.canvasRect().max.x, canvas.GetComponent<eng::ui::Canvas>()->size().x - 20, 1e-2);
}

TEST_F(CanvasLayout, ChildrenAreLaidOutInTheirParentsRectAndScaleWithIt) {
    auto& canvas = Canvas();
    auto& panel = Element("Panel", canvas, {100, 100}, {400, 300});
    auto& child = world.CreateObject("Fill", &panel);
    auto& rt = child.AddComponent<eng::ui::RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {-20, -20};
    EXPECT_EQ(rt.canvasRect(), (Rect{{110, 110}, {490, 390}}));

    panel.transform().SetLocalScale({2, 2, 1});  // about the panel's pivot, its bottom-left
    // The scale enlarges the panel's rect to 800 by 600 before the child is laid out in it, and
    // the child's sizeDelta is not doubled: 800 - 20 = 780 wide, from 110 to 890.
    EXPECT_EQ(rt.canvasRect(), (Rect{{110, 110}, {890, 690}}));

    // SetSize keeps the anchors.
    rt.SetSize({100, 50});
    // The stretched anchors already span the scaled 800 by 600, so the delta must make up the
    // difference: -700 and -550.
    EXPECT_EQ(rt.sizeDelta, Vec2(100 - 800, 50 - 600));
}

}  // namespace
