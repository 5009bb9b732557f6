/*
 * Turns anchors, pivots and offsets into rectangles in canvas units. CanvasRectOf recurses up the
 * parents to the governing canvas, or to a 1920 x 1080 rect when there is none, and applies
 * ComputeRect on the way back down. It stores no result, so each call walks the chain again.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/safe_area.h"

PH_REGISTER_COMPONENT_AS(eng::ui::RectTransform, "RectTransform");

namespace eng::ui {

// In a parent 200 wide, anchors 0 and 1, pivot 0.5, position 29 and sizeDelta -58 give a size of
// 142 and a pivot point at 129, hence 58 to 200.
Rect ComputeRect(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition,
                 Vec2 sizeDelta) {
    const Vec2 ps = parent.size();
    const Vec2 aMin = parent.min + ps * anchorMin;
    const Vec2 aMax = parent.min + ps * anchorMax;
    const Vec2 size = (aMax - aMin) + sizeDelta;
    const Vec2 pivotPoint = aMin + (aMax - aMin) * pivot + anchoredPosition;
    Rect r;
    r.min = pivotPoint - size * pivot;
    r.max = r.min + size;
    return r;
}

// Solves ComputeRect's size formula for sizeDelta: 150 wanted in a parent 200 wide with anchors 0
// and 1 gives -50.
void RectTransform::SetSize(Vec2 size) {
    GameObject* p = gameObject().parent();
    const Rect parent = p ? CanvasRectOf(*p) : Rect{{0.f, 0.f}, {1920.f, 1080.f}};
    sizeDelta = size - parent.size() * (anchorMax - anchorMin);
}

Rect RectTransform::canvasRect() const {
    return CanvasRectOf(gameObject());
}

Rect CanvasRectOf(const GameObject& obj) {
    // Only the canvas that CanvasOf names ends the recursion; any other is laid out as an ordinary
    // child.
    if (const Canvas* c = obj.GetComponent<Canvas>(); c && CanvasOf(obj) == c) {
        if (c->worldSpace) {
            const auto* rt = obj.GetComponent<RectTransform>();
            return Rect{{0.f, 0.f}, rt ? rt->sizeDelta : Vec2(100.f)};
        }
        return Rect{{0.f, 0.f}, c->lastSize_};
    }
    Rect parent = obj.parent() ? CanvasRectOf(*obj.parent()) : Rect{{0.f, 0.f}, {1920.f, 1080.f}};
    const auto* rt = obj.GetComponent<RectTransform>();
    if (!rt) return parent;
    if (const auto* area = obj.GetComponent<SafeArea>(); area && area->enabled()) {
        const Canvas* c = CanvasOf(obj);
        if (c && !c->worldSpace)
            parent = ClipToSafeArea(parent, *area, Rect{{0.f, 0.f}, c->lastSize_}, c->lastReserved_);
    }
    Rect r =
        ComputeRect(parent, rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta);
    const Vec3 s = obj.transform().localScale();
    if (s.x != 1.f || s.y != 1.f) {
        // Scales about the pivot, which stays in place. Children resolve their anchors against the
        // scaled rect.
        const Vec2 pv = r.min + r.size() * rt->pivot;
        r.min = pv + (r.min - pv) * Vec2(s.x, s.y);
        r.max = pv + (r.max - pv) * Vec2(s.x, s.y);
    }
    return r;
}

}  // namespace eng::ui
