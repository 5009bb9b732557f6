#include <gtest/gtest.h>

#include "../ui_fixture.h"
#include "engine/ui/imgui/ui_imgui.h"

namespace {

using eng::Vec2;

// An ImGui context with the UI fonts and a frame begun, no renderer: draw lists fill headless.
struct ImGuiUi : UiFixture {
    eng::ui::UiFonts fonts;
    bool dejavu = false;
    ImGuiUi() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        dejavu = fonts.Load(io.Fonts);
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
        io.DisplaySize = ImVec2(1920, 1080);
        io.DeltaTime = 1.f / 60.f;
        ImGui::NewFrame();
    }
    ~ImGuiUi() override {
        ImGui::EndFrame();
        ImGui::DestroyContext();
    }
    int Draw() {
        ImDrawList* dl = ImGui::GetBackgroundDrawList();
        const int before = dl->VtxBuffer.Size;
        eng::ui::DrawUi(ui.BuildDrawList(), dl, fonts, {});
        return dl->VtxBuffer.Size - before;
    }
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
    EXPECT_EQ(fonts.Pick(20, false)->FontSize, 24.f);
    EXPECT_EQ(fonts.Pick(24, false)->FontSize, 24.f);
    EXPECT_EQ(fonts.Pick(500, true)->FontSize, 80.f);
    EXPECT_NE(fonts.Pick(32, true), fonts.Pick(32, false));
}

TEST_F(ImGuiUi, TextWrapsAtSpacesAndAligns) {
    using A = eng::ui::TextAnchor;
    const auto one = eng::ui::LayoutText(TextItem("Pick the Cup", A::MiddleCenter), fonts);
    ASSERT_EQ(one.size(), 3u);  // three words on one line
    EXPECT_EQ(one[0].position.y, one[2].position.y);
    EXPECT_NEAR(one[0].position.y, 200.f - 16.f, 0.5f);  // vertically centred
    const float lineW =
        one[2].position.x + fonts.Pick(32, false)->CalcTextSizeA(32, FLT_MAX, 0, "Cup").x - one[0].position.x;
    EXPECT_NEAR(one[0].position.x - 100.f, 400.f - (one[0].position.x - 100.f) - lineW, 1.f);

    const auto left =
        eng::ui::LayoutText(TextItem("Run before you catch by theif", A::UpperLeft, {160, 300}), fonts);
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left[0].position, Vec2(100, 100));
    EXPECT_GT(left.back().position.y, left[0].position.y);      // wrapped onto more lines
    for (const auto& p : left) EXPECT_GE(p.position.x, 100.f);  // every line starts inside the rect

    const auto lines = eng::ui::LayoutText(TextItem("a\nb", A::LowerRight), fonts);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[1].position.y, 300.f - 32.f, 0.5f);

    const auto styled =
        eng::ui::LayoutText(TextItem("Pick the <b><color=#ff0000>Key</color></b>", A::MiddleLeft), fonts);
    ASSERT_EQ(styled.size(), 3u);
    EXPECT_EQ(styled[2].font, fonts.Pick(32, true));
    EXPECT_EQ(styled[2].color, eng::Vec4(1, 0, 0, 1));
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
    EXPECT_GT(Draw(), 20);
    group.alpha = 0.f;
    EXPECT_EQ(Draw(), 0);
}

}  // namespace
