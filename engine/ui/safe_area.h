#pragma once
// Keeps a UI element out of the screen's reserved edges: a strip that something else draws on
// (the ad banner at the top) or that the device covers. The element is laid out, as usual from
// its RectTransform, in its parent's rect minus the reserved strips: a stretched element is
// inset by them, one anchored to the top edge moves down below the banner instead of under it.
//
// Designer fields (each says whether that edge's reservation applies; all default true):
//   top, bottom, left, right
//
// The reservations are set in screen pixels with UiSystem::SetReservedEdges (the ad view sets the
// top one while a top banner shows). They apply to screen-space canvases only; a parent that lies
// completely inside a reserved strip gives a rect of zero height (or width) at the strip's edge.
#include "engine/core/component.h"
#include "engine/ui/rect.h"

namespace eng::ui {

class SafeArea : public Component {
public:
    bool top = true;
    bool bottom = true;
    bool left = true;
    bool right = true;

    static void Reflect(TypeBuilder<SafeArea>& t) {
        t.Field("top", &SafeArea::top)
            .Field("bottom", &SafeArea::bottom)
            .Field("left", &SafeArea::left)
            .Field("right", &SafeArea::right);
    }
};

// Screen strips kept free of the UI laid out in SafeAreas, in the units of their use (pixels for
// the UI system, canvas units inside a canvas).
struct Edges {
    float left = 0.f;
    float bottom = 0.f;
    float right = 0.f;
    float top = 0.f;
    bool operator==(const Edges&) const = default;
};

// `r` cut to `canvas` minus the `reserved` strips of the edges `area` applies (all in canvas
// units, y up). A rect wholly inside a strip collapses onto the strip's inner edge.
Rect ClipToSafeArea(const Rect& r, const SafeArea& area, const Rect& canvas, const Edges& reserved);

}  // namespace eng::ui
