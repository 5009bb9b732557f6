/*
 * Turns the canvases of a World into screen rectangles and uses them for drawing and for pointer,
 * shortcut and arrow input. Collect is the base: it lays out the visible tree as nodes in draw
 * order. BuildDrawList walks them forwards and Raycast backwards, so what is drawn last is hit
 * first. Queries run Collect again, so a click that changes the tree shows in the next query.
 * FrameBegin handles presses by path, then the pointer, shortcuts and navigation. The selected,
 * pressed and dragged components are held as plain pointers, which ObjectDestroyed clears.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_hint.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace eng::ui {

namespace {

constexpr float kSelectionThickness = 4.f;
constexpr Vec4 kSelectionColor{1.f, 0.85f, 0.2f, 1.f};

// Maps canvas units (y up) to screen pixels (y down): screen = origin + (u.x, -u.y) * ppu.
struct Mapping {
    Vec2 origin{0.f};
    float ppu = 1.f;
    Rect ToScreen(const Rect& r) const {
        // Flipping y swaps the edges: max.y, the top in canvas units, becomes the smaller screen
        // y. With origin.y 1080 and ppu 1, 100..200 becomes 880..980.
        return Rect{{origin.x + r.min.x * ppu, origin.y - r.max.y * ppu},
                    {origin.x + r.max.x * ppu, origin.y - r.min.y * ppu}};
    }
};

// Combines the inherited state with the object's own groups. Alphas multiply (0.5 inside 0.5 gives
// 0.25), and a flag once false stays false unless ignoreParentGroups resets the state. A NaN alpha
// counts as 0, which makes Collect drop the object.
GroupState Apply(GroupState s, const GameObject& o) {
    for (const CanvasGroup* g : o.GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        if (g->ignoreParentGroups) s = GroupState{};
        s.alpha *= std::isnan(g->alpha) ? 0.f : glm::clamp(g->alpha, 0.f, 1.f);
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
    return s;
}

// The first enabled Button or Slider on `o` or above it.
Component* Handler(const GameObject* o) {
    // The hit graphic may be a child, such as the label of a button, so the search climbs.
    // Disabled handlers are passed over, but one that is merely not interactable still ends the
    // search.
    for (; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            if (c->destroyed() || !c->enabled()) continue;
            if (dynamic_cast<Button*>(c.get()) || dynamic_cast<Slider*>(c.get())) return c.get();
        }
    }
    return nullptr;
}

Vec4 Mul(const Vec4& a, const Vec4& b) {
    return a * b;
}

}  // namespace

// One laid-out object, with its rect in screen pixels (y down) and the group state inherited down
// to it. `obj` is not owned, so nodes are meant for use right after Collect and not for keeping.
struct UiSystem::Node {
    GameObject* obj = nullptr;
    Rect screen;
    GroupState group;
    float ppu = 1.f;
    bool worldSpace = false;
};

UiSystem::UiSystem(World& world) : world_(world) {
    world_.services().Set<UiSystem>(this);
    // There may be no Input service yet; FrameBegin then sets the hook later.
    if (auto* in = world_.services().Get<input::Input>()) {
        hookedInput_ = in;
        in->SetUiHitTest([this](Vec2 p) { return IsOverUi(p); });
    }
}

UiSystem::~UiSystem() {
    // Another UiSystem may have taken the service slot since, and its entry must stay. The hit
    // test captures `this`, so it has to be removed from Input before this object goes; the
    // comparison makes sure the remembered Input is still the registered one.
    if (world_.services().Get<UiSystem>() == this) world_.services().Set<UiSystem>(nullptr);
    if (hookedInput_ && world_.services().Get<input::Input>() == hookedInput_)
        hookedInput_->SetUiHitTest(nullptr);
}

void UiSystem::SetScreenSize(Vec2 pixels) {
    // A zero or negative size is ignored and the last good one stays, since the layout scale is
    // computed from it.
    if (pixels.x > 0.f && pixels.y > 0.f) screen_ = pixels;
}

void UiSystem::SetReservedEdges(const Edges& px) {
    reserved_ = Edges{std::max(px.left, 0.f), std::max(px.bottom, 0.f), std::max(px.right, 0.f),
                      std::max(px.top, 0.f)};
}

void UiSystem::SetCamera(const Mat4& view, const Mat4& projection) {
    view_ = view;
    proj_ = projection;
    // The last column of the inverse view matrix is the camera's position in the world.
    cameraPos_ = Vec3(glm::inverse(view)[3]);
    hasCamera_ = true;
}

void UiSystem::Collect(std::vector<Node>& out) const {
    std::vector<Canvas*> roots;
    for (const auto& o : world_.objects()) {
        if (!o->activeInHierarchy() || o->destroyed()) continue;
        Canvas* c = o->GetComponent<Canvas>();
        if (c && c->enabled() && CanvasOf(*o) == c) roots.push_back(c);
    }
    // Stable, so canvases with equal sortingOrder keep the order of the world's objects and do not
    // swap places from frame to frame.
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });

    for (Canvas* canvas : roots) {
        GameObject& root = canvas->gameObject();
        Mapping map;
        Rect rootRect;
        if (!canvas->worldSpace) {
            map.ppu = canvas->ScaleFactor(screen_);
            // Although Collect is const, it leaves the size and the reserved strips on the canvas,
            // in canvas units. At ppu 2 a 3840x2160 screen gives 1920x1080, and a 90 pixel strip
            // gives 45.
            canvas->lastSize_ = screen_ / map.ppu;
            canvas->lastReserved_ = Edges{reserved_.left / map.ppu, reserved_.bottom / map.ppu,
                                          reserved_.right / map.ppu, reserved_.top / map.ppu};
            rootRect = Rect{{0.f, 0.f}, canvas->lastSize_};
            // Canvas (0, 0) is the bottom left corner, which in y-down pixels lies at the full
            // screen height.
            map.origin = Vec2(0.f, screen_.y);
        } else {
            if (!hasCamera_) continue;
            const Vec3 p = root.transform().position();
            const Vec4 clip = proj_ * view_ * Vec4(p, 1.f);
            // A w of zero cannot be divided by, and a negative one would mirror the point onto the
            // screen.
            if (clip.w <= 1e-4f) continue;  // behind the camera
            const Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
            // From -1..1 with y up to pixels with y down: (0, 0.5) on a 1920x1080 screen becomes
            // (960, 270).
            const Vec2 s((ndc.x * 0.5f + 0.5f) * screen_.x, (0.5f - ndc.y * 0.5f) * screen_.y);
            // Size on screen of one metre at this depth. With proj_[1][1] = 2, height 1080 and w =
            // 10 it is 108 pixels; a canvas scaled by 0.01 then gets 1.08 pixels per unit.
            const float pixelsPerMetre = proj_[1][1] * screen_.y * 0.5f / clip.w;
            map.ppu = pixelsPerMetre * root.transform().lossyScale().y;
            rootRect = CanvasRectOf(root);
            const auto* rt = root.GetComponent<RectTransform>();
            const Vec2 pivot = rootRect.min + rootRect.size() * (rt ? rt->pivot : Vec2(0.5f));
            // Chosen so that ToScreen puts the pivot exactly on the projected point `s`. Only
            // position and scale enter here, so the canvas stays upright on the screen however its
            // object is turned.
            map.origin = s + Vec2(-pivot.x, pivot.y) * map.ppu;
            canvas->lastSize_ = rootRect.size();
        }
        // Depth-first, parents before children.
        struct Item {
            GameObject* o;
            Rect parent;
            GroupState g;
        };
        std::vector<Item> stack{{&root, rootRect, GroupState{}}};
        while (!stack.empty()) {
            Item it = stack.back();
            stack.pop_back();
            GameObject& o = *it.o;
            if (!o.activeInHierarchy() || o.destroyed()) continue;
            const GroupState g = Apply(it.g, o);
            // Leaving here also skips the children, so a fully transparent subtree is neither
            // drawn nor hit.
            if (g.alpha <= 0.f) continue;
            Rect r = it.parent;
            if (&o == &root)
                r = rootRect;
            else if (const auto* rt = o.GetComponent<RectTransform>()) {
                Rect parent = it.parent;
                if (!canvas->worldSpace)
                    if (const auto* area = o.GetComponent<SafeArea>(); area && area->enabled())
                        parent = ClipToSafeArea(parent, *area, rootRect, canvas->lastReserved_);
                r = ComputeRect(parent, rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition,
                                rt->sizeDelta);
                const Vec3 sc = o.transform().localScale();
                if (sc.x != 1.f || sc.y != 1.f) {
                    // The pivot stays put while the corners move: 0..100 with pivot 0.5 and scale
                    // 2 becomes -50..150.
                    const Vec2 pv = r.min + r.size() * rt->pivot;
                    r.min = pv + (r.min - pv) * Vec2(sc.x, sc.y);
                    r.max = pv + (r.max - pv) * Vec2(sc.x, sc.y);
                }
            }
            out.push_back(Node{&o, map.ToScreen(r), g, map.ppu, canvas->worldSpace});
            const auto& ch = o.children();
            // Pushed in reverse, so the first child is popped first and its whole subtree comes
            // before the next sibling.
            for (auto c = ch.rbegin(); c != ch.rend(); ++c) stack.push_back({*c, r, g});
        }
    }
}

DrawList UiSystem::BuildDrawList() const {
    std::vector<Node> nodes;
    Collect(nodes);
    DrawList list;
    const Node* selectedNode = nullptr;
    for (const Node& n : nodes) {
        const Button* button = nullptr;
        const Slider* slider = nullptr;
        // Found ahead of the drawing loop, because an Image may come before its Button in the
        // component list and still needs the button's tint. The first enabled one of each kind
        // counts.
        for (const auto& c : n.obj->components()) {
            if (c->destroyed()) continue;
            if (auto* b = dynamic_cast<const Button*>(c.get()); b && b->enabled() && !button) button = b;
            if (auto* s = dynamic_cast<const Slider*>(c.get()); s && s->enabled() && !slider) slider = s;
        }
        if (button && button == selected_ && navigating_) selectedNode = &n;
        Vec4 tint(1.f);
        if (button) {
            // The order sets the priority: a button that stops being interactable while pressed
            // shows as disabled.
            if (!button->IsInteractable())
                tint = button->disabledColor;
            else if (button == pressed_)
                tint = button->pressedColor;
            else if (button == selected_ && navigating_)
                tint = button->selectedColor;
            else
                tint = button->normalColor;
        }
        const Graphic* target = button ? button->targetGraphic() : nullptr;
        // The tint reaches only the button's target graphic, while group alpha fades every
        // graphic. A target with alpha 0.8, tint alpha 0.5 and group alpha 0.5 ends at 0.2.
        auto colorOf = [&](const Graphic& g) {
            Vec4 c = g.color;
            if (&g == target) c = Mul(c, tint);
            c.a *= n.group.alpha;
            return c;
        };
        bool hasImage = false;
        for (const auto& comp : n.obj->components()) {
            if (comp->destroyed() || !comp->enabled()) continue;
            if (const auto* img = dynamic_cast<const Image*>(comp.get())) {
                // Set before the empty-fill check below, so an Image with nothing to show still
                // replaces the slider's default background.
                hasImage = true;
                DrawItem d;
                d.source = img;
                d.rect = n.screen;
                d.color = colorOf(*img);
                d.kind = img->sprite.empty() ? DrawKind::Rect : DrawKind::Sprite;
                d.sprite = img->sprite;
                d.preserveAspect = img->preserveAspect;
                if (img->type == ImageType::Simple && img->rotation != 0.f && std::isfinite(img->rotation))
                    TurnedRectFan(d.rect, d.uv, img->rotation, d.polygon, d.polygonUv);
                if (img->type == ImageType::Filled) {
                    if (img->fillAmount() <= 0.f) continue;
                    if (img->fillMethod == FillMethod::Radial360) {
                        // A full circle is just the whole rect and needs no polygon.
                        if (img->fillAmount() < 1.f)
                            d.polygon =
                                RadialFillFan(d.rect, img->fillOrigin, img->fillClockwise, img->fillAmount());
                    } else {
                        FillRect(d.rect, d.uv, img->fillMethod, img->fillOrigin, img->fillAmount());
                    }
                }
                if (d.color.a > 0.f) list.items.push_back(std::move(d));
            } else if (const auto* raw = dynamic_cast<const RawImage*>(comp.get())) {
                DrawItem d;
                d.kind = DrawKind::Texture;
                d.source = raw;
                d.rawImage = raw;
                d.rect = n.screen;
                d.color = colorOf(*raw);
                // uvRect holds a corner and a size, Rect two corners: (0.25, 0, 0.5, 1) becomes
                // (0.25, 0) to (0.75, 1).
                d.uv = Rect{{raw->uvRect.x, raw->uvRect.y},
                            {raw->uvRect.x + raw->uvRect.z, raw->uvRect.y + raw->uvRect.w}};
                if (d.color.a > 0.f) list.items.push_back(std::move(d));
            } else if (const auto* txt = dynamic_cast<const Text*>(comp.get())) {
                if (txt->text.empty()) continue;
                DrawItem d;
                d.kind = DrawKind::Text;
                d.source = txt;
                d.rect = n.screen;
                d.color = colorOf(*txt);
                // d.color already holds tint and group alpha, so runs without a colour tag, or
                // with one that gives no alpha, fade with the group.
                d.runs = txt->richText ? ParseRichText(txt->text, d.color, txt->bold)
                                       : std::vector<TextRun>{TextRun{txt->text, d.color, txt->bold}};
                d.fontPixels = txt->fontSize * n.ppu;
                d.alignment = txt->alignment;
                d.wrap = txt->wrap;
                d.lineSpacing = txt->lineSpacing;
                d.backing = txt->backing;
                d.backing.a *= n.group.alpha;
                // Not tested for zero alpha as images are: the backing or a run with its own alpha
                // may still be visible.
                if (!d.runs.empty()) list.items.push_back(std::move(d));
            }
        }
        if (slider) {
            if (!hasImage) {
                DrawItem bg;
                bg.source = slider;
                bg.rect = n.screen;
                bg.color = slider->backgroundColor;
                bg.color.a *= n.group.alpha;
                list.items.push_back(bg);
            }
            DrawItem fill;
            fill.source = slider;
            fill.rect = n.screen;
            fill.color = slider->fillColor;
            fill.color.a *= n.group.alpha;
            // On a bar 400 pixels wide a normalized value of 0.25 leaves a fill of 100 pixels.
            FillRect(fill.rect, fill.uv, FillMethod::Horizontal, 0, slider->normalizedValue());
            if (slider->normalizedValue() > 0.f) list.items.push_back(fill);
        }
    }
    // Added after all nodes, so the outline lies on top of every canvas.
    if (selectedNode) {
        DrawItem d;
        d.kind = DrawKind::Outline;
        d.source = selected_;
        d.rect = selectedNode->screen;
        d.color = kSelectionColor;
        d.thickness = kSelectionThickness;
        list.items.push_back(d);
    }
    return list;
}

std::vector<DrawnElement> UiSystem::DrawnElements() const {
    std::vector<Node> nodes;
    Collect(nodes);
    std::vector<DrawnElement> out;
    out.reserve(nodes.size());
    for (const Node& n : nodes)
        out.push_back(DrawnElement{n.obj, n.screen, n.group.alpha, n.group.blocksRaycasts, n.worldSpace});
    return out;
}

const Component* UiSystem::Raycast(Vec2 p) const {
    std::vector<Node> nodes;
    Collect(nodes);
    // Walks back from the node drawn last. The first raycast target ends the search even when no
    // button belongs to it, which is how a panel shields the buttons behind it.
    for (auto n = nodes.rbegin(); n != nodes.rend(); ++n) {
        if (!n->group.blocksRaycasts || !n->screen.Contains(p)) continue;
        const auto& comps = n->obj->components();
        for (auto c = comps.rbegin(); c != comps.rend(); ++c) {
            if ((*c)->destroyed() || !(*c)->enabled()) continue;
            if (const auto* g = dynamic_cast<const Graphic*>(c->get()); g && g->raycastTarget) return g;
            // A slider can be hit without any Graphic, since it draws its own bar.
            if (dynamic_cast<const Slider*>(c->get())) return c->get();
        }
    }
    return nullptr;
}

Button* UiSystem::ButtonAt(Vec2 p) const {
    const Component* hit = Raycast(p);
    // Handler returns the nearest Button or Slider, and the cast gives null for the other kind, so
    // a point never belongs to both.
    return hit ? dynamic_cast<Button*>(Handler(&hit->gameObject())) : nullptr;
}

Slider* UiSystem::SliderAt(Vec2 p) const {
    const Component* hit = Raycast(p);
    return hit ? dynamic_cast<Slider*>(Handler(&hit->gameObject())) : nullptr;
}

bool UiSystem::CanPress(const Button& b) const {
    Rect r;
    // The centre stands for the whole button: if something covers that point, the button does not
    // count as pressable even when its edges show.
    return b.IsInteractable() && ScreenRectOf(b.gameObject(), r) && ButtonAt(r.center()) == &b;
}

bool UiSystem::ScreenRectOf(const GameObject& obj, Rect& out) const {
    std::vector<Node> nodes;
    Collect(nodes);
    for (const Node& n : nodes)
        if (n.obj == &obj) {
            out = n.screen;
            return true;
        }
    return false;
}

bool UiSystem::ClickObject(input::Input& in, const GameObject& obj) const {
    Rect r;
    if (!ScreenRectOf(obj, r)) return false;
    // Sent through Input instead of calling the button, so the tap is subject to the usual hit
    // test.
    in.Click(r.center());
    return true;
}

// Interactable buttons in draw order. Buttons covered by something else are included.
std::vector<Button*> UiSystem::NavigableButtons(const std::vector<Node>& nodes) const {
    std::vector<Button*> out;
    for (const Node& n : nodes)
        for (Button* b : n.obj->GetComponents<Button>())
            if (b->IsInteractable()) out.push_back(b);
    return out;
}

void UiSystem::Navigate(Vec2 dir) {
    std::vector<Node> nodes;
    Collect(nodes);
    struct Cand {
        Button* b;
        Vec2 c;
    };
    std::vector<Cand> cands;
    for (const Node& n : nodes)
        for (Button* b : n.obj->GetComponents<Button>())
            if (b->IsInteractable()) cands.push_back({b, n.screen.center()});
    if (cands.empty()) {
        selected_ = nullptr;
        return;
    }
    auto cur = std::find_if(cands.begin(), cands.end(), [&](const Cand& c) { return c.b == selected_; });
    if (cur == cands.end()) {
        // Nothing selected (or it went away): start at the top-left button.
        auto first = std::min_element(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) {
            // Screen y points down, so the smallest y is the topmost; x decides between equals.
            return a.c.y != b.c.y ? a.c.y < b.c.y : a.c.x < b.c.x;
        });
        selected_ = first->b;
        return;
    }
    const Vec2 from = cur->c;
    Button* best = nullptr;
    float bestScore = 0.f;
    for (const Cand& c : cands) {
        if (c.b == selected_) continue;
        const Vec2 d = c.c - from;
        const float along = glm::dot(d, dir);
        // Must lie more than half a pixel ahead, which rules out buttons behind or level with the
        // current one.
        if (along <= 0.5f) continue;
        const float across = std::abs(d.x * dir.y - d.y * dir.x);
        // `dir` has unit length, so `across` is the sideways distance in pixels and counts double.
        // Going right, a button at (100, 0) scores 100 and beats a nearer one at (60, 30), which
        // scores 120.
        const float score = along + 2.f * across;
        if (!best || score < bestScore) {
            best = c.b;
            bestScore = score;
        }
    }
    // With nothing in that direction the selection stays where it is.
    if (best) selected_ = best;
}

void UiSystem::HandlePointer(input::Input& in) {
    for (const input::PointerEvent& e : in.pointerEvents()) {
        // Hides the selection but keeps selected_, so the next arrow press continues from there.
        navigating_ = false;
        if (e.type == input::PointerEvent::Type::Down) {
            Button* b = ButtonAt(e.position);
            pressed_ = (b && b->IsInteractable()) ? b : nullptr;
            Slider* s = SliderAt(e.position);
            dragging_ = (s && s->IsInteractable()) ? s : nullptr;
        } else {
            // A click needs press and release on the same button; sliding off before the release
            // cancels it.
            if (pressed_ && ButtonAt(e.position) == pressed_) pressed_->Click();
            pressed_ = nullptr;
            dragging_ = nullptr;
        }
        if (dragging_) {
            Rect r;
            // Pressing the bar at once moves the value there: on a slider spanning 100..500, x =
            // 200 sets 0.25. The width check avoids dividing by zero.
            if (ScreenRectOf(dragging_->gameObject(), r) && r.width() > 0.f)
                dragging_->SetNormalizedValue((e.position.x - r.min.x) / r.width());
        }
    }
    // Follows the held pointer in frames without events too. Past the ends, SetNormalizedValue
    // clamps to 0 or 1.
    if (dragging_ && in.pointerHeld()) {
        Rect r;
        if (ScreenRectOf(dragging_->gameObject(), r) && r.width() > 0.f)
            dragging_->SetNormalizedValue((in.pointerPosition().x - r.min.x) / r.width());
    }
}

void UiSystem::AddShortcut(InputHint& h) {
    // Adding the same hint twice has no effect. The list does not own its hints.
    if (std::find(shortcuts_.begin(), shortcuts_.end(), &h) == shortcuts_.end()) shortcuts_.push_back(&h);
}

void UiSystem::RemoveShortcut(InputHint& h) {
    std::erase(shortcuts_, &h);
}

void UiSystem::HandleShortcuts(input::Input& in) {
    std::vector<const InputHint*> pressed;
    for (const InputHint* h : shortcuts_)
        if (h->press && !h->action.empty() &&
            (in.Pressed(h->action) || (!h->padAction.empty() && in.Pressed(h->padAction))))
            pressed.push_back(h);
    // Checked before Collect, so frames without a pressed shortcut cost no layout.
    if (pressed.empty()) return;
    std::vector<Node> nodes;
    Collect(nodes);
    // Per action, the reachable button drawn last.
    std::vector<std::pair<std::string, Button*>> chosen;
    for (size_t i = 0; i < nodes.size(); ++i) {
        for (const InputHint* h : pressed) {
            if (&h->gameObject() != nodes[i].obj) continue;
            // While navigating, Submit belongs to the selected button, which FrameBegin clicks;
            // without this one press could click two buttons.
            if (h->action == input::kSubmit && navigating_ && selected_) continue;
            Button* b = h->button();
            // The hit test at the centre keeps a shortcut from clicking a button that a panel
            // covers.
            if (!b || !b->IsInteractable() || ButtonAt(nodes[i].screen.center()) != b) continue;
            auto it = std::find_if(chosen.begin(), chosen.end(),
                                   [&](const auto& c) { return c.first == h->action; });
            if (it == chosen.end())
                chosen.emplace_back(h->action, b);
            else
                it->second = b;
        }
    }
    // Clicked only after the loops, because a click can change the objects that `nodes` points to.
    for (auto& [action, b] : chosen) b->Click();
}

void UiSystem::FrameBegin(World& w) {
    auto* in = w.services().Get<input::Input>();
    if (!in) return;
    // Input may have been registered or replaced since the last frame, and the new one needs the
    // hit test.
    if (in != hookedInput_) {
        hookedInput_ = in;
        in->SetUiHitTest([this](Vec2 p) { return IsOverUi(p); });
    }
    // Buttons pressed by path (the bot): clicked as a tap on them would, when shown and interactable.
    for (const std::string& path : in->screenPresses()) {
        GameObject* o = w.FindPath(path);
        if (!o || !o->activeInHierarchy()) continue;
        if (auto* b = o->GetComponent<Button>(); b && b->IsInteractable()) b->Click();
    }
    // Must run before HandleShortcuts, which reads the navigating_ flag that pointer events clear.
    HandlePointer(*in);
    HandleShortcuts(*in);
    // The player moving ends navigation (and its selection), so the buttons that share a pad
    // button with the game (Submit and Use are both A) do not press a HUD button by surprise.
    // With no player in control (menus, panels that hold play) the arrows, which are movement
    // keys too, navigate.
    if (in->moveOwned() && in->move() != Vec2(0.f)) {
        navigating_ = false;
        selected_ = nullptr;
        return;
    }
    // Directions are in screen pixels with y down, so up is negative.
    const std::pair<const char*, Vec2> dirs[] = {{input::kNavUp, {0.f, -1.f}},
                                                 {input::kNavDown, {0.f, 1.f}},
                                                 {input::kNavLeft, {-1.f, 0.f}},
                                                 {input::kNavRight, {1.f, 0.f}}};
    for (const auto& [name, dir] : dirs)
        if (in->Pressed(name)) {
            navigating_ = true;
            Navigate(dir);
        }
    // Comes after the arrows, so an arrow and Submit in the same frame click the newly selected
    // button.
    if (navigating_ && selected_ && in->Pressed(input::kSubmit)) {
        std::vector<Node> nodes;
        Collect(nodes);
        // The selected button is looked up in a fresh layout, so one that was hidden or disabled
        // since is not clicked.
        for (Button* b : NavigableButtons(nodes))
            if (b == selected_) {
                b->Click();
                break;
            }
    }
}

void UiSystem::ObjectDestroyed(World&, GameObject& obj) {
    // Compared by address only: the pointers may already be stale.
    auto on = [&](const Component* c) {
        for (const auto& own : obj.components())
            if (own.get() == c) return true;
        return false;
    };
    if (on(selected_)) selected_ = nullptr;
    if (on(pressed_)) pressed_ = nullptr;
    if (on(dragging_)) dragging_ = nullptr;
    // A hint left in the list would be read through a dangling pointer by the next
    // HandleShortcuts.
    std::erase_if(shortcuts_, [&](const InputHint* h) { return on(h); });
}

}  // namespace eng::ui
