#pragma once
// The root of a UI tree. Its children are laid out by their RectTransforms.
//
// Screen-space canvases cover the screen. Their units scale with the screen: the scale factor
// (pixels per canvas unit) interpolates, in log space, between screen width / reference width
// (matchWidthOrHeight 0) and screen height / reference height (1). The canvas is then
// screen / scale units big, so an element anchored to a corner stays in that corner.
//
// World-space canvases (worldSpace true) are a rect of `sizeDelta` units (their RectTransform,
// default 100x100) placed at the object's transform, one unit = lossyScale.y metres; they are
// drawn as a label facing the viewer (see face_camera.h), hidden when behind the camera.
//
// Designer fields:
//   referenceResolution  default (1920, 1080): a landscape phone
//   matchWidthOrHeight   0..1, default 0.5
//   sortingOrder         canvases draw in ascending order (ties: creation order); higher on top
//   worldSpace           default false
#include "engine/core/component.h"
#include "engine/ui/rect.h"
#include "engine/ui/safe_area.h"

namespace eng::ui {

// Pixels per canvas unit for a screen of `screen` pixels.
float CanvasScaleFactor(Vec2 screen, Vec2 referenceResolution, float matchWidthOrHeight);

class Canvas : public Component {
public:
    Vec2 referenceResolution{1920.f, 1080.f};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;
    bool worldSpace = false;

    float ScaleFactor(Vec2 screen) const;
    // The canvas's size in its own units for a screen of `screen` pixels.
    Vec2 Size(Vec2 screen) const;
    // The size the UI system last laid this canvas out for (reference resolution before that).
    Vec2 size() const { return lastSize_; }
    // The reserved screen strips (see safe_area.h) in this canvas's units, as last laid out.
    const Edges& reserved() const { return lastReserved_; }

    static void Reflect(TypeBuilder<Canvas>& t) {
        t.Field("referenceResolution", &Canvas::referenceResolution)
            .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
            .Field("sortingOrder", &Canvas::sortingOrder)
            .Field("worldSpace", &Canvas::worldSpace);
    }

private:
    friend class UiSystem;
    friend Rect CanvasRectOf(const GameObject& obj);
    Vec2 lastSize_{1920.f, 1080.f};
    Edges lastReserved_;
};

// The outermost canvas above `obj` (itself included), or nullptr.
Canvas* CanvasOf(const GameObject& obj);

}  // namespace eng::ui
