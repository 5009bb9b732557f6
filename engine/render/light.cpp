/*
 * Lists a light in its world's RenderScene while it is enabled, and derives its direction from the
 * transform on each call.
 */
#include "engine/render/light.h"

#include "engine/core/world.h"
#include "engine/render/render_scene.h"

PH_REGISTER_COMPONENT_AS(eng::Light, "Light");

namespace eng {

Vec3 Light::direction() const {
    const Vec3 f = transform().forward();
    const float len = glm::length(f);
    // A forward vector of almost no length cannot be normalised, so the light shines straight
    // down.
    return len > 1e-6f ? f / len : Vec3(0.f, -1.f, 0.f);
}

void Light::OnEnable() {
    if (RenderScene* rs = RenderScene::Of(world())) rs->lights.Add(this);
}

void Light::OnDisable() {
    if (RenderScene* rs = RenderScene::Of(world())) rs->lights.Remove(this);
}

}  // namespace eng
