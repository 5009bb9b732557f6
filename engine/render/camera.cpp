/*
 * Builds the view and projection matrices, maps world points to pixels, and finds the camera for
 * the screen or for a named target. Cameras join the world's RenderScene list when enabled and
 * leave it when disabled, and the searches walk that list. WorldToScreenPoint uses the same two
 * matrices, so it shares their mirroring and clamping.
 */
#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"
#include "engine/render/render_scene.h"

PH_REGISTER_COMPONENT_AS(eng::Camera, "Camera");

namespace eng {

Mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    // The world is left-handed (+X right when looking along +Z) and GL's view space is
    // right-handed: mirror X, then look from the mirrored pose. Triangles wind the other way
    // on screen; the renderer culls accordingly.
    const Vec3 m{-1.f, 1.f, 1.f};
    const Vec3 eye = t.position() * m;
    // For an unturned camera at the origin, the point (1, 0, 5) is mirrored to (-1, 0, 5) and
    // lands at (1, 0, -5) in view space: still on the right, and in front along -Z.
    return glm::lookAtRH(eye, eye + t.forward() * m, t.up() * m) * glm::scale(Mat4(1.f), m);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    const float fov = glm::clamp(fieldOfView, 1.f, 179.f);
    const float n = nearClip > 1e-4f ? nearClip : 1e-4f;
    // Keeps the depth range from being empty or reversed: near 5 with far 2 gives a far plane of
    // 5.001.
    const float f = farClip > n + 1e-3f ? farClip : n + 1e-3f;
    return glm::perspectiveRH_NO(glm::radians(fov), aspect > 0.f ? aspect : 1.f, n, f);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world, float width, float height) const {
    const Vec4 clip = ProjectionMatrix(height > 0.f ? width / height : 1.f) * ViewMatrix() * Vec4(world, 1.f);
    const float dist = glm::dot(world - transform().position(), transform().forward());
    // A point level with the camera has a w near zero and no usable pixel, so only its distance is
    // meaningful here.
    if (std::abs(clip.w) < 1e-6f) return {0.f, 0.f, dist};
    const Vec3 ndc = Vec3(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * width, (0.5f - ndc.y * 0.5f) * height, dist};
}

Camera* Camera::Main(World& w) {
    Camera* best = nullptr;
    // The tag outranks depth. Between cameras of equal rank the greater depth wins, and a tie
    // keeps the one met first.
    auto consider = [&](Camera* c) {
        if (!c->isActiveAndEnabled() || c->targetTexture()) return;
        if (c->gameObject().CompareTag("MainCamera")) {
            if (!best || !best->gameObject().CompareTag("MainCamera") || c->depth > best->depth) best = c;
            return;
        }
        if (!best || (!best->gameObject().CompareTag("MainCamera") && c->depth > best->depth)) best = c;
    };
    if (RenderScene* rs = RenderScene::Of(w)) {
        for (Camera* c : rs->cameras.items) consider(c);
    } else {
        for (Camera* c : w.FindObjectsOfType<Camera>()) consider(c);
    }
    return best;
}

RenderTarget* Camera::FindTarget(World& w, std::string_view name) {
    if (name.empty()) return nullptr;
    if (RenderScene* rs = RenderScene::Of(w))
        for (Camera* c : rs->cameras.items)
            if (c->targetName == name && c->targetTexture()) return c->targetTexture().get();
    return nullptr;
}

void Camera::Awake() {
    // A target already set by code is kept, whatever the size fields say.
    if (!target_ && targetWidth > 0 && targetHeight > 0)
        target_ = RenderTarget::Make(targetWidth, targetHeight);
}

void Camera::OnEnable() {
    if (RenderScene* rs = RenderScene::Of(world())) rs->cameras.Add(this);
}

void Camera::OnDisable() {
    if (RenderScene* rs = RenderScene::Of(world())) rs->cameras.Remove(this);
}

}  // namespace eng
