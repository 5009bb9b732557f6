#pragma once
// Draws the UI tree's draw list (engine/ui/draw_list.h) through an ImGui draw list: solid and
// filled rects, sprites and raw images (pictures, pixels set at run time, a camera's render
// target by name), rich text in DejaVu Sans (regular and bold, baked at several sizes and drawn
// from the nearest larger one so every size stays sharp), and the navigation outline.
// Needs the GL context current; GL textures are freed with the drawer.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/ui/draw_list.h"

struct ImDrawList;
struct ImFont;
struct ImGuiIO;

namespace eng {
class World;
}

namespace app {

class UiDrawer {
public:
    UiDrawer() = default;
    ~UiDrawer();
    UiDrawer(const UiDrawer&) = delete;
    UiDrawer& operator=(const UiDrawer&) = delete;

    // Adds the UI fonts to the atlas; call once after ImGui::CreateContext, before the first frame.
    // Returns the font for the developer overlay.
    ImFont* LoadFonts(ImGuiIO& io);
    void Draw(const eng::ui::DrawList& list, eng::World& world, ImDrawList& out);

private:
    struct Tex { uint32_t id = 0; int w = 0, h = 0; uint64_t revision = 0; };
    const Tex* Picture(const std::string& file);
    const Tex* Pixels(const eng::ui::RawImage& img);
    ImFont* FontFor(float pixels, bool bold) const;
    void DrawText(const eng::ui::DrawItem& item, ImDrawList& out);

    static constexpr int kSizes = 5;
    ImFont* regular_[kSizes] = {};
    ImFont* bold_[kSizes] = {};
    std::unordered_map<std::string, Tex> pictures_;
    std::unordered_map<const void*, Tex> pixels_;
};

}  // namespace app
