/*
 * Keeps an object's primitive and material ready to draw and lists it in its world's render scene
 * while enabled. Awake turns the mesh name into a primitive, while the material waits for the
 * first material() call. Static renderers also bump staticVersion when they join or leave.
 */
#include "engine/render/mesh_renderer.h"

#include <cstdlib>
#include <map>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/world.h"
#include "engine/render/render_scene.h"

PH_REGISTER_COMPONENT_AS(eng::MeshRenderer, "MeshRenderer");

namespace eng {

namespace {
// Textures are shared by path for the whole run; a failed load is remembered so it is logged once.
std::shared_ptr<Texture> LoadShared(const std::string& path) {
    static std::map<std::string, std::shared_ptr<Texture>> cache;
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    std::string err;
    auto t = Texture::Load(path, err);
    if (!t) log::Warn("MeshRenderer: {}", err);
    cache[path] = t;
    return t;
}
}  // namespace

const std::shared_ptr<Material>& MeshRenderer::material() {
    if (!material_) {
        material_ = Material::Make(color, texture.empty() ? nullptr : LoadShared(AssetPath(texture)));
        material_->SetTransparent(transparent);
        material_->SetUnlit(unlit);
    }
    return material_;
}

// Passing null drops the material, and the next material() call builds one from the fields again.
void MeshRenderer::SetMaterial(std::shared_ptr<Material> m) {
    material_ = std::move(m);
    ++localRevision_;
}

// The factor keeps a swap visible even if the new material's revision is lower: for a Box, 1 *
// 1000003 + 5 = 1000008 becomes 2 * 1000003 + 0 = 2000006.
uint64_t MeshRenderer::revision() const {
    return localRevision_ * 1000003u + (material_ ? material_->revision() : 0u) +
           static_cast<uint64_t>(primitive_);
}

void MeshRenderer::Awake() {
    if (auto p = ParsePrimitive(mesh))
        primitive_ = *p;
    else
        log::Warn("MeshRenderer on '{}': unknown mesh '{}', drawing a Box", gameObject().Path(), mesh);
}

void MeshRenderer::OnEnable() {
    if (RenderScene* rs = RenderScene::Of(world())) {
        rs->renderers.Add(this);
        if (isStatic) ++rs->staticVersion;
    }
}

void MeshRenderer::OnDisable() {
    if (RenderScene* rs = RenderScene::Of(world())) {
        rs->renderers.Remove(this);
        if (isStatic) ++rs->staticVersion;
    }
}

}  // namespace eng
