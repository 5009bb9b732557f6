#pragma once
// The GL textures the UI draws with, for eng::ui::DrawUi: sprite and picture files (under
// assets/, loaded once; a missing one is logged once), raw images' pixels (uploaded again when
// their revision changes), and cameras' render targets by name. Needs the GL context current;
// the textures are freed with the cache.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/ui/imgui/ui_imgui.h"

namespace eng {
class World;
}

namespace app {

class UiTextureCache {
public:
    UiTextureCache() = default;
    ~UiTextureCache();
    UiTextureCache(const UiTextureCache&) = delete;
    UiTextureCache& operator=(const UiTextureCache&) = delete;

    // The look-ups DrawUi calls; valid while this cache and `world` live.
    eng::ui::UiTextures Lookups(eng::World& world);

private:
    struct Tex {
        uint32_t id = 0;
        int w = 0, h = 0;
        uint64_t revision = 0;
    };
    const Tex* Picture(const std::string& file);
    const Tex* Pixels(const eng::ui::RawImage& img);

    std::unordered_map<std::string, Tex> pictures_;
    std::unordered_map<const void*, Tex> pixels_;
};

}  // namespace app
