/*
 * Works on plain draw data, with no drawing backend. One part lifts black full-screen veils out of
 * a list and darkens what lay beneath them; the rest computes the rects, texture coordinates and
 * triangle fans of filled or turned pictures. Both kinds of fan start with the rect's centre,
 * followed by the outline points in order.
 */
#include "engine/ui/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/image.h"

namespace eng::ui {

// The pointers lead into `items`, so they hold only until that vector is changed.
std::vector<const DrawItem*> DrawList::Of(const Component& c) const {
    std::vector<const DrawItem*> out;
    for (const DrawItem& d : items)
        if (d.source == &c) out.push_back(&d);
    return out;
}

float LiftSceneVeils(DrawList& list, Vec2 screen) {
    auto isVeil = [&](const DrawItem& d) {
        return d.kind == DrawKind::Rect && d.polygon.empty() && d.color.r == 0.f && d.color.g == 0.f &&
               d.color.b == 0.f && d.color.a > 0.f && d.color.a <= 1.f && d.rect.min.x <= 0.f &&
               d.rect.min.y <= 0.f && d.rect.max.x >= screen.x && d.rect.max.y >= screen.y;
    };
    // from the top down: what the veils above each item let through
    float through = 1.f;
    bool any = false;
    // Walking from the top means each item takes the darkening of just the veils above it. With
    // two veils of alpha 0.5, an item between them is multiplied by 0.5, one below both by 0.25,
    // and the function returns 0.75.
    for (size_t i = list.items.size(); i-- > 0;) {
        DrawItem& d = list.items[i];
        if (isVeil(d)) {
            through *= 1.f - d.color.a;
            any = true;
            continue;
        }
        if (through == 1.f) continue;
        auto darken = [through](Vec4& c) { c = Vec4(Vec3(c) * through, c.a); };
        darken(d.color);
        darken(d.backing);
        for (TextRun& r : d.runs) darken(r.color);
    }
    if (!any) return 0.f;
    // Erased after the walk, which steps through the list by index.
    std::erase_if(list.items, isVeil);
    return 1.f - through;
}

void FillRect(Rect& rect, Rect& uv, FillMethod method, int origin, float amount) {
    amount = std::isnan(amount) ? 0.f : glm::clamp(amount, 0.f, 1.f);
    const Vec2 rs = rect.size(), us = uv.size();
    if (method == FillMethod::Horizontal) {
        // Origin 1 keeps the right edge in place: a rect from x 0 to 100 at amount 0.25 becomes 75
        // to 100, and a full `uv` becomes 0.75 to 1.
        if (origin == 1) {
            rect.min.x = rect.max.x - rs.x * amount;
            uv.min.x = uv.max.x - us.x * amount;
        } else {
            rect.max.x = rect.min.x + rs.x * amount;
            uv.max.x = uv.min.x + us.x * amount;
        }
    } else if (method == FillMethod::Vertical) {
        if (origin == 1) {  // from the top
            rect.max.y = rect.min.y + rs.y * amount;
            uv.max.y = uv.min.y + us.y * amount;
        } else {  // from the bottom (screen y grows downwards)
            rect.min.y = rect.max.y - rs.y * amount;
            uv.min.y = uv.max.y - us.y * amount;
        }
    }
}

std::vector<Vec2> RadialFillFan(const Rect& rect, int origin, bool clockwise, float amount) {
    amount = std::isnan(amount) ? 0.f : glm::clamp(amount, 0.f, 1.f);
    std::vector<Vec2> fan;
    if (amount <= 0.f) return fan;
    const Vec2 c = rect.center();
    const float hw = rect.width() * 0.5f, hh = rect.height() * 0.5f;
    if (hw <= 0.f || hh <= 0.f) return fan;
    // Angles in degrees, clockwise on screen from straight up: direction (sin a, -cos a).
    static constexpr float kStart[4] = {180.f, 90.f, 0.f, 270.f};  // bottom, right, top, left
    const float start = kStart[glm::clamp(origin, 0, 3)];
    const float sweep = 360.f * amount;
    auto point = [&](float deg) {
        const float r = glm::radians(deg);
        const Vec2 d(std::sin(r), -std::cos(r));
        // Distance along `d` to the vertical edges; the nearer of the two hits lies on the
        // outline. A direction almost parallel to an edge gets a huge distance instead of a
        // division by zero.
        const float tx = std::abs(d.x) > 1e-6f ? hw / std::abs(d.x) : 1e30f;
        const float ty = std::abs(d.y) > 1e-6f ? hh / std::abs(d.y) : 1e30f;
        return c + d * std::min(tx, ty);
    };
    // Angle from straight up to the top right corner: 45 for a square, about 63.4 for 200 x 100.
    // The other three corners mirror it.
    const float corner = glm::degrees(std::atan2(hw, hh));
    const float corners[4] = {corner, 180.f - corner, 180.f + corner, 360.f - corner};
    // Offsets along the sweep (0..sweep) of the corners passed.
    std::vector<float> steps{0.f};
    for (float k : corners) {
        float off = clockwise ? k - start : start - k;
        // Adding 720 keeps the argument of fmod positive: a corner at 45 with the start at 270
        // gives -225, which becomes 135.
        off = std::fmod(off + 720.f, 360.f);
        // Without the corners passed, the fan would cut straight across them. A corner exactly at
        // either end is skipped, since both ends are in `steps` anyway.
        if (off > 0.f && off < sweep) steps.push_back(off);
    }
    steps.push_back(sweep);
    std::sort(steps.begin(), steps.end());
    fan.push_back(c);
    for (float s : steps) fan.push_back(point(clockwise ? start + s : start - s));
    return fan;
}

void TurnedRectFan(const Rect& rect, const Rect& uv, float degrees, std::vector<Vec2>& points,
                   std::vector<Vec2>& uvs) {
    const Vec2 c = rect.center();
    const Vec2 h = rect.size() * 0.5f;
    const float a = glm::radians(degrees);
    const float cs = std::cos(a), sn = std::sin(a);
    // Anticlockwise as seen on a screen whose y grows downwards.
    auto turn = [&](Vec2 d) { return c + Vec2(d.x * cs + d.y * sn, -d.x * sn + d.y * cs); };
    const Vec2 corners[] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    const Vec2 cornerUv[] = {uv.min, {uv.max.x, uv.min.y}, uv.max, {uv.min.x, uv.max.y}};
    points.assign({c});
    uvs.assign({(uv.min + uv.max) * 0.5f});
    // The fifth step repeats the first corner to close the fan, which makes six points with the
    // centre.
    for (int i = 0; i <= 4; ++i) {
        points.push_back(turn(corners[i % 4]));
        uvs.push_back(cornerUv[i % 4]);
    }
}

}  // namespace eng::ui
