/*
 * Turns a DrawList into ImGui draw commands. DrawUi walks the items in order: plain rects and
 * outlines go to ImGui directly, pictures through DrawPicture, and anything with a polygon through
 * DrawFan. Text is broken into placed pieces by LayoutText, which MeasureText also uses, so a
 * backing plate fits the lines that are drawn. UiFonts supplies the fonts for both measuring and
 * drawing, so the two have to pick by the same pixel size and weight.
 */
#include "engine/ui/imgui/ui_imgui.h"

#include <algorithm>
#include <cfloat>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/input/touch_controls.h"
#include "engine/ui/raw_image.h"

namespace eng::ui {

namespace {

ImU32 Col(const Vec4& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(glm::clamp(c.r, 0.f, 1.f), glm::clamp(c.g, 0.f, 1.f),
                                                 glm::clamp(c.b, 0.f, 1.f), glm::clamp(c.a, 0.f, 1.f)));
}
ImVec2 V(Vec2 v) {
    return ImVec2(v.x, v.y);
}

float Width(ImFont* f, float px, std::string_view s) {
    // An empty view may hold a null pointer, and ImGui takes a null end to mean text up to a
    // terminating zero.
    if (s.empty()) return 0.f;
    return f->CalcTextSizeA(px, FLT_MAX, 0.f, s.data(), s.data() + s.size()).x;
}

}  // namespace

bool UiFonts::Load(ImFontAtlas* atlas, const std::string& fontDir) {
    regular_.clear();
    bold_.clear();
    namespace fs = std::filesystem;
    const std::string reg = (fs::path(fontDir) / "DejaVuSans.ttf").string();
    const std::string bld = (fs::path(fontDir) / "DejaVuSans-Bold.ttf").string();
    std::error_code ec;
    const bool haveFiles = fs::exists(reg, ec) && fs::exists(bld, ec);
    // Pick takes the first size that is large enough, so the sizes must ascend, and both font
    // vectors must follow the same order.
    std::sort(sizes.begin(), sizes.end());
    if (sizes.empty()) sizes.push_back(32.f);
    for (float px : sizes) {
        ImFontConfig cfg;
        cfg.OversampleH = 1;
        cfg.OversampleV = 1;
        cfg.PixelSnapH = true;
        if (haveFiles) {
            regular_.push_back(atlas->AddFontFromFileTTF(reg.c_str(), px, &cfg));
            bold_.push_back(atlas->AddFontFromFileTTF(bld.c_str(), px, &cfg));
        }
    }
    const bool ok = haveFiles &&
                    std::none_of(regular_.begin(), regular_.end(), [](ImFont* f) { return !f; }) &&
                    std::none_of(bold_.begin(), bold_.end(), [](ImFont* f) { return !f; });
    if (!ok) {
        log::Warn("UI fonts: DejaVu Sans not found in {}; using ImGui's built-in font", fontDir);
        // One entry per size keeps the indices in step with `sizes`. Bold shares the same font
        // here, so it looks like regular text.
        regular_.assign(sizes.size(), atlas->AddFontDefault());
        bold_ = regular_;
        return false;
    }
    return true;
}

ImFont* UiFonts::Pick(float pixels, bool bold) const {
    const auto& set = bold ? bold_ : regular_;
    // Before Load the sets are empty, and ImGui's current font stands in.
    if (set.empty()) return ImGui::GetFont();
    // With the default sizes, 23 px takes the 22 px font (23 x 0.95 = 21.85), while 24 px needs
    // 22.8 and takes the 30 px one.
    for (size_t i = 0; i < sizes.size() && i < set.size(); ++i)
        if (sizes[i] >= pixels * 0.95f) return set[i];
    return set.back();
}

// Works in three passes: cuts the runs into words, groups of spaces and newlines with their
// widths, gathers these into lines, then places each line by the alignment. The result is empty
// without runs or with a font size of 0 or less.
std::vector<TextPiece> LayoutText(const DrawItem& item, const UiFonts& fonts) {
    const float px = item.fontPixels;
    std::vector<TextPiece> out;
    if (px <= 0.f || item.runs.empty()) return out;
    struct Token {
        std::string text;
        size_t run;
        bool space;
        bool newline;
        float width;
    };
    std::vector<Token> tokens;
    for (size_t r = 0; r < item.runs.size(); ++r) {
        const std::string& s = item.runs[r].text;
        // Tokens end at the run's end at the latest, so each has a single font and colour.
        ImFont* f = fonts.Pick(px, item.runs[r].bold);
        size_t i = 0;
        while (i < s.size()) {
            if (s[i] == '\n') {
                tokens.push_back({"", r, false, true, 0.f});
                ++i;
                continue;
            }
            const bool space = s[i] == ' ';
            size_t j = i;
            while (j < s.size() && s[j] != '\n' && (s[j] == ' ') == space) ++j;
            std::string t = s.substr(i, j - i);
            const float w = Width(f, px, t);
            tokens.push_back({std::move(t), r, space, false, w});
            i = j;
        }
    }
    // Lines of tokens.
    struct Line {
        // Points into `tokens`, which is complete by now; adding to it later would leave these
        // dangling.
        std::vector<const Token*> tokens;
        float width = 0.f;
    };
    std::vector<Line> lines(1);
    const float maxW = item.rect.width();
    for (const Token& t : tokens) {
        if (t.newline) {
            lines.emplace_back();
            continue;
        }
        Line& line = lines.back();
        // Half a pixel of slack absorbs rounding: in a rect 100 wide, a line of 60 takes a word of
        // 40 but not one of 41. A word on an empty line is placed whatever its width.
        if (item.wrap && !t.space && !line.tokens.empty() && line.width + t.width > maxW + 0.5f) {
            // Spaces left at the break would count in the line's width and shift centred and
            // right-aligned text to the left.
            while (!line.tokens.empty() && line.tokens.back()->space) {
                line.width -= line.tokens.back()->width;
                line.tokens.pop_back();
            }
            lines.emplace_back();
        }
        Line& cur = lines.back();
        // While wrapping, this also drops spaces that follow a '\n'; the first line keeps its
        // leading ones.
        if (t.space && cur.tokens.empty() && lines.size() > 1 && item.wrap)
            continue;  // no leading spaces after a wrap
        cur.tokens.push_back(&t);
        cur.width += t.width;
    }
    const float glyphH = px * kLineHeight;
    // The lower limit keeps lines advancing downwards when the spacing is 0 or negative.
    const float lineH = glyphH * std::max(0.1f, item.lineSpacing);
    const float total = lineH * float(lines.size());
    const int a = int(item.alignment);
    // Reads the alignment as row * 3 + column, rows from the top and columns from the left: 5 is
    // row 1, column 2, the middle right. TextAnchor's values must keep that order.
    const int col = a % 3, row = a / 3;
    float y = row == 0   ? item.rect.min.y
              : row == 1 ? item.rect.center().y - total * 0.5f
                         : item.rect.max.y - total;
    // Centres the glyphs in the line's height: at 20 px and spacing 1.5, a box of 23.4 in a line
    // of 35.1 starts 5.85 lower.
    y += (lineH - glyphH) * 0.5f;
    for (const Line& line : lines) {
        float x = col == 0   ? item.rect.min.x
                  : col == 1 ? item.rect.center().x - line.width * 0.5f
                             : item.rect.max.x - line.width;
        for (const Token* t : line.tokens) {
            const TextRun& run = item.runs[t->run];
            if (!t->space) out.push_back({t->text, {x, y}, fonts.Pick(px, run.bold), px, run.color});
            // Spaces yield no piece but still move the pen.
            x += t->width;
        }
        y += lineH;
    }
    return out;
}

Rect MeasureText(const DrawItem& item, const UiFonts& fonts) {
    // Starts inside out, so that the first piece sets both corners.
    Rect r{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    bool any = false;
    for (const TextPiece& p : LayoutText(item, fonts)) {
        const float w = Width(p.font, p.pixels, p.text);
        r.min = glm::min(r.min, p.position);
        r.max = glm::max(r.max, p.position + Vec2(w, p.pixels * kLineHeight));
        any = true;
    }
    // Text of nothing but spaces or newlines has no pieces; returning `r` then would hand out the
    // inverted start values.
    return any ? r : Rect{};
}

namespace {

// `uvs`: the points' own texture coordinates (a turned picture); empty: from their place in `rect`.
// `flipY`: the texture is stored bottom row first.
void DrawFan(ImDrawList* dl, const std::vector<Vec2>& fan, const Rect& rect, const Rect& uv, ImU32 col,
             bool textured, const std::vector<Vec2>& uvs = {}, bool flipY = false) {
    // Fewer than three points make no triangle, and the index count below would not be positive.
    if (fan.size() < 3) return;
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    auto uvOf = [&](size_t i, Vec2 p) {
        // The font atlas's white pixel leaves the vertex colour unchanged, so solid fans draw with
        // the atlas texture bound.
        if (!textured) return white;
        // A point's own coordinates are flipped here, because the flipped `uv` from DrawPicture
        // reaches only coordinates worked out from the rect.
        if (uvs.size() == fan.size()) return ImVec2(uvs[i].x, flipY ? 1.f - uvs[i].y : uvs[i].y);
        const Vec2 t = (p - rect.min) / glm::max(rect.size(), Vec2(1e-6f));
        return ImVec2(uv.min.x + t.x * uv.width(), uv.min.y + t.y * uv.height());
    };
    const int n = int(fan.size());
    // The reserved counts must match what is written below: n vertices and three indices for each
    // of the n - 2 triangles.
    dl->PrimReserve((n - 2) * 3, n);
    // Read after PrimReserve, which may restart the vertex numbering, and before PrimWriteVtx,
    // which advances it.
    const ImDrawIdx base = ImDrawIdx(dl->_VtxCurrentIdx);
    for (size_t i = 0; i < fan.size(); ++i) dl->PrimWriteVtx(V(fan[i]), uvOf(i, fan[i]), col);
    // Every triangle shares point 0: five points give 0-1-2, 0-2-3 and 0-3-4.
    for (int i = 1; i + 1 < n; ++i) {
        dl->PrimWriteIdx(base);
        dl->PrimWriteIdx(ImDrawIdx(base + i));
        dl->PrimWriteIdx(ImDrawIdx(base + i + 1));
    }
}

// The part of `rect` a picture of `size` fills keeping its aspect, centred.
Rect Fit(const Rect& rect, Vec2 size) {
    // A picture whose size is unknown (0) fills the whole rect.
    if (size.x <= 0.f || size.y <= 0.f || rect.width() <= 0.f || rect.height() <= 0.f) return rect;
    // The smaller scale makes both sides fit: 200 x 100 in a 100 x 100 rect gives 0.5, so 100 x 50
    // in the middle.
    const float s = std::min(rect.width() / size.x, rect.height() / size.y);
    const Vec2 half = size * s * 0.5f;
    return Rect{rect.center() - half, rect.center() + half};
}

// A picture of `size` pixels over the item: its polygon (a fill), the part of the rect it fills
// keeping its aspect, or the whole rect. `flipY`: the texture is stored bottom row first.
void DrawPicture(ImDrawList* dl, const DrawItem& d, ImTextureID tex, Vec2 size, bool flipY, ImU32 col) {
    Rect uv = d.uv;
    // Min and max trade direction as well as place: y from 0 to 0.25 becomes 1 to 0.75, so going
    // down the screen reads the stored rows backwards.
    if (flipY) uv = Rect{{uv.min.x, 1.f - uv.min.y}, {uv.max.x, 1.f - uv.max.y}};
    if (!d.polygon.empty()) {
        // DrawFan writes raw vertices that use whichever texture is current, while AddImage below
        // takes its texture as an argument.
        dl->PushTextureID(tex);
        DrawFan(dl, d.polygon, d.rect, uv, col, true, d.polygonUv, flipY);
        dl->PopTextureID();
        return;
    }
    const Rect r = d.preserveAspect ? Fit(d.rect, size) : d.rect;
    dl->AddImage(tex, V(r.min), V(r.max), V(uv.min), V(uv.max), col);
}

}  // namespace

void DrawUi(const DrawList& list, ImDrawList* dl, const UiFonts& fonts, const UiTextures& textures) {
    if (!dl) return;
    for (const DrawItem& d : list.items) {
        const ImU32 col = Col(d.color);
        switch (d.kind) {
            case DrawKind::Rect:
                if (!d.polygon.empty())
                    DrawFan(dl, d.polygon, d.rect, d.uv, col, false);
                else
                    dl->AddRectFilled(V(d.rect.min), V(d.rect.max), col);
                break;
            case DrawKind::Sprite: {
                Vec2 size(0.f);
                ImTextureID tex = textures.sprite ? textures.sprite(d.sprite, size) : nullptr;
                if (!tex) {  // no picture: its tint as a plain rect
                    if (!d.polygon.empty())
                        DrawFan(dl, d.polygon, d.rect, d.uv, col, false);
                    else
                        dl->AddRectFilled(V(d.rect.min), V(d.rect.max), col);
                    break;
                }
                DrawPicture(dl, d, tex, size, false, col);
                break;
            }
            case DrawKind::Texture: {
                Vec2 size(0.f);
                bool flip = false;
                ImTextureID tex =
                    (textures.raw && d.rawImage) ? textures.raw(*d.rawImage, size, flip) : nullptr;
                if (tex) DrawPicture(dl, d, tex, size, flip, col);
                break;
            }
            case DrawKind::Text:
                // The plate goes in before the text, as later commands cover earlier ones.
                if (d.backing.a > 0.f) {
                    const Rect r = MeasureText(d, fonts);
                    if (r.width() > 0.f) {
                        // The padding and corners grow with the font: at 20 px, 8 px at the sides,
                        // 3 px above and below, and a radius of 5 px.
                        const Vec2 pad(d.fontPixels * 0.4f, d.fontPixels * 0.15f);
                        dl->AddRectFilled(V(r.min - pad), V(r.max + pad), Col(d.backing),
                                          d.fontPixels * 0.25f);
                    }
                }
                for (const TextPiece& p : LayoutText(d, fonts))
                    dl->AddText(p.font, p.pixels, V(p.position), Col(p.color), p.text.data(),
                                p.text.data() + p.text.size());
                break;
            case DrawKind::Outline:
                dl->AddRect(V(d.rect.min), V(d.rect.max), col, 0.f, 0, std::max(1.f, d.thickness));
                break;
        }
    }
}

void DrawTouchControls(ImDrawList* dl, const input::TouchControls& touch) {
    if (!dl || !touch.joystickActive()) return;
    const float r = touch.joystickRadiusPixels();
    const Vec2 c = touch.joystickCenter();
    Vec2 k = touch.joystickKnob() - c;
    // Keeps the knob's centre on the ring when the finger goes beyond it: with radius 60, an
    // offset of (80, 0) becomes (60, 0).
    if (glm::length(k) > r) k = glm::normalize(k) * r;
    dl->AddCircleFilled(V(c), r, IM_COL32(255, 255, 255, 40), 48);
    dl->AddCircle(V(c), r, IM_COL32(255, 255, 255, 120), 48, 3.f);
    dl->AddCircleFilled(V(c + k), r * 0.45f, IM_COL32(255, 255, 255, 150), 32);
}

}  // namespace eng::ui
