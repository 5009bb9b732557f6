#pragma once
// Draws the UI through Dear ImGui draw lists (library ph_ui_imgui; headless builds do without).
//
// The window loop, once per frame after ImGui::NewFrame:
//   ui.SetScreenSize(...); ui.SetCamera(view, proj);
//   eng::ui::DrawUi(ui.BuildDrawList(), ImGui::GetBackgroundDrawList(), fonts, textures);
//   eng::ui::DrawTouchControls(ImGui::GetBackgroundDrawList(), sdlInput.touch());
// Fonts must be added to the atlas before the ImGui backend builds its font texture
// (before the first ImGui_ImplOpenGL3_NewFrame): fonts.Load(ImGui::GetIO().Fonts).
#include <functional>
#include <string>
#include <vector>

#include <imgui.h>

#include "engine/ui/draw_list.h"

namespace eng::input {
class TouchControls;
}

namespace eng::ui {

// DejaVu Sans, regular and bold, baked at several sizes; text is drawn with the nearest baked
// size at or above the wanted size (5% below counts), scaled, so every size stays sharp. Text
// above the largest size is scaled up from it. Bigger sizes cost start-up time and atlas memory.
class UiFonts {
public:
    // Pixel sizes baked into the atlas.
    std::vector<float> sizes{16.f, 22.f, 30.f, 42.f, 60.f};

    // Adds the fonts from `fontDir` (DejaVuSans.ttf, DejaVuSans-Bold.ttf; default the Debian
    // location). Falls back to ImGui's built-in font when the files are missing (logged).
    // Returns false on that fallback.
    static constexpr const char* kSystemDir = "/usr/share/fonts/truetype/dejavu";
    bool Load(ImFontAtlas* atlas, const std::string& fontDir = kSystemDir);
    // The font to draw `pixels`-high text with; never null after Load.
    ImFont* Pick(float pixels, bool bold) const;
    bool loaded() const { return !regular_.empty(); }

private:
    std::vector<ImFont*> regular_, bold_;
};

// Resolves pictures for drawing. Either may be empty (then pictures draw as their tint colour).
struct UiTextures {
    // The texture of a sprite file (relative to assets/) and its size in pixels; nullptr: none.
    std::function<ImTextureID(const std::string& sprite, Vec2& size)> sprite;
    // The texture a raw image shows (its pixels, a camera's render target by name, or a picture)
    // and its size in pixels; set `flipY` for images stored bottom row first (GL render targets).
    // nullptr: nothing is drawn.
    std::function<ImTextureID(const RawImage& image, Vec2& size, bool& flipY)> raw;
};

// One line of laid-out text: pieces in drawing order at their pen positions (screen pixels).
struct TextPiece {
    std::string text;
    Vec2 position{0.f};
    ImFont* font = nullptr;
    float pixels = 0.f;
    Vec4 color{1.f};
};
// Breaks a text item into lines within its rect (at spaces when wrapping, always at '\n') and
// aligns them as the item says. A word longer than the rect stays whole. A line is
// kLineHeight x fontPixels x lineSpacing high, its glyphs centred in it.
inline constexpr float kLineHeight = 1.17f;
std::vector<TextPiece> LayoutText(const DrawItem& item, const UiFonts& fonts);
// The screen rect the laid-out lines of a text item cover (their line boxes); empty when nothing
// is drawn. Layout checks compare it with the widget's rect (layout_check.h).
Rect MeasureText(const DrawItem& item, const UiFonts& fonts);

// Draws every item in order: rects, sprites and raw images (whole, aspect-kept or as a fill's
// polygon), rich text, and outlines (at least 1 px). Needs an ImGui frame begun.
void DrawUi(const DrawList& list, ImDrawList* dl, const UiFonts& fonts, const UiTextures& textures);

// The virtual joystick (ring and knob) while a finger holds it.
void DrawTouchControls(ImDrawList* dl, const input::TouchControls& touch);

}  // namespace eng::ui
