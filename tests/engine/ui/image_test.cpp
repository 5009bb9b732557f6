/*
 * Checks image fills from the arithmetic up to the draw list: the amount is clamped, a linear fill
 * cuts the rectangle and its texture coordinates by the same share, and a radial fill becomes a
 * fan of points. The fixture test then draws an image and looks for the cut rectangle or the
 * polygon in its draw item. The last test loads scene text, where the image and text enums may be
 * given by name or by number.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/draw_list.h"
#include "engine/ui/image.h"
#include "ui_fixture.h"

using eng::Vec2;
using eng::ui::FillMethod;
using eng::ui::Rect;

namespace {

// Sums the triangles that join the first point to each pair of neighbours, half a cross product
// each. The absolute value makes the winding irrelevant, so clockwise and counterclockwise fans
// compare alike. For (0,0), (200,0), (200,100) it gives 200 * 100 / 2 = 10000; fewer than three
// points give 0.
float FanArea(const std::vector<Vec2>& fan) {
    float a = 0.f;
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        const Vec2 u = fan[i] - fan[0], v = fan[i + 1] - fan[0];
        a += std::abs(u.x * v.y - u.y * v.x) * 0.5f;
    }
    return a;
}

TEST(ImageFill, AmountIsClampedToZeroToOne) {
    eng::ui::Image img;
    const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {-1.f, 0.f}, {1.5f, 1.f}, {NAN, 0.f}, {1.f, 1.f}};
    for (auto [in, out] : cases) {
        img.SetFillAmount(in);
        EXPECT_EQ(img.fillAmount(), out) << in;
    }
    // A countdown bar filled in steps of 0.005 ends at exactly 1, however the float sum rounds.
    img.SetFillAmount(0.f);
    int steps = 0;
    // The exact comparison can end the loop because of the clamp: a sum just under 1 takes one
    // more step and is cut to 1. That is why 201 steps are allowed where 1 / 0.005 is 200. The
    // limit of 1000 ends the loop if 1 is never hit.
    while (img.fillAmount() != 1.f && steps < 1000) {
        img.SetFillAmount(img.fillAmount() + 0.005f);
        ++steps;
    }
    EXPECT_EQ(img.fillAmount(), 1.f);
    EXPECT_LE(steps, 201);
}

TEST(ImageFill, LinearFillsShrinkRectAndPicture) {
    struct Case {
        FillMethod m;
        int origin;
        Rect rect, uv;
    };
    const Rect full{{0, 0}, {200, 100}};
    const Case cases[] = {
        {FillMethod::Horizontal, 0, {{0, 0}, {50, 100}}, {{0, 0}, {0.25f, 1}}},
        {FillMethod::Horizontal, 1, {{150, 0}, {200, 100}}, {{0.75f, 0}, {1, 1}}},
        {FillMethod::Vertical, 0, {{0, 75}, {200, 100}}, {{0, 0.75f}, {1, 1}}},  // from the bottom, y down
        {FillMethod::Vertical, 1, {{0, 0}, {200, 25}}, {{0, 0}, {1, 0.25f}}},
    };
    for (const auto& c : cases) {
        // FillRect changes both in place, so each case starts from fresh copies. At 0.25 the 200
        // wide rectangle keeps 50, and uv keeps the same quarter, which crops the picture instead
        // of squeezing it.
        Rect r = full, uv{{0, 0}, {1, 1}};
        eng::ui::FillRect(r, uv, c.m, c.origin, 0.25f);
        EXPECT_EQ(r, c.rect) << int(c.m) << " origin " << c.origin;
        EXPECT_EQ(uv, c.uv) << int(c.m) << " origin " << c.origin;
    }
}

TEST(ImageFill, RadialFillCoversItsShareOfTheRect) {
    const Rect r{{0, 0}, {200, 100}};
    for (int origin = 0; origin < 4; ++origin)
        for (bool cw : {true, false})
            for (float amount : {0.1f, 0.25f, 0.5f, 0.8f, 1.f}) {
                const auto fan = eng::ui::RadialFillFan(r, origin, cw, amount);
                // Equal angles do not cover equal areas of a non-square rect, but quarters,
                // halves and the whole do by symmetry; the rest lies strictly between.
                const float area = FanArea(fan);
                if (amount == 0.25f || amount == 0.5f || amount == 1.f)
                    EXPECT_NEAR(area, 20000.f * amount, 1.f) << origin << cw << amount;
                else
                    EXPECT_TRUE(area > 0.f && area < 20000.f) << origin << cw << amount;
            }
    EXPECT_TRUE(eng::ui::RadialFillFan(r, 0, true, 0.f).empty());
    // From the top, clockwise, a quarter is the top-right quarter of the rect.
    for (const Vec2& p : eng::ui::RadialFillFan(r, 2, true, 0.25f)) {
        // The rectangle's centre is (100, 50) and y grows downwards, so the top-right quarter has
        // x from 100 up and y up to 50; the 1e-3 leaves room for rounding.
        EXPECT_GE(p.x, 100.f - 1e-3f);
        EXPECT_LE(p.y, 50.f + 1e-3f);
    }
}

using ImageDraw = UiFixture;

TEST_F(ImageDraw, FilledImagesDrawOnlyTheirFilledPart) {
    auto& canvas = Canvas();
    auto& bar = Element("Bar", canvas, {100, 100}, {400, 40});
    auto& img = bar.AddComponent<eng::ui::Image>();
    img.type = eng::ui::ImageType::Filled;
    img.SetFillAmount(0.5f);
    auto list = ui.BuildDrawList();
    auto items = list.Of(img);
    ASSERT_EQ(items.size(), 1u);
    // Canvas y grows upwards and screen y downwards, so the bar's top edge at 100 + 40 = 140 gives
    // the rectangle's min. Half of 400 is 200, hence the right edge at 300.
    EXPECT_EQ(items[0]->rect, (Rect{Screen({100, 140}), Screen({300, 100})}));

    img.SetFillAmount(0.f);
    EXPECT_TRUE(ui.BuildDrawList().Of(img).empty());

    img.fillMethod = FillMethod::Radial360;
    img.SetFillAmount(0.3f);
    list = ui.BuildDrawList();
    items = list.Of(img);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FALSE(items[0]->polygon.empty());
    EXPECT_EQ(eng::ui::SpriteName("pictures/Lock.png"), "Lock");
    EXPECT_EQ(eng::ui::SpriteName("Cup"), "Cup");
}

}  // namespace

#include "engine/scene/scene_loader.h"
#include "tests/support/scene_text.h"

namespace {

TEST(UiEnums, SceneDataNamesThemOrGivesTheirNumbers) {
    const char* text = R"({"objects": [ { "name": "Bar", "components": {
        "Image": { "type": "Filled", "fillMethod": "Radial360" },
        "Text": { "alignment": "UpperLeft" } } },
      { "name": "Old", "components": { "Image": { "type": 1, "fillMethod": 1 }, "Text": { "alignment": 8 } } } ] })";
    std::vector<eng::scene::Problem> problems;
    eng::World world;
    ASSERT_TRUE(test::BuildSceneText(world, text, "hud.json", "", problems)) << eng::scene::Summary(problems);
    const auto* bar = world.Find("Bar")->GetComponent<eng::ui::Image>();
    EXPECT_EQ(bar->type, eng::ui::ImageType::Filled);
    EXPECT_EQ(bar->fillMethod, FillMethod::Radial360);
    EXPECT_EQ(world.Find("Bar")->GetComponent<eng::ui::Text>()->alignment, eng::ui::TextAnchor::UpperLeft);
    EXPECT_EQ(world.Find("Old")->GetComponent<eng::ui::Image>()->fillMethod, FillMethod::Vertical);
    EXPECT_EQ(world.Find("Old")->GetComponent<eng::ui::Text>()->alignment, eng::ui::TextAnchor::LowerRight);
    // Written back by name.
    EXPECT_EQ(eng::TypeInfoOf<eng::ui::Image>().FindField("fillMethod")->get(bar), "Radial360");

    // The alignments run from 0 to 8, so 9 is the first number past the end. "Middle" carries its
    // own quotes to stay a JSON string once pasted in; the others are pasted as bare numbers.
    for (const char* bad : {R"("Middle")", "9", "-1", "1.5"}) {
        const std::string t =
            std::string(R"({"objects": [ { "name": "L", "components": { "Text": { "alignment": )") + bad +
            "} } } ] }";
        problems.clear();
        EXPECT_EQ(eng::scene::PrepareSceneText(t, "hud.json", "", {}, problems), nullptr) << bad;
        ASSERT_FALSE(problems.empty()) << bad;
        EXPECT_NE(problems[0].Text().find("expected one of UpperLeft, UpperCenter"), std::string::npos)
            << problems[0].Text();
    }
}

}  // namespace
