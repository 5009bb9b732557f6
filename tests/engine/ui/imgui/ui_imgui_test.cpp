/*
 * Checks how UI draw items become vertices in an ImGui draw list: which font size is picked, where
 * words land, how raw images are mapped and when a label gets a backing plate. The fixture opens a
 * frame, tests hand draw lists to DrawUi, and the outcome is read from the vertex buffer;
 * LayoutText is also asked directly for word positions. Vertices pile up in the background list
 * within a frame, so a test that measures the whole list must reset it first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "../ui_fixture.h"
#include "engine/ui/imgui/ui_imgui.h"
#include "engine/ui/raw_image.h"

namespace {

using eng::Vec2;

// Bounds that start inside out, so the first vertex folded in with min and max sets all four
// sides. If nothing is folded in, x0 stays above x1, and the box must not be read as a place.
struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

// An ImGui context with the UI fonts and a frame begun, no renderer: draw lists fill headless.
struct ImGuiUi : UiFixture {
    eng::ui::UiFonts fonts;
    // What fonts.Load returned, kept so that a test can report missing DejaVu fonts; the
    // constructor itself does not fail on it.
    bool dejavu = false;
    ImGuiUi() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // No window-state file: parallel tests would write and read one in the working folder.
        io.IniFilename = nullptr;
        dejavu = fonts.Load(io.Fonts);
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        // Asking for the pixels builds the font atlas, which NewFrame needs and a renderer backend
        // would normally have prepared. The pixels and their size are not used afterwards.
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
        // No platform backend fills in the display size here, and ImGui's default is negative,
        // which NewFrame asserts against.
        io.DisplaySize = ImVec2(1920, 1080);
        io.DeltaTime = 1.f / 60.f;
        ImGui::NewFrame();
    }
    ~ImGuiUi() override {
        ImGui::EndFrame();
        ImGui::DestroyContext();
    }
    // Draws the fixture's current UI and returns how many vertices that added. Taking the
    // difference lets it be called repeatedly in one frame without a reset, as the list keeps what
    // earlier calls put there.
    int Draw() {
        ImDrawList* dl = ImGui::GetBackgroundDrawList();
        const int before = dl->VtxBuffer.Size;
        eng::ui::DrawUi(ui.BuildDrawList(), dl, fonts, {});
        return dl->VtxBuffer.Size - before;
    }
    // Draws one label over (100,100)-(400,300) and returns the box its glyphs cover.
    Box DrawLabel(const char* text, eng::ui::TextAnchor align, bool wrap, float px = 30.f) {
        eng::ui::DrawList list;
        eng::ui::DrawItem item;
        item.kind = eng::ui::DrawKind::Text;
        item.rect = {{100.f, 100.f}, {400.f, 300.f}};
        item.runs = {{text, eng::Vec4(1.f), false}};
        item.fontPixels = px;
        item.alignment = align;
        item.wrap = wrap;
        list.items.push_back(item);
        ImDrawList& dl = *ImGui::GetBackgroundDrawList();
        // The reset drops the previous label's vertices, which would otherwise widen this label's
        // box. It also empties the clip and texture stacks, so both are pushed again before
        // drawing. The full-screen clip leaves room for text that runs past its rectangle, which
        // some tests measure.
        dl._ResetForNewFrame();
        dl.PushClipRectFullScreen();
        dl.PushTextureID(ImGui::GetIO().Fonts->TexID);
        eng::ui::DrawUi(list, &dl, fonts, {});
        Box b;
        for (const ImDrawVert& v : dl.VtxBuffer) {
            b.x0 = std::min(b.x0, v.pos.x);
            b.y0 = std::min(b.y0, v.pos.y);
            b.x1 = std::max(b.x1, v.pos.x);
            b.y1 = std::max(b.y1, v.pos.y);
        }
        return b;
    }
    // Builds a 32 pixel text item with its top left corner at (100, 100) for LayoutText. Unlike
    // DrawLabel it parses rich text, so tags in the string become styled runs, and it leaves
    // wrapping at the item's default.
    eng::ui::DrawItem TextItem(const char* text, eng::ui::TextAnchor a, Vec2 size = {400, 200}) {
        eng::ui::DrawItem d;
        d.kind = eng::ui::DrawKind::Text;
        d.rect = {{100, 100}, {100 + size.x, 100 + size.y}};
        d.runs = eng::ui::ParseRichText(text, eng::Vec4(1), false);
        d.fontPixels = 32;
        d.alignment = a;
        return d;
    }
};

TEST_F(ImGuiUi, FontsAreDejaVuAtEveryBakedSize) {
    EXPECT_TRUE(dejavu) << "fonts-dejavu-core is listed in scripts/install-deps.sh";
    EXPECT_EQ(fonts.Pick(20, false)->FontSize, 22.f);
    EXPECT_EQ(fonts.Pick(22, false)->FontSize, 22.f);
    EXPECT_EQ(fonts.Pick(23, false)->FontSize, 22.f);  // 5% below a baked size still takes it
    // 22 is about 8% below 24, beyond the 5% allowance, so the next baked size is taken. For 23
    // the gap is about 4%.
    EXPECT_EQ(fonts.Pick(24, false)->FontSize, 30.f);
    EXPECT_EQ(fonts.Pick(500, true)->FontSize, 60.f);  // scaled up from the largest
    EXPECT_NE(fonts.Pick(32, true), fonts.Pick(32, false));
}

TEST_F(ImGuiUi, TextWrapsAtSpacesAndAligns) {
    using A = eng::ui::TextAnchor;
    const auto one = eng::ui::LayoutText(TextItem("Pick the Cup", A::MiddleCenter), fonts);
    ASSERT_EQ(one.size(), 3u);  // three words on one line
    EXPECT_EQ(one[0].position.y, one[2].position.y);
    // The rectangle spans y 100 to 300, so its middle is 200, and a single line starts half a line
    // height above it: 32 / 2 = 16 times kLineHeight.
    EXPECT_NEAR(one[0].position.y, 200.f - 16.f * eng::ui::kLineHeight, 0.5f);  // vertically centred
    // The line's width runs from the start of the first word to the end of the last, whose own
    // width has to be measured because a placed word gives only its start.
    const float lineW =
        one[2].position.x + fonts.Pick(32, false)->CalcTextSizeA(32, FLT_MAX, 0, "Cup").x - one[0].position.x;
    // Compares the gap left of the line with the gap right of it, which is the 400 wide rectangle
    // less the left gap and the line.
    EXPECT_NEAR(one[0].position.x - 100.f, 400.f - (one[0].position.x - 100.f) - lineW, 1.f);

    const auto left =
        eng::ui::LayoutText(TextItem("Run before you catch by theif", A::UpperLeft, {160, 300}), fonts);
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left[0].position, Vec2(100, 100));
    EXPECT_GT(left.back().position.y, left[0].position.y);      // wrapped onto more lines
    for (const auto& p : left) EXPECT_GE(p.position.x, 100.f);  // every line starts inside the rect

    const auto lines = eng::ui::LayoutText(TextItem("a\nb", A::LowerRight), fonts);
    ASSERT_EQ(lines.size(), 2u);
    // The last line's box ends at the rectangle's bottom, 300, so it starts one full line height
    // above that.
    EXPECT_NEAR(lines[1].position.y, 300.f - 32.f * eng::ui::kLineHeight, 0.5f);

    const auto styled =
        eng::ui::LayoutText(TextItem("Pick the <b><color=#ff0000>Key</color></b>", A::MiddleLeft), fonts);
    // The tags leave no pieces of their own: three words remain, and only the third carries the
    // bold font and the red colour.
    ASSERT_EQ(styled.size(), 3u);
    EXPECT_EQ(styled[2].font, fonts.Pick(32, true));
    EXPECT_EQ(styled[2].color, eng::Vec4(1, 0, 0, 1));
}

TEST_F(ImGuiUi, WrapsAtSpacesToStayInsideTheRect) {
    const char* text = "the thief falls into the trap and the level is won";
    const Box wrapped = DrawLabel(text, eng::ui::TextAnchor::UpperLeft, true);
    EXPECT_GE(wrapped.x0, 99.f);
    EXPECT_LE(wrapped.x1, 401.f);
    EXPECT_GT(wrapped.y1 - wrapped.y0, 30.f * 2.f);  // at least three lines
    const Box oneLine = DrawLabel(text, eng::ui::TextAnchor::UpperLeft, false);
    EXPECT_GT(oneLine.x1, 450.f);  // runs past the rect
    EXPECT_LT(oneLine.y1 - oneLine.y0, 30.f * 1.3f);
}

TEST_F(ImGuiUi, NewlinesBreakEvenWithoutWrapping) {
    const Box b = DrawLabel("Level\nComplete", eng::ui::TextAnchor::UpperLeft, false);
    // One line of 30 pixel text stays under 39 in the wrapping test, so a height above 48 needs a
    // second line.
    EXPECT_GT(b.y1 - b.y0, 30.f * 1.6f);
}

TEST_F(ImGuiUi, GlyphsAlignInsideTheRect) {
    struct Case {
        eng::ui::TextAnchor a;
        bool left, right, top, bottom;
    };
    const Case cases[] = {
        {eng::ui::TextAnchor::UpperLeft, true, false, true, false},
        {eng::ui::TextAnchor::LowerRight, false, true, false, true},
        {eng::ui::TextAnchor::MiddleCenter, false, false, false, false},
    };
    for (const auto& c : cases) {
        const Box b = DrawLabel("Play", c.a, true);
        SCOPED_TRACE(static_cast<int>(c.a));
        // Comparing with true or false checks both directions: text must touch the edges it is
        // aligned to and stay away from the others. The word is much smaller than the 300x200
        // rectangle, so it cannot touch opposite edges at once. The vertical limits are looser
        // because glyphs do not fill the whole line height.
        EXPECT_EQ(b.x0 < 110.f, c.left);
        EXPECT_EQ(b.x1 > 390.f, c.right);
        EXPECT_EQ(b.y0 < 112.f, c.top);
        EXPECT_EQ(b.y1 > 285.f, c.bottom);
        if (c.a == eng::ui::TextAnchor::MiddleCenter) {
            EXPECT_NEAR((b.x0 + b.x1) * 0.5f, 250.f, 4.f);
            EXPECT_NEAR((b.y0 + b.y1) * 0.5f, 200.f, 6.f);
        }
    }
}

TEST_F(ImGuiUi, LargeSizesAreDrawnAtTheirSize) {
    const Box small = DrawLabel("Diamonds", eng::ui::TextAnchor::UpperLeft, false, 20.f);
    const Box big = DrawLabel("Diamonds", eng::ui::TextAnchor::UpperLeft, false, 80.f);
    // 80 / 20 = 4. The two sizes come from different baked fonts, 22 scaled down and 60 scaled up,
    // so the ratio holds only if glyphs are scaled to the requested size.
    EXPECT_NEAR((big.x1 - big.x0) / (small.x1 - small.x0), 4.f, 0.4f);
}

// Raw images come from the look-up with their size: kept in aspect, flipped for render targets
// stored bottom row first, and drawn as a fill's polygon when they have one.
TEST_F(ImGuiUi, RawImagesUseTheLookupSizeAndFlip) {
    auto& canvas = Canvas();
    auto& raw = Element("Minimap", canvas, {0, 0}, {100, 100}).AddComponent<eng::ui::RawImage>();
    eng::ui::UiTextures tex;
    int asked = 0;
    tex.raw = [&](const eng::ui::RawImage& img, Vec2& size, bool& flipY) -> ImTextureID {
        ++asked;
        EXPECT_EQ(&img, &raw);
        size = {200, 100};
        flipY = true;
        // The handle is only compared with the draw commands below and never dereferenced, so it
        // needs no real texture behind it.
        return reinterpret_cast<ImTextureID>(intptr_t(7));
    };
    eng::ui::DrawItem d;
    d.kind = eng::ui::DrawKind::Texture;
    d.rect = {{0, 0}, {100, 100}};
    d.rawImage = &raw;
    d.preserveAspect = true;
    eng::ui::DrawList list;
    list.items.push_back(d);
    // The list holds its own copy of the first item, so d can be changed and pushed again as the
    // polygon case.
    d.preserveAspect = false;
    d.polygon = {{50, 50}, {50, 0}, {100, 0}, {100, 100}};
    list.items.push_back(d);

    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    dl._ResetForNewFrame();
    dl.PushClipRectFullScreen();
    eng::ui::DrawUi(list, &dl, fonts, tex);
    EXPECT_EQ(asked, 2);
    // Four corners for the plain image, then one vertex for each of the four polygon points. The
    // indexing below relies on this order and on no extra edge vertices.
    ASSERT_EQ(dl.VtxBuffer.Size, 4 + 4);
    const ImDrawVert* q = dl.VtxBuffer.Data;
    EXPECT_EQ(q[0].pos.x, 0.f);  // 200x100 into 100x100: full width, half height, centred
    EXPECT_EQ(q[0].pos.y, 25.f);
    EXPECT_EQ(q[2].pos.y, 75.f);
    EXPECT_EQ(q[0].uv.y, 1.f);  // top of the screen shows the texture's last row
    EXPECT_EQ(q[2].uv.y, 0.f);
    const ImDrawVert* fan = q + 4;
    // The centre maps to the middle of the texture, which the flip leaves where it is; the corners
    // below show the flip.
    EXPECT_EQ(fan[0].uv.x, 0.5f);
    EXPECT_EQ(fan[0].uv.y, 0.5f);
    EXPECT_EQ(fan[2].uv.x, 1.f);
    EXPECT_EQ(fan[2].uv.y, 1.f);  // (100,0) on screen: flipped to the bottom row
    EXPECT_EQ(fan[3].uv.y, 0.f);
    bool textured = false;
    for (const ImDrawCmd& c : dl.CmdBuffer)
        textured |= c.TextureId == reinterpret_cast<ImTextureID>(intptr_t(7));
    EXPECT_TRUE(textured);
}

TEST_F(ImGuiUi, HiddenGroupsDrawNothing) {
    auto& canvas = Canvas();
    auto& panel = Element("Panel", canvas, {0, 0}, {800, 400});
    auto& group = panel.AddComponent<eng::ui::CanvasGroup>();
    panel.AddComponent<eng::ui::Image>().color = {0.2f, 0.3f, 0.8f, 1.f};
    auto& label = Element("Label", panel, {0, 0}, {800, 400}).AddComponent<eng::ui::Text>();
    label.text = "Mission: find the key";
    auto& bar = Element("Bar", panel, {0, 0}, {400, 20}).AddComponent<eng::ui::Image>();
    bar.type = eng::ui::ImageType::Filled;
    bar.fillMethod = eng::ui::FillMethod::Radial360;
    bar.SetFillAmount(0.6f);
    // The label alone has 18 visible glyphs of four vertices each, so the count is well above 20
    // while the group is shown.
    EXPECT_GT(Draw(), 20);
    group.alpha = 0.f;
    // The group sits on the panel itself, so its zero alpha must remove the panel's own image as
    // well as the label and the bar below it.
    EXPECT_EQ(Draw(), 0);
}

}  // namespace

namespace {

// A label's backing: a plate behind its lines (not its whole rect), in the backing's colour faded
// with its group; none without a backing colour or without text.
TEST_F(ImGuiUi, ABackingIsAPlateBehindTheLinesOnly) {
    auto& canvas = Canvas();
    auto& obj = Element("Tutorial", canvas, {0, 0}, {1400, 70});
    auto& group = obj.AddComponent<eng::ui::CanvasGroup>();
    auto& label = obj.AddComponent<eng::ui::Text>();
    label.text = "Hide";
    label.fontSize = 36.f;
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    auto draw = [&] {
        dl._ResetForNewFrame();
        dl.PushClipRectFullScreen();
        dl.PushTextureID(ImGui::GetIO().Fonts->TexID);
        eng::ui::DrawUi(ui.BuildDrawList(), &dl, fonts, {});
    };
    // An alpha of 0.6 is 0.6 * 255 = 153. Under a group at 0.5 it is 76.5, written as 77 in the
    // cases; the tolerance of 1 below accepts rounding either way.
    const ImU32 dark = IM_COL32(0, 0, 0, 153);
    struct Case {
        const char* what;
        const char* text;
        eng::Vec4 backing;
        float alpha;
        bool plate;
        ImU32 color;
    } cases[] = {
        {"no backing", "Hide", eng::Vec4(0.f), 1.f, false, 0},
        {"a backing", "Hide", {0.f, 0.f, 0.f, 0.6f}, 1.f, true, dark},
        {"faded with its group", "Hide", {0.f, 0.f, 0.f, 0.6f}, 0.5f, true, IM_COL32(0, 0, 0, 77)},
        {"no text, no plate", "", {0.f, 0.f, 0.f, 0.6f}, 1.f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Text, backing and group alpha are set again for each case, so nothing carries over from
        // the one before.
        label.text = c.text;
        label.backing = c.backing;
        group.alpha = c.alpha;
        draw();
        // Glyph quads are white; a plate is the only vertex of another colour (its smoothed edge
        // adds clear vertices, left out).
        Box plate, glyphs;
        bool any = false;
        for (const ImDrawVert& v : dl.VtxBuffer) {
            if ((v.col >> IM_COL32_A_SHIFT) == 0) continue;
            // Alpha is masked out of the comparison because the group fades the glyphs too: a
            // half-faded glyph is still white in its three colour channels.
            Box& b = (v.col & IM_COL32(255, 255, 255, 0)) == IM_COL32(255, 255, 255, 0) ? glyphs : plate;
            if (&b == &plate) {
                any = true;
                EXPECT_NEAR(double(v.col >> IM_COL32_A_SHIFT), double(c.color >> IM_COL32_A_SHIFT), 1.0);
            }
            b.x0 = std::min(b.x0, v.pos.x);
            b.y0 = std::min(b.y0, v.pos.y);
            b.x1 = std::max(b.x1, v.pos.x);
            b.y1 = std::max(b.y1, v.pos.y);
        }
        EXPECT_EQ(any, c.plate);
        // Without a plate its box is still inside out, so the comparisons below would mean
        // nothing.
        if (!c.plate) continue;
        // Around the glyphs, with a margin, and far narrower than the 1400-wide rect.
        EXPECT_LT(plate.x0, glyphs.x0);
        EXPECT_GT(plate.x1, glyphs.x1);
        EXPECT_LT(plate.y0, glyphs.y0);
        EXPECT_GT(plate.y1, glyphs.y1);
        EXPECT_LT(plate.x1 - plate.x0, 400.f);
    }
}

}  // namespace
