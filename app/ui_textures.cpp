/*
 * Finds and keeps the GL textures for a UI drawn elsewhere. Lookups hands out two callbacks: one
 * resolves sprite files through Picture, the other resolves raw images through Pixels, a camera's
 * target or Picture. Both share the two maps, which fill on demand and are emptied of their
 * textures by the destructor.
 */
#include "app/ui_textures.h"

#include <epoxy/gl.h>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_texture.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/raw_image.h"

namespace app {

namespace {

// UI pictures: clamped, smooth, no mipmaps (drawn near their own size).
uint32_t Upload(int w, int h, const uint8_t* rgba, uint32_t existing) {
    eng::GlTextureOptions o;
    o.repeat = false;
    o.mipmaps = false;
    return eng::UploadGlTexture(w, h, rgba, existing, o);
}

ImTextureID AsId(uint64_t gl) {
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(gl));
}

}  // namespace

UiTextureCache::~UiTextureCache() {
    for (auto& [k, t] : pictures_)
        if (t.id) glDeleteTextures(1, &t.id);
    for (auto& [k, t] : pixels_)
        if (t.id) glDeleteTextures(1, &t.id);
}

const UiTextureCache::Tex* UiTextureCache::Picture(const std::string& file) {
    auto it = pictures_.find(file);
    // An entry with id 0 is a load that failed before; it answers null without touching the disk
    // again.
    if (it != pictures_.end()) return it->second.id ? &it->second : nullptr;
    std::string err;
    auto t = eng::Texture::Load(eng::AssetPath(file), err);
    Tex tex;
    if (t)
        tex = {Upload(t->width, t->height, t->pixels.data(), 0), t->width, t->height, 0};
    else
        eng::log::Warn("ui: {}", err);
    auto& slot = pictures_[file] = tex;
    return slot.id ? &slot : nullptr;
}

const UiTextureCache::Tex* UiTextureCache::Pixels(const eng::ui::RawImage& img) {
    const auto& px = img.pixels();
    // A buffer too short for width * height * 4 bytes is turned down, since the upload would read
    // beyond it.
    if (!px || px->width <= 0 || px->height <= 0 ||
        px->rgba.size() < static_cast<size_t>(px->width) * px->height * 4)
        return nullptr;
    Tex& t = pixels_[&img];
    // The first use and each new revision upload; reusing the id avoids a second texture per
    // image.
    if (!t.id || t.revision != img.pixelsRevision()) {
        t.id = Upload(px->width, px->height, px->rgba.data(), t.id);
        t.w = px->width;
        t.h = px->height;
        t.revision = img.pixelsRevision();
    }
    return &t;
}

eng::ui::UiTextures UiTextureCache::Lookups(eng::World& world) {
    eng::ui::UiTextures out;
    out.sprite = [this](const std::string& file, eng::Vec2& size) -> ImTextureID {
        const Tex* t = Picture(file);
        // On a miss `size` keeps what the caller put there.
        if (!t) return nullptr;
        size = eng::Vec2(static_cast<float>(t->w), static_cast<float>(t->h));
        return AsId(t->id);
    };
    out.raw = [this, &world](const eng::ui::RawImage& image, eng::Vec2& size, bool& flipY) -> ImTextureID {
        auto& img = const_cast<eng::ui::RawImage&>(image);  // it records what it was drawn with
        uint64_t id = 0;
        // Run-time pixels come first, then a camera target of that name, then a file. `flipY` is
        // written only for a target, so its starting value belongs to the caller.
        if (const Tex* t = Pixels(img)) {
            id = t->id;
            size = eng::Vec2(static_cast<float>(t->w), static_cast<float>(t->h));
        } else if (eng::RenderTarget* rt = eng::Camera::FindTarget(world, img.texture)) {
            rt->MarkShown();
            id = rt->textureHandle();
            size = eng::Vec2(static_cast<float>(rt->width()), static_cast<float>(rt->height()));
            flipY = true;  // GL images are stored bottom row first
        } else if (!img.texture.empty()) {
            if (const Tex* p = Picture(img.texture)) {
                id = p->id;
                size = eng::Vec2(static_cast<float>(p->w), static_cast<float>(p->h));
            }
        }
        // Stored also when it is 0, so an earlier id does not linger on an image that no longer
        // resolves.
        img.textureId = id;
        return id ? AsId(id) : nullptr;
    };
    return out;
}

}  // namespace app
