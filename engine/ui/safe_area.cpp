/*
 * Trims a rect to what the reserved strips leave of the canvas, edge by edge, for the edges that a
 * SafeArea has switched on.
 */
#include "engine/ui/safe_area.h"

#include <algorithm>

PH_REGISTER_COMPONENT_AS(eng::ui::SafeArea, "SafeArea");

namespace eng::ui {

Rect ClipToSafeArea(const Rect& r, const SafeArea& area, const Rect& canvas, const Edges& reserved) {
    Rect allowed = canvas;
    if (area.left) allowed.min.x += reserved.left;
    if (area.right) allowed.max.x -= reserved.right;
    if (area.bottom) allowed.min.y += reserved.bottom;
    if (area.top) allowed.max.y -= reserved.top;
    Rect out = r;
    out.min.x = std::max(out.min.x, allowed.min.x);
    out.max.x = std::min(out.max.x, allowed.max.x);
    out.min.y = std::max(out.min.y, allowed.min.y);
    out.max.y = std::min(out.max.y, allowed.max.y);
    if (out.max.x < out.min.x) out.max.x = out.min.x = std::clamp(r.min.x, allowed.min.x, allowed.max.x);
    // With 0..1000 allowed, a rect at 1020..1060 is cut to min 1020, max 1000; both then become
    // 1000.
    if (out.max.y < out.min.y) out.max.y = out.min.y = std::clamp(r.min.y, allowed.min.y, allowed.max.y);
    return out;
}

}  // namespace eng::ui
