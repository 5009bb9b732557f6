#pragma once
// Axis-aligned rectangles of the UI: in canvas units (y up, origin at the canvas's bottom-left)
// or in screen pixels (y down, origin at the window's top-left), as each use says.
#include "engine/core/math.h"

namespace eng::ui {

struct Rect {
    Vec2 min{0.f};
    Vec2 max{0.f};

    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    // Borders included; an empty or inverted rectangle contains nothing.
    bool Contains(Vec2 p) const {
        return max.x > min.x && max.y > min.y && p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace eng::ui
