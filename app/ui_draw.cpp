/*
 * Turns a UI draw list into ImGui draw commands. Draw walks the items in order and picks a shape
 * by kind. Images get their GL texture from Picture (files) or Pixels (raw pixel buffers), which
 * upload on first need and keep the result in two maps, while text goes to DrawText, which breaks
 * it into lines and gets a baked font from FontFor. LoadFonts has to run before text is drawn,
 * since FontFor hands out the pointers it stored. The destructor deletes the textures held in both
 * maps.
 */
#include "app/ui_draw.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/raw_image.h"

namespace app {

namespace {

// Sizes baked into the atlas (pixels); text is drawn from the nearest larger one. Bigger sizes
// cost start-up time and atlas memory; text above the largest is scaled up from it.
constexpr float kBakedSizes[] = {16.f, 22.f, 30.f, 42.f, 60.f};

// The copy under the assets wins over the system one. The fallback path is returned unchecked, so
// a missing font shows up only when LoadFonts tries to load it.
std::string FontFile(const char* file) {
    std::string p = eng::AssetPath(std::string("fonts/") + file);
    if (std::filesystem::exists(p)) return p;
    return std::string("/usr/share/fonts/truetype/dejavu/") + file;
}

ImU32 Col(const eng::Vec4& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// With `existing` 0 a new texture is made; otherwise the same id gets new storage, so its size may
// change between calls. The texture stays bound afterwards.
uint32_t Upload(int w, int h, const uint8_t* rgba, uint32_t existing) {
    GLuint id = existing;
    if (!id) glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // GL's default minifying filter expects mipmaps, and none are made here; without this line the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

ImTextureID AsId(uint64_t gl) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(gl)); }

}  // namespace

UiDrawer::~UiDrawer() {
    // Id 0 marks a file that failed to load, so there is nothing to delete for it.
    for (auto& [k, t] : pictures_)
        if (t.id) glDeleteTextures(1, &t.id);
    for (auto& [k, t] : pixels_)
        if (t.id) glDeleteTextures(1, &t.id);
}

ImFont* UiDrawer::LoadFonts(ImGuiIO& io) {
    const std::string reg = FontFile("DejaVuSans.ttf"), bold = FontFile("DejaVuSans-Bold.ttf");
    ImFontConfig cfg;
    // One sample per pixel keeps the atlas small; snapping glyph advances to whole pixels keeps
    // the text crisp without oversampling.
    cfg.OversampleH = 1;
    cfg.OversampleV = 1;
    cfg.PixelSnapH = true;
    // The loop indexes kBakedSizes by kSizes from the header, so the two must be changed together.
    for (int i = 0; i < kSizes; ++i) {
        regular_[i] = io.Fonts->AddFontFromFileTTF(reg.c_str(), kBakedSizes[i], &cfg);
        bold_[i] = io.Fonts->AddFontFromFileTTF(bold.c_str(), kBakedSizes[i], &cfg);
    }
    if (!regular_[0]) {
        eng::log::Warn("ui: DejaVu Sans not found ({}); using ImGui's built-in font", reg);
        ImFont* f = io.Fonts->AddFontDefault();
        for (int i = 0; i < kSizes; ++i) regular_[i] = bold_[i] = f;
    }
    // A missing bold file alone is no failure: bold text then uses the regular face of the same
    // size.
    for (int i = 0; i < kSizes; ++i)
        if (!bold_[i]) bold_[i] = regular_[i];
    io.FontDefault = regular_[0];
    return regular_[0];
}

// The 5 % tolerance lets a slightly smaller bake serve: 23 px asks for 21.85 and gets the 22 px
// font, while 24 px asks for 22.8 and gets 30. From about 63.2 px up no size qualifies and the 60
// px font is used.
ImFont* UiDrawer::FontFor(float pixels, bool bold) const {
    for (int i = 0; i < kSizes; ++i)
        if (kBakedSizes[i] >= pixels * 0.95f) return bold ? bold_[i] : regular_[i];
    return bold ? bold_[kSizes - 1] : regular_[kSizes - 1];
}

const UiDrawer::Tex* UiDrawer::Picture(const std::string& file) {
    auto it = pictures_.find(file);
    // A failed load is remembered with id 0, so the file is neither read nor logged again.
    // Pointers to map entries survive later insertions, so the result can be handed out.
    if (it != pictures_.end()) return it->second.id ? &it->second : nullptr;
    std::string err;
    auto t = eng::Texture::Load(eng::AssetPath(file), err);
    Tex tex;
    if (t) tex = {Upload(t->width, t->height, t->pixels.data(), 0), t->width, t->height, 0};
    else eng::log::Warn("ui: {}", err);
    auto& slot = pictures_[file] = tex;
    return slot.id ? &slot : nullptr;
}

const UiDrawer::Tex* UiDrawer::Pixels(const eng::ui::RawImage& img) {
    const auto& px = img.pixels();
    // The buffer must hold four bytes per pixel, 16 for a 2x2 image, or the upload would read past
    // its end. Widening to size_t first keeps the product out of int range. Null makes Draw try
    // the image's next source.
    if (!px || px->width <= 0 || px->height <= 0 || px->rgba.size() < static_cast<size_t>(px->width) * px->height * 4) return nullptr;
    Tex& t = pixels_[&img];
    // Uploads happen only on first use or when the revision has moved on; the old id is passed in,
    // so a changing image keeps one texture.
    if (!t.id || t.revision != img.pixelsRevision()) {
        t.id = Upload(px->width, px->height, px->rgba.data(), t.id);
        t.w = px->width;
        t.h = px->height;
        t.revision = img.pixelsRevision();
    }
    return &t;
}

void UiDrawer::Draw(const eng::ui::DrawList& list, eng::World& world, ImDrawList& out) {
    using eng::ui::DrawKind;
    // Later items are drawn over earlier ones, so list order is the stacking order.
    for (const auto& item : list.items) {
        const ImVec2 a(item.rect.min.x, item.rect.min.y), b(item.rect.max.x, item.rect.max.y);
        const ImU32 col = Col(item.color);
        switch (item.kind) {
        case DrawKind::Rect:
            if (item.polygon.size() >= 3) {
                // A triangle fan around point 0: five points give (0,1,2), (0,2,3) and (0,3,4).
                // The shape must therefore be fully visible from its first point.
                for (size_t i = 1; i + 1 < item.polygon.size(); ++i)
                    out.AddTriangleFilled(ImVec2(item.polygon[0].x, item.polygon[0].y), ImVec2(item.polygon[i].x, item.polygon[i].y),
                                          ImVec2(item.polygon[i + 1].x, item.polygon[i + 1].y), col);
            } else if (item.polygon.empty()) {
                // An empty polygon means the whole rect; one or two points enclose no area and
                // draw nothing.
                out.AddRectFilled(a, b, col);
            }
            break;
        case DrawKind::Sprite:
        case DrawKind::Texture: {
            uint64_t id = 0;
            int tw = 0, th = 0;
            bool flipV = false;
            if (item.kind == DrawKind::Sprite) {
                if (const Tex* t = Picture(item.sprite)) { id = t->id; tw = t->w; th = t->h; }
            } else if (item.rawImage) {
                auto* img = const_cast<eng::ui::RawImage*>(item.rawImage);
                // The sources are tried in a fixed order: pixels set at run time, then a camera
                // target of that name, then a picture file. A target thus hides a file of the same
                // name.
                if (const Tex* t = Pixels(*img)) {
                    id = t->id; tw = t->w; th = t->h;
                } else if (eng::RenderTarget* rt = eng::Camera::FindTarget(world, img->texture)) {
                    id = rt->textureHandle(); tw = rt->width(); th = rt->height();
                    flipV = true;  // GL images are stored bottom row first
                } else if (!img->texture.empty()) {
                    if (const Tex* p = Picture(img->texture)) { id = p->id; tw = p->w; th = p->h; }
                }
                // Written even when nothing was found, so the image then records 0; this write is
                // why the const was cast away above.
                img->textureId = id;
            }
            if (!id) break;
            ImVec2 lo = a, hi = b;
            if (item.preserveAspect && tw > 0 && th > 0) {
                const float rw = b.x - a.x, rh = b.y - a.y;
                // The smaller ratio makes the whole picture fit: 200x100 in a 100x100 rect gives
                // min(0.5, 1) = 0.5, so it is drawn 100x50, centred with 25 px free above and
                // below.
                const float s = std::min(rw / static_cast<float>(tw), rh / static_cast<float>(th));
                const ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
                lo = ImVec2(c.x - tw * s * 0.5f, c.y - th * s * 0.5f);
                hi = ImVec2(c.x + tw * s * 0.5f, c.y + th * s * 0.5f);
            }
            auto uv = [&](float u, float v) { return ImVec2(u, flipV ? 1.f - v : v); };
            if (item.polygon.size() >= 3) {
                // a radial fill: texture coordinates from each point's place in the rect
                const float rw = std::max(1e-3f, b.x - a.x), rh = std::max(1e-3f, b.y - a.y);
                const int n = static_cast<int>(item.polygon.size());
                out.PushTextureID(AsId(id));
                // PrimVtx below writes one vertex and one index per call, so the reserved counts
                // must match the calls exactly: five points make three triangles, nine of each.
                out.PrimReserve((n - 2) * 3, (n - 2) * 3);
                for (int i = 1; i + 1 < n; ++i)
                    for (int k : {0, i, i + 1}) {
                        const eng::Vec2 p = item.polygon[static_cast<size_t>(k)];
                        // The point's place in the rect as a fraction, then mapped into the item's
                        // uv range: 25 px into a 100 px wide rect is 0.25, which in a u range of
                        // 0.5 to 1 gives 0.625.
                        const float fu = (p.x - a.x) / rw, fv = (p.y - a.y) / rh;
                        const eng::ui::Rect& r = item.uv;
                        out.PrimVtx(ImVec2(p.x, p.y), uv(r.min.x + fu * r.width(), r.min.y + fv * r.height()), col);
                    }
                // Solid shapes and text sample the font atlas, so the texture set before has to
                // come back.
                out.PopTextureID();
            } else if (item.polygon.empty()) {
                out.AddImage(AsId(id), lo, hi, uv(item.uv.min.x, item.uv.min.y), uv(item.uv.max.x, item.uv.max.y), col);
            }
            break;
        }
        case DrawKind::Text:
            DrawText(item, out);
            break;
        case DrawKind::Outline:
            out.AddRect(a, b, col, 0.f, 0, std::max(1.f, item.thickness));
            break;
        }
    }
}

// Works in two passes: the runs are cut into measured pieces and gathered into lines, then the
// lines are placed. Alignment needs every line's width and the line count, so nothing can be drawn
// in the first pass.
void UiDrawer::DrawText(const eng::ui::DrawItem& item, ImDrawList& out) {
    const float size = std::max(1.f, item.fontPixels);
    // At 20 px with spacing 1.5 a line is 20 * 1.17 * 1.5 = 35.1 px high; a spacing of zero or
    // less counts as 1.
    const float lineH = size * 1.17f * (item.lineSpacing > 0.f ? item.lineSpacing : 1.f);
    const float maxW = item.rect.width();
    // The pointers refer to the item's own run text, so pieces must not outlive the item.
    struct Piece { const char* b; const char* e; ImU32 col; bool bold; float w; bool space; };
    std::vector<std::vector<Piece>> lines(1);
    std::vector<float> widths(1, 0.f);
    for (const auto& run : item.runs) {
        ImFont* f = FontFor(size, run.bold);
        const ImU32 col = Col(run.color);
        const char* p = run.text.data();
        const char* end = p + run.text.size();
        while (p < end) {
            if (*p == '\n') {
                lines.emplace_back();
                widths.push_back(0.f);
                ++p;
                continue;
            }
            // A piece is a stretch of only spaces or only other characters. Cutting at these
            // single bytes cannot split a UTF-8 character, whose further bytes are never a space
            // or newline.
            const bool space = *p == ' ';
            const char* q = p;
            while (q < end && *q != '\n' && (*q == ' ') == space) ++q;
            const float w = f->CalcTextSizeA(size, FLT_MAX, 0.f, p, q).x;
            // Only a word can start a new line, and never on an empty one, so a word wider than
            // the rect stands alone and overflows. The half pixel absorbs rounding: at 80 of 100
            // px, a 20.4 px word stays and a 21 px word wraps.
            if (!space && item.wrap && widths.back() > 0.f && widths.back() + w > maxW + 0.5f) {
                // drop trailing spaces of the full line, then start a new one
                while (!lines.back().empty() && lines.back().back().space) {
                    widths.back() -= lines.back().back().w;
                    lines.back().pop_back();
                }
                lines.emplace_back();
                widths.push_back(0.f);
            }
            // Spaces at the start of later lines are dropped, also after a newline; the first line
            // keeps its indent.
            if (!(space && lines.back().empty() && lines.size() > 1)) {
                lines.back().push_back({p, q, col, run.bold, w, space});
                widths.back() += w;
            }
            p = q;
        }
    }
    const int a = static_cast<int>(item.alignment);
    // For example 5 splits into 2 and 1: right, middle.
    const int hAlign = a % 3, vAlign = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    const float total = lineH * static_cast<float>(lines.size());
    float y = item.rect.min.y;
    // Text taller than the rect gives a negative offset and sticks out equally above and below.
    if (vAlign == 1) y += (item.rect.height() - total) * 0.5f;
    else if (vAlign == 2) y += item.rect.height() - total;
    // Puts half the extra spacing above the glyphs: 5.85 px of the 11.7 in the example of 35.1 px
    // lines.
    y += (lineH - size * 1.17f) * 0.5f;
    for (size_t l = 0; l < lines.size(); ++l) {
        float x = item.rect.min.x;
        if (hAlign == 1) x += (maxW - widths[l]) * 0.5f;
        else if (hAlign == 2) x += maxW - widths[l];
        for (const Piece& pc : lines[l]) {
            // Spaces only move x on.
            if (!pc.space) out.AddText(FontFor(size, pc.bold), size, ImVec2(x, y), pc.col, pc.b, pc.e);
            x += pc.w;
        }
        y += lineH;
    }
}

}  // namespace app
