// Text layout of the UI drawer: wrapping, line breaks and alignment inside a label's rect,
// checked on the vertices it hands to ImGui (no GL needed for text).
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>

#include "app/ui_draw.h"
#include "engine/core/world.h"

namespace app {
namespace {

// Starts inside out, with the minimums at 1e9 and the maximums at -1e9, so the first vertex folded
// in sets all four sides. A label that draws nothing leaves it that way, and its height is then
// negative and fails the height checks.
struct Box { float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f; };

class UiDrawText : public ::testing::Test {
protected:
    // The order matters: the context must exist before GetIO, the fonts must be added before the
    // atlas is built, and ImGui wants a built atlas at NewFrame.
    UiDrawText() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1280, 720);
        io.DeltaTime = 1.f / 60.f;
        io.IniFilename = nullptr;
        drawer.LoadFonts(io);
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        // Called for its side effect of building the atlas; the pixels themselves go unused, since
        // no texture is uploaded.
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
        ImGui::NewFrame();
    }
    ~UiDrawText() override {
        ImGui::EndFrame();
        ImGui::DestroyContext();
    }
    // Draws one label and returns the box its glyphs cover.
    Box Draw(const char* text, eng::ui::TextAnchor align, bool wrap, float px = 30.f) {
        eng::ui::DrawList list;
        eng::ui::DrawItem item;
        item.kind = eng::ui::DrawKind::Text;
        // Corners, not position and size: the rect spans 300 by 200 pixels around the centre (250,
        // 200) that the alignment test expects.
        item.rect = {{100.f, 100.f}, {400.f, 300.f}};
        item.runs = {{text, eng::Vec4(1.f), false}};
        item.fontPixels = px;
        item.alignment = align;
        item.wrap = wrap;
        list.items.push_back(item);
        ImDrawList& dl = *ImGui::GetBackgroundDrawList();
        // Every call in a test shares this one background list, so the previous label's vertices
        // must go or the box would cover both labels. The reset also empties the clip and texture
        // stacks, which is why both are pushed again.
        dl._ResetForNewFrame();
        dl.PushClipRectFullScreen();
        dl.PushTextureID(ImGui::GetIO().Fonts->TexID);
        drawer.Draw(list, world, dl);
        Box b;
        for (const ImDrawVert& v : dl.VtxBuffer) {
            b.x0 = std::min(b.x0, v.pos.x);
            b.y0 = std::min(b.y0, v.pos.y);
            b.x1 = std::max(b.x1, v.pos.x);
            b.y1 = std::max(b.y1, v.pos.y);
        }
        return b;
    }
    eng::World world;
    UiDrawer drawer;
};

TEST_F(UiDrawText, WrapsAtSpacesToStayInsideTheRect) {
    const char* text = "the thief falls into the trap and the level is won";
    const Box wrapped = Draw(text, eng::ui::TextAnchor::UpperLeft, true);
    EXPECT_GE(wrapped.x0, 99.f);
    EXPECT_LE(wrapped.x1, 401.f);
    EXPECT_GT(wrapped.y1 - wrapped.y0, 30.f * 2.f);  // at least three lines
    const Box oneLine = Draw(text, eng::ui::TextAnchor::UpperLeft, false);
    EXPECT_GT(oneLine.x1, 450.f);                    // runs past the rect
    EXPECT_LT(oneLine.y1 - oneLine.y0, 30.f * 1.3f);
}

TEST_F(UiDrawText, NewlinesBreakEvenWithoutWrapping) {
    const Box b = Draw("Level\nComplete", eng::ui::TextAnchor::UpperLeft, false);
    // Two lines must exceed 48 px, while a single line stays under 39 px by the limit in the
    // wrapping test.
    EXPECT_GT(b.y1 - b.y0, 30.f * 1.6f);
}

TEST_F(UiDrawText, AlignsInsideTheRect) {
    struct Case { eng::ui::TextAnchor a; bool left, right, top, bottom; };
    const Case cases[] = {
        {eng::ui::TextAnchor::UpperLeft, true, false, true, false},
        {eng::ui::TextAnchor::LowerRight, false, true, false, true},
        {eng::ui::TextAnchor::MiddleCenter, false, false, false, false},
    };
    for (const auto& c : cases) {
        const Box b = Draw("Play", c.a, true);
        SCOPED_TRACE(static_cast<int>(c.a));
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

TEST_F(UiDrawText, LargeSizesAreDrawnAtTheirSize) {
    const Box small = Draw("Diamonds", eng::ui::TextAnchor::UpperLeft, false, 20.f);
    const Box big = Draw("Diamonds", eng::ui::TextAnchor::UpperLeft, false, 80.f);
    // 80 / 20 = 4. A size capped at 60, for example, would give a ratio near 3 and fail.
    EXPECT_NEAR((big.x1 - big.x0) / (small.x1 - small.x0), 4.f, 0.4f);
}

}  // namespace
}  // namespace app
