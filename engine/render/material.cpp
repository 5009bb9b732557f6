/*
 * Creates materials and reaches the texture offset by property name; setting an offset leaves
 * `revision_` alone, unlike setting the texture.
 */
#include "engine/render/material.h"

namespace eng {

std::shared_ptr<Material> Material::Make(const Vec4& color, std::shared_ptr<Texture> tex) {
    auto m = std::make_shared<Material>(color);
    m->SetMainTexture(std::move(tex));
    return m;
}

void Material::SetTextureOffset(std::string_view property, const Vec2& o) {
    if (property == "_MainTex") offset_ = o;
}

Vec2 Material::GetTextureOffset(std::string_view property) const {
    return property == "_MainTex" ? offset_ : Vec2(0.f);
}

}  // namespace eng
