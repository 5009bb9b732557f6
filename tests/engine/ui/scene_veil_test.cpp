#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/draw_list.h"

using eng::Vec2;
using eng::Vec4;
using eng::ui::DrawItem;
using eng::ui::DrawKind;
using eng::ui::DrawList;
using eng::ui::Rect;

namespace {

DrawItem RectItem(Rect r, Vec4 color) {
    DrawItem d;
    d.kind = DrawKind::Rect;
    d.rect = r;
    d.color = color;
    return d;
}

const Vec2 kScreen{1280.f, 720.f};
const Rect kFull{{0.f, 0.f}, {1280.f, 720.f}};
const Rect kButton{{10.f, 10.f}, {110.f, 60.f}};

}  // namespace

// Full-screen black rects leave the UI for the scene's veil; what they covered takes their
// darkening in its own colours, what lies over them keeps its own; anything else is no veil.
TEST(SceneVeil, FullScreenBlackRectsBecomeTheSceneVeil) {
    struct Case {
        const char* what;
        std::vector<DrawItem> items;
        float veil;                // the alpha returned
        std::vector<Vec2> shades;  // the red and alpha of each item left, in order
    };
    const Vec4 red{1.f, 0.f, 0.f, 0.5f};
    const std::vector<Case> cases = {
        {"no veil", {RectItem(kButton, red)}, 0.f, {{1.f, 0.5f}}},
        {"a button under a veil",
         {RectItem(kButton, red), RectItem(kFull, {0.f, 0.f, 0.f, 0.6f})},
         0.6f,
         {{0.4f, 0.5f}}},
        {"a button over a veil",
         {RectItem(kFull, {0.f, 0.f, 0.f, 0.6f}), RectItem(kButton, red)},
         0.6f,
         {{1.f, 0.5f}}},
        {"two veils: the lower button under both",
         {RectItem(kButton, red), RectItem(kFull, {0.f, 0.f, 0.f, 0.5f}), RectItem(kButton, red),
          RectItem(kFull, {0.f, 0.f, 0.f, 0.5f})},
         0.75f,
         {{0.25f, 0.5f}, {0.5f, 0.5f}}},
        {"a grey full-screen rect is no veil",
         {RectItem(kFull, {0.2f, 0.2f, 0.2f, 0.6f})},
         0.f,
         {{0.2f, 0.6f}}},
        {"a black rect short of the screen is no veil",
         {RectItem(Rect{{0.f, 0.f}, {1280.f, 700.f}}, {0.f, 0.f, 0.f, 0.6f})},
         0.f,
         {{0.f, 0.6f}}},
        {"an invisible black rect is no veil", {RectItem(kFull, {0.f, 0.f, 0.f, 0.f})}, 0.f, {{0.f, 0.f}}},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.items = c.items;
        EXPECT_NEAR(eng::ui::LiftSceneVeils(list, kScreen), c.veil, 1e-6f) << c.what;
        ASSERT_EQ(list.items.size(), c.shades.size()) << c.what;
        for (size_t i = 0; i < c.shades.size(); ++i) {
            EXPECT_NEAR(list.items[i].color.r, c.shades[i].x, 1e-6f) << c.what << ", item " << i;
            EXPECT_FLOAT_EQ(list.items[i].color.a, c.shades[i].y)
                << c.what << ", item " << i << ": alpha kept";
        }
    }
}

// Text under a veil is darkened in its runs (its colours) and its backing plate.
TEST(SceneVeil, TextUnderAVeilIsDarkenedInItsRunsAndBacking) {
    DrawList list;
    DrawItem text;
    text.kind = DrawKind::Text;
    text.rect = kButton;
    text.runs = {{"Play", {1.f, 0.8f, 0.2f, 1.f}, false}};
    text.backing = {0.5f, 0.5f, 0.5f, 0.9f};
    list.items = {text, RectItem(kFull, {0.f, 0.f, 0.f, 0.5f})};
    EXPECT_FLOAT_EQ(eng::ui::LiftSceneVeils(list, kScreen), 0.5f);
    ASSERT_EQ(list.items.size(), 1u);
    const DrawItem& t = list.items[0];
    EXPECT_EQ(t.runs[0].color, Vec4(0.5f, 0.4f, 0.1f, 1.f));
    EXPECT_EQ(t.backing, Vec4(0.25f, 0.25f, 0.25f, 0.9f));
}
