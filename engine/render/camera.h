#pragma once
// A view into the world: perspective projection from its object's pose, looking along forward (+Z).
//
// Designer fields:
//   fieldOfView   vertical, degrees, 1..179; default 60
//   nearClip      metres; default 0.1
//   farClip       metres; default 200
//   depth         drawing order: lower first; a camera with a target texture draws before any
//                 camera drawing to the screen. Default 0
//   clearColor    background RGBA; default a soft sky blue
//   clearDepthOnly  keep what earlier cameras drew, clear only depth (overlays). Default false
//   viewport      normalised rect on the screen (x, y, w, h; origin bottom-left); default 0,0,1,1
//   cullingMask   layers drawn (GameObject::layer bits); default all
//   targetWidth / targetHeight  when both > 0 the camera draws into its own render target of
//                 that size instead of the screen; default 0 (the screen)
//   targetName    the name raw-image widgets use to show this camera's target; default ""
//   staticReach   metres; > 0: static furniture (the static batches of 4-m floor cells) farther
//                 than this is not drawn, a saving for a camera inside a house, whose walls hide
//                 most of it. Walls, floors and anything wider than a cell are always drawn.
//                 Default 0 (no limit)
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/render/render_target.h"

namespace eng {

class Camera : public Component {
public:
    float fieldOfView = 60.f;
    float nearClip = 0.1f;
    float farClip = 200.f;
    float depth = 0.f;
    Vec4 clearColor{0.53f, 0.70f, 0.86f, 1.f};
    bool clearDepthOnly = false;
    float staticReach = 0.f;
    Vec4 viewport{0.f, 0.f, 1.f, 1.f};
    uint32_t cullingMask = 0xffffffffu;
    int targetWidth = 0;
    int targetHeight = 0;
    std::string targetName;

    // Null: the screen. Set by code or made from targetWidth/targetHeight in Awake.
    const std::shared_ptr<RenderTarget>& targetTexture() const { return target_; }
    void SetTargetTexture(std::shared_ptr<RenderTarget> t) { target_ = std::move(t); }

    Mat4 ViewMatrix() const;
    // GL clip space (depth -1..1); `aspect` = width / height.
    Mat4 ProjectionMatrix(float aspect) const;
    // A world point to screen pixels: x right, y down from the top-left of a screen of
    // `width` x `height`, z = distance in front of the camera (negative: behind it).
    Vec3 WorldToScreenPoint(const Vec3& world, float width, float height) const;

    // The camera the screen shows: the enabled camera tagged "MainCamera" that draws to the
    // screen, else the screen camera with the highest depth; null when none.
    static Camera* Main(World& w);
    // The target of the active camera whose targetName is `name`; null when none.
    static RenderTarget* FindTarget(World& w, std::string_view name);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Camera>& t) {
        t.Field("fieldOfView", &Camera::fieldOfView)
            .Field("nearClip", &Camera::nearClip)
            .Field("farClip", &Camera::farClip)
            .Field("depth", &Camera::depth)
            .Field("clearColor", &Camera::clearColor)
            .Field("clearDepthOnly", &Camera::clearDepthOnly)
            .Field("staticReach", &Camera::staticReach)
            .Field("viewport", &Camera::viewport)
            .Field("cullingMask", &Camera::cullingMask)
            .Field("targetWidth", &Camera::targetWidth)
            .Field("targetHeight", &Camera::targetHeight)
            .Field("targetName", &Camera::targetName);
    }

private:
    std::shared_ptr<RenderTarget> target_;
};

}  // namespace eng
