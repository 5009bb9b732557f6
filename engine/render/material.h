#pragma once
// What a surface looks like: a colour, an optional texture with offset and scale, transparency.
// Materials are shared between renderers by pointer; changing one changes all that use it.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace eng {

class Material {
public:
    Material() = default;
    explicit Material(const Vec4& c) : color_(c) {}
    static std::shared_ptr<Material> Make(const Vec4& color, std::shared_ptr<Texture> tex = nullptr);

    // RGBA in 0..1; alpha is used only when transparent(). Default white.
    const Vec4& color() const { return color_; }
    void SetColor(const Vec4& c) {
        color_ = c;
        ++revision_;
    }
    // The main texture, multiplied by the colour. Null: colour only.
    const std::shared_ptr<Texture>& mainTexture() const { return mainTexture_; }
    void SetMainTexture(std::shared_ptr<Texture> t) {
        mainTexture_ = std::move(t);
        ++revision_;
    }
    // UV offset and tiling of the main texture; default (0,0) and (1,1).
    const Vec2& mainTextureOffset() const { return offset_; }
    void SetMainTextureOffset(const Vec2& o) { offset_ = o; }
    const Vec2& mainTextureScale() const { return scale_; }
    void SetMainTextureScale(const Vec2& s) { scale_ = s; }
    // By property name as scenes and scripts say it: "_MainTex" is the main texture; other
    // names are ignored (and read as zero).
    void SetTextureOffset(std::string_view property, const Vec2& o);
    Vec2 GetTextureOffset(std::string_view property) const;
    // Blended with alpha and drawn after opaque surfaces, back to front. Default false.
    bool transparent() const { return transparent_; }
    void SetTransparent(bool t) {
        transparent_ = t;
        ++revision_;
    }
    // Ignores the light (screens, glowing things). Default false.
    bool unlit() const { return unlit_; }
    void SetUnlit(bool u) {
        unlit_ = u;
        ++revision_;
    }
    // Grows with every change that alters baked geometry (colour, texture, flags), not offsets.
    uint64_t revision() const { return revision_; }

private:
    Vec4 color_{1.f};
    std::shared_ptr<Texture> mainTexture_;
    Vec2 offset_{0.f};
    Vec2 scale_{1.f};
    bool transparent_ = false;
    bool unlit_ = false;
    uint64_t revision_ = 1;
};

}  // namespace eng
