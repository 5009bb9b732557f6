/*
 * Works out how many pixels one canvas unit covers, derives the canvas size from that, and finds
 * the canvas an object belongs to.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/object.h"

PH_REGISTER_COMPONENT_AS(eng::ui::Canvas, "Canvas");

namespace eng::ui {

float CanvasScaleFactor(Vec2 screen, Vec2 reference, float match) {
    if (screen.x <= 0.f || screen.y <= 0.f || reference.x <= 0.f || reference.y <= 0.f) return 1.f;
    match = glm::clamp(match, 0.f, 1.f);
    // Blending logarithms lets opposite ratios cancel: width ratio 2 and height ratio 0.5 give 1
    // and -1, so match 0.5 yields scale 1.
    const float lw = std::log2(screen.x / reference.x);
    const float lh = std::log2(screen.y / reference.y);
    return std::exp2(lw + (lh - lw) * match);
}

float Canvas::ScaleFactor(Vec2 screen) const {
    return CanvasScaleFactor(screen, referenceResolution, matchWidthOrHeight);
}

Vec2 Canvas::Size(Vec2 screen) const {
    return screen / ScaleFactor(screen);
}

Canvas* CanvasOf(const GameObject& obj) {
    Canvas* found = nullptr;
    for (const GameObject* o = &obj; o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

}  // namespace eng::ui
