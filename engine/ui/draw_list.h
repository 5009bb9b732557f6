#pragma once
// What the UI draws, as plain data: built headless by UiSystem::BuildDrawList, drawn by a backend
// (ui_imgui.h draws it through ImGui draw lists). Items are in drawing order, back to front.
// Everything is in screen pixels (y down, origin top-left); colours are RGBA 0..1 with the canvas
// groups' alpha already applied. Widgets whose alpha ends at 0 produce no item.
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/rect.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"

namespace eng::ui {

class RawImage;

enum class DrawKind {
    Rect,     // solid colour (an Image without a sprite, slider parts)
    Sprite,   // picture `sprite` (file under assets/) over `rect`, sub-area `uv`
    Texture,  // the texture of `rawImage` over `rect`, sub-area `uv`
    Text,     // `runs` laid out in `rect`
    Outline,  // a frame of `thickness` pixels around `rect` (gamepad selection)
};

struct DrawItem {
    DrawKind kind = DrawKind::Rect;
    Rect rect;
    Vec4 color{1.f};
    const Component* source = nullptr;  // the widget that made the item
    // Rect / Sprite / Texture: the part of the picture drawn, in 0..1 texture coordinates
    // (y down). A horizontally or vertically filled image shrinks both `rect` and `uv`.
    Rect uv{{0.f, 0.f}, {1.f, 1.f}};
    // A radially filled image: a triangle fan (first point the centre) in screen pixels, drawn
    // instead of `rect`; texture coordinates follow from the point's place in `rect`.
    std::vector<Vec2> polygon;
    // When not empty (one per point of `polygon`): the points' texture coordinates, for a turned
    // picture whose points do not lie where they would in `rect`.
    std::vector<Vec2> polygonUv;
    std::string sprite;
    bool preserveAspect = false;
    const RawImage* rawImage = nullptr;
    // Text
    std::vector<TextRun> runs;
    float fontPixels = 0.f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    float lineSpacing = 1.f;
    Vec4 backing{0.f};  // a plate behind the laid-out lines when its alpha is above 0
    // Outline
    float thickness = 0.f;
};

struct DrawList {
    std::vector<DrawItem> items;
    // Items made by `c` (tests).
    std::vector<const DrawItem*> Of(const Component& c) const;
};

// Takes the full-screen black veils out of `list` (plain rects covering the whole `screen`, pixels,
// colour 0,0,0 with some alpha: a dimmed background under a card) and returns their combined
// alpha, for the renderer to lay over the 3D scene instead (GlRenderer::SetSceneVeil). Every item
// drawn under a veil takes its darkening in its own colours (times 1 - alpha, its alpha kept), so
// the picture is the same while the software renderer blends the veil over the scene's smaller
// picture, not over every pixel of the screen. 0 when there is none.
float LiftSceneVeils(DrawList& list, Vec2 screen);

// Geometry of a filled image (see image.h). Horizontal and vertical fills shrink `rect` and `uv`;
// a radial fill returns a fan around the rect's centre (empty when amount is 0, the full rect's
// outline when 1). Screen rects are y down.
void FillRect(Rect& rect, Rect& uv, FillMethod method, int origin, float amount);
std::vector<Vec2> RadialFillFan(const Rect& rect, int origin, bool clockwise, float amount);
// The fan of `rect` turned `degrees` anticlockwise (on a y-down screen) about its centre, and the
// texture coordinates of its points (`uv` is the picture's part the rect shows).
void TurnedRectFan(const Rect& rect, const Rect& uv, float degrees, std::vector<Vec2>& points,
                   std::vector<Vec2>& uvs);

}  // namespace eng::ui
