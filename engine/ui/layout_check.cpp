/*
 * Sorts the drawn screen-space elements into widgets and reports layout problems among them as
 * text lines. LayoutWidgets classifies elements in draw order and then marks those behind a
 * backdrop. CheckLayout lifts that mark where the options ask for it, then looks for labels over
 * dimmed labels, for widgets off the screen or overlapping, and last for measured text that leaves
 * its widget. Both functions drop world-space elements in the same way, and must go on doing so,
 * because drawIndex is used as an index into the filtered list.
 */
#include "engine/ui/layout_check.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace eng::ui {

namespace {

// The thresholds are compared with the colour's alpha times the element's alpha: an opaque image
// in an element at 0.01 counts as invisible.
constexpr float kVisibleAlpha = 0.02f;
constexpr float kBackdropAlpha = 0.5f;
constexpr float kOpaqueAlpha = 0.9f;

// Scans all components of the type, so a disabled first one does not hide an enabled second one.
// Returns null when none is enabled.
template <class T>
const T* Enabled(const GameObject& o) {
    for (const T* c : o.GetComponents<T>())
        if (c->enabled()) return c;
    return nullptr;
}

// Strict: the walk starts at b's parent, so an object is not its own ancestor. Callers that want
// the object included compare it separately.
bool IsAncestor(const GameObject* a, const GameObject* b) {
    for (const GameObject* p = b->parent(); p; p = p->parent())
        if (p == a) return true;
    return false;
}

// Each edge may fall short by `tol` pixels, which absorbs rounding; a rect larger than the screen
// covers it too.
bool CoversScreen(const Rect& r, Vec2 screen, float tol) {
    return r.min.x <= tol && r.min.y <= tol && r.max.x >= screen.x - tol && r.max.y >= screen.y - tol;
}

// An object without an enabled Image yields 0 and so fails each of the alpha thresholds.
float ImageAlpha(const DrawnElement& e) {
    const Image* img = Enabled<Image>(*e.obj);
    return img ? img->color.a * e.alpha : 0.f;
}

bool HasVisibleText(const DrawnElement& e) {
    const Text* t = Enabled<Text>(*e.obj);
    return t && !t->text.empty() && t->color.a * e.alpha > kVisibleAlpha;
}

std::string Describe(const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.0f,%.0f)-(%.0f,%.0f)", r.min.x, r.min.y, r.max.x, r.max.y);
    return buf;
}

}  // namespace

std::string ObjectPath(const GameObject& obj) {
    std::string path = obj.name();
    for (const GameObject* p = obj.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

std::vector<LayoutWidget> LayoutWidgets(const UiSystem& ui) {
    // `els` holds pointers into this vector, so it must stay alive and unchanged until the
    // function returns.
    const std::vector<DrawnElement> all = ui.DrawnElements();
    std::vector<const DrawnElement*> els;
    for (const DrawnElement& e : all)
        if (!e.worldSpace) els.push_back(&e);
    const Vec2 screen = ui.screenSize();

    // Objects that show visible text somewhere below them (themselves included).
    std::unordered_map<const GameObject*, bool> textBelow;
    // Marks the text's object and each ancestor up to the root, so that the box test below is a
    // single lookup instead of a search of the subtree.
    for (const DrawnElement* e : els)
        if (HasVisibleText(*e))
            for (const GameObject* o = e->obj; o; o = o->parent()) textBelow[o] = true;

    std::vector<LayoutWidget> out;
    std::vector<const GameObject*> controls;
    std::vector<size_t> order;  // index into els of each widget
    for (size_t i = 0; i < els.size(); ++i) {
        const DrawnElement& e = *els[i];
        // Only controls met earlier in the loop are known here, so this relies on a control being
        // drawn before its subtree. A caption inside a button is dropped at this point and never
        // becomes a label.
        const bool inControl = std::any_of(controls.begin(), controls.end(),
                                           [&](const GameObject* c) { return IsAncestor(c, e.obj); });
        if (inControl) continue;
        LayoutWidget w{e.obj, e.screen, WidgetKind::Label, false, i};
        const Image* img = Enabled<Image>(*e.obj);
        // A locked (disabled) button is still a button on the screen.
        if (e.obj->GetComponent<Button>() || Enabled<Slider>(*e.obj)) {
            w.kind = WidgetKind::Control;
            controls.push_back(e.obj);
        } else if (img && ImageAlpha(e) > kVisibleAlpha && (img->raycastTarget || textBelow.count(e.obj)) &&
                   !CoversScreen(e.screen, screen, 1.f)) {
            // Tested before the label case, so an object with both a visible image and text is a
            // box. A full-screen image fails this test but can still be a label through its own
            // text.
            w.kind = WidgetKind::Box;
        } else if (HasVisibleText(e)) {
            w.kind = WidgetKind::Label;
        } else {
            // Plain decoration is no widget, but it stays in `els`: it keeps its place in the draw
            // order and can still hide text in CheckLayout.
            continue;
        }
        out.push_back(w);
        order.push_back(i);
    }
    // Backdrops hide what was drawn before them.
    for (size_t k = 0; k < out.size(); ++k) {
        // Only later elements can cover a widget. A dialog's box drawn after its dim therefore
        // stays uncovered, while the widgets drawn before the dim are marked.
        for (size_t j = order[k] + 1; j < els.size() && !out[k].covered; ++j) {
            const DrawnElement& b = *els[j];
            const Image* img = Enabled<Image>(*b.obj);
            if (!img || !img->raycastTarget || !b.blocksRaycasts || ImageAlpha(b) < kBackdropAlpha) continue;
            if (!CoversScreen(b.screen, screen, 1.f)) continue;
            // An image on the widget's own object or below it is part of the widget, so it does
            // not cover it.
            if (b.obj == out[k].obj || IsAncestor(out[k].obj, b.obj)) continue;
            out[k].covered = true;
        }
    }
    return out;
}

std::vector<std::string> CheckLayout(const UiSystem& ui, const LayoutOptions& opt) {
    std::vector<LayoutWidget> ws = LayoutWidgets(ui);
    // Clearing the mark moves a label to the other side of the dimmed-text check: it is no longer
    // the dimmed text below, but can be the one lying over it. Null entries are skipped.
    for (LayoutWidget& w : ws)
        for (const GameObject* read : opt.readUnderDialogs)
            if (read && (w.obj == read || IsAncestor(read, w.obj))) w.covered = false;
    const Vec2 screen = ui.screenSize();
    const float tol = opt.tolerance;
    std::vector<std::string> problems;
    auto offScreen = [&](const Rect& r) {
        return r.min.x < -tol || r.min.y < -tol || r.max.x > screen.x + tol || r.max.y > screen.y + tol;
    };
    // Screen-space elements in draw order, as LayoutWidget::drawIndex counts them.
    std::vector<DrawnElement> drawn;
    for (const DrawnElement& e : ui.DrawnElements())
        if (!e.worldSpace) drawn.push_back(e);
    // Writes the intersection to `out`, inverted when the rects are apart, in which case the
    // result is false. At a tolerance of 1, spans 0..100 and 99..200 share exactly 1 pixel and do
    // not count as overlapping.
    auto overlap = [&](const Rect& ra, const Rect& rb, Rect& out) {
        out.min = {std::max(ra.min.x, rb.min.x), std::max(ra.min.y, rb.min.y)};
        out.max = {std::min(ra.max.x, rb.max.x), std::min(ra.max.y, rb.max.y)};
        return out.max.x - out.min.x > tol && out.max.y - out.min.y > tol;
    };
    // Text over dimmed text, unless something opaque drawn between them hides the lower one.
    for (const LayoutWidget& low : ws) {
        if (!low.covered || low.kind != WidgetKind::Label) continue;
        for (const LayoutWidget& top : ws) {
            // The upper label must be uncovered and drawn later; two labels under the same dim are
            // not reported against each other.
            if (top.covered || top.kind != WidgetKind::Label || top.drawIndex <= low.drawIndex) continue;
            if (IsAncestor(low.obj, top.obj) || IsAncestor(top.obj, low.obj)) continue;
            Rect both;
            if (!overlap(low.rect, top.rect, both)) continue;
            bool hidden = false;
            // One element has to span the whole intersection by itself; two opaque images hiding
            // half each do not count.
            for (size_t j = low.drawIndex + 1; j < top.drawIndex && j < drawn.size() && !hidden; ++j) {
                const Rect& r = drawn[j].screen;
                hidden = ImageAlpha(drawn[j]) >= kOpaqueAlpha && r.min.x <= both.min.x + tol &&
                         r.min.y <= both.min.y + tol && r.max.x >= both.max.x - tol &&
                         r.max.y >= both.max.y - tol;
            }
            if (!hidden)
                problems.push_back(ObjectPath(*top.obj) + " " + Describe(top.rect) +
                                   " lies over the dimmed text of " + ObjectPath(*low.obj) + " " +
                                   Describe(low.rect));
        }
    }
    for (size_t a = 0; a < ws.size(); ++a) {
        if (ws[a].covered) continue;
        if (offScreen(ws[a].rect))
            problems.push_back(ObjectPath(*ws[a].obj) + " leaves the screen: " + Describe(ws[a].rect));
        // Starting at a + 1 visits each pair once, so an overlap gives one line.
        for (size_t b = a + 1; b < ws.size(); ++b) {
            if (ws[b].covered) continue;
            const GameObject* oa = ws[a].obj;
            const GameObject* ob = ws[b].obj;
            if (IsAncestor(oa, ob) || IsAncestor(ob, oa)) continue;
            // A shadow is recognised by its parent and text alone, whatever its offset.
            if (ws[a].kind == WidgetKind::Label && ws[b].kind == WidgetKind::Label &&
                oa->parent() == ob->parent()) {
                const Text* ta = Enabled<Text>(*oa);
                const Text* tb = Enabled<Text>(*ob);
                if (ta && tb && ta->text == tb->text) continue;
            }
            const Rect& ra = ws[a].rect;
            const Rect& rb = ws[b].rect;
            // Negative when the rects are apart, which fails the test below as well.
            const float w = std::min(ra.max.x, rb.max.x) - std::max(ra.min.x, rb.min.x);
            const float h = std::min(ra.max.y, rb.max.y) - std::max(ra.min.y, rb.min.y);
            if (w > tol && h > tol)
                problems.push_back(ObjectPath(*oa) + " " + Describe(ra) + " overlaps " + ObjectPath(*ob) +
                                   " " + Describe(rb));
        }
    }
    if (opt.measureText) {
        const DrawList list = ui.BuildDrawList();
        for (const DrawItem& item : list.items) {
            if (item.kind != DrawKind::Text || !item.source) continue;
            const GameObject* o = &item.source->gameObject();
            // The widget the text belongs to: the nearest one on it or above it.
            const LayoutWidget* owner = nullptr;
            // Climbs from the text until an object is a widget. A label is its own owner, while a
            // button's caption is measured against the whole button.
            for (const GameObject* p = o; p && !owner; p = p->parent())
                for (const LayoutWidget& w : ws)
                    if (w.obj == p) {
                        owner = &w;
                        break;
                    }
            // Text with no widget on or above it, such as text too faint to be a label, has no box
            // to compare with.
            if (!owner || owner->covered) continue;
            const Rect ink = opt.measureText(item);
            // An empty or inverted rect means that there are no lines to place.
            if (ink.max.x <= ink.min.x || ink.max.y <= ink.min.y) continue;
            const Rect& box = owner->rect;
            const bool outside = ink.min.x < box.min.x - tol || ink.min.y < box.min.y - tol ||
                                 ink.max.x > box.max.x + tol || ink.max.y > box.max.y + tol;
            // Both causes share one message, so text can be reported for leaving the screen while
            // it is still inside its box.
            if (outside || offScreen(ink))
                problems.push_back("the text of " + ObjectPath(*o) + " " + Describe(ink) + " runs out of " +
                                   ObjectPath(*owner->obj) + " " + Describe(box));
        }
    }
    return problems;
}

}  // namespace eng::ui
