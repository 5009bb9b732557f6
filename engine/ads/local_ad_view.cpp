/*
 * Builds one tree of UI objects for the ad network's overlay and banners, then copies the
 * network's state onto it in every LateUpdate. Create stores the network pointer before Build
 * makes the objects, since the callbacks and sync methods read it. A click or the Cancel key ends
 * in the network's CloseOverlay; nothing is hidden at that point, only when SyncOverlay next finds
 * no overlay. SyncBanners also tells the UI system how much edge space to reserve.
 */
#include "engine/ads/local_ad_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ads/local_ad_network.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_hint.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace eng::ads {

namespace {

// With equal anchors `size` is the element's own size; with anchors 0 to 1 it is added to the
// parent's size, so zero fills the parent, as the overlay does.
ui::RectTransform& Place(GameObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size,
                         Vec2 pivot = {0.5f, 0.5f}) {
    auto& rt = o.AddComponent<ui::RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return rt;
}

ui::Text& Label(World& w, GameObject& parent, const char* name, Vec2 pos, Vec2 size, float fontSize) {
    GameObject& o = w.CreateObject(name, &parent);
    Place(o, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    auto& t = o.AddComponent<ui::Text>();
    t.fontSize = fontSize;
    // The close button's label lies over its face, so the text must not take the pointer from the
    // button.
    t.raycastTarget = false;
    t.color = {1.f, 1.f, 1.f, 1.f};
    return t;
}

const char* TitleOf(OverlayKind k) {
    switch (k) {
        case OverlayKind::Rewarded:
            return "Rewarded video";
        case OverlayKind::Splash:
            return "prankhouse";
        default:
            return "Advertisement";
    }
}

}  // namespace

LocalAdView& LocalAdView::Create(World& world, LocalAdNetwork& network) {
    GameObject& root = world.CreateObject("LocalAds");
    world.DontDestroyOnLoad(root);
    auto& canvas = root.AddComponent<ui::Canvas>();
    canvas.referenceResolution = {960.f, 540.f};
    canvas.sortingOrder = kAdCanvasOrder;
    auto& view = root.AddComponent<LocalAdView>();
    // The view keeps a bare pointer, so the network has to outlive this object, which stays across
    // scene loads.
    view.net_ = &network;
    view.Build();
    return view;
}

void LocalAdView::Build() {
    World& w = world();
    // Banners first, so the overlay (a later sibling) covers them.
    bannerRoot_ = &w.CreateObject("Banners", &gameObject());
    overlay_ = &w.CreateObject("Overlay", &gameObject());
    Place(*overlay_, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
    auto& backdrop = overlay_->AddComponent<ui::Image>();
    backdrop.color = {0.04f, 0.04f, 0.08f, 0.96f};  // swallows clicks meant for the game

    title_ = &Label(w, *overlay_, "Title", {0.f, 120.f}, {800.f, 80.f}, 48.f);
    title_->bold = true;
    countdown_ = &Label(w, *overlay_, "Countdown", {0.f, 20.f}, {800.f, 60.f}, 32.f);

    GameObject& button = w.CreateObject("Close", overlay_);
    Place(button, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, -120.f}, {320.f, 72.f});
    auto& face = button.AddComponent<ui::Image>();
    face.color = {0.95f, 0.75f, 0.2f, 1.f};
    close_ = &button.AddComponent<ui::Button>();
    close_->AddListener([this] {
        if (net_) net_->CloseOverlay();
    });
    closeLabel_ = &Label(w, button, "Label", {0.f, 0.f}, {320.f, 72.f}, 28.f);
    closeLabel_->color = {0.1f, 0.08f, 0.05f, 1.f};
    // Its key badge (Esc, pad B); the press itself is read in Update, whatever has the focus.
    auto& hint = button.AddComponent<ui::InputHint>();
    hint.action = input::kCancel;
    hint.press = false;
    hint.label = closeLabel_;
    overlay_->SetActive(false);
}

GameObject* LocalAdView::closeButtonObject() const {
    return close_ ? &close_->gameObject() : nullptr;
}

std::vector<GameObject*> LocalAdView::bannerObjects() const {
    std::vector<GameObject*> out;
    for (GameObject* b : banners_)
        if (b->activeSelf()) out.push_back(b);
    return out;
}

// Returns before reading Cancel when no overlay is up, so the key has no effect here during play.
// When Click() returns false the network is asked directly, so closing does not depend on the
// button.
void LocalAdView::Update() {
    if (!net_ || !net_->overlay()) return;
    // The key presses the close button its badge is on, as a click would (what it shows then).
    if (auto* in = world().services().Get<input::Input>(); in && in->Pressed(input::kCancel))
        if (!close_ || !close_->Click()) net_->CloseOverlay();
}

void LocalAdView::LateUpdate() {
    SyncOverlay();
    SyncBanners();
}

void LocalAdView::SyncOverlay() {
    const AdOverlayView* o = net_ ? net_->overlay() : nullptr;
    auto* ui = world().services().Get<ui::UiSystem>();
    if (!o) {
        // Clears the selection once, on the frame the overlay goes, and only if it is still the
        // close button; a selection made elsewhere is left alone.
        if (wasUp_ && ui && ui->selected() == close_) ui->Select(nullptr);
        overlay_->SetActive(false);
        wasUp_ = false;
        return;
    }
    overlay_->SetActive(true);
    wasUp_ = true;
    // Keep the gamepad on the close button: nothing under the overlay may be navigated to.
    if (ui && ui->selected() != close_) ui->Select(close_);

    title_->text = TitleOf(o->kind);
    // Rounds up, so 4.2 seconds left reads 5 and 0 appears only when no time remains.
    const int secs = static_cast<int>(std::ceil(o->remaining));
    switch (o->kind) {
        case OverlayKind::Rewarded:
            countdown_->text =
                o->rewardEarned ? "Reward earned!" : "Reward in " + std::to_string(secs) + " s";
            closeLabel_->text = o->rewardEarned ? "Close" : "Skip (no reward)";
            break;
        case OverlayKind::Splash:
            countdown_->text = "Sneak in. Set the trap. Get out.";
            closeLabel_->text = "Continue";
            break;
        default:
            countdown_->text = secs > 0 ? std::to_string(secs) + " s" : "";
            closeLabel_->text = "Close";
            break;
    }
    close_->interactable = !o->closeRequested;
}

void LocalAdView::SyncBanners() {
    const std::vector<BannerStrip> strips = net_ ? net_->visibleBanners() : std::vector<BannerStrip>{};
    World& w = world();
    // The pool grows to the largest number of strips seen and never shrinks. The rectangle given
    // here is provisional: the loop below sets anchors, pivot and size from the strip.
    while (banners_.size() < strips.size()) {
        GameObject& b = w.CreateObject("Banner", bannerRoot_);
        Place(b, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, 0.f}, {320.f, 50.f}, {0.5f, 1.f});
        auto& img = b.AddComponent<ui::Image>();
        img.color = {0.15f, 0.35f, 0.75f, 1.f};
        Label(w, b, "Label", {0.f, 0.f}, {320.f, 50.f}, 20.f).text = "Ad: the best pranks are local";
        banners_.push_back(&b);
    }
    // With three pooled objects and one strip, object 0 is placed and shown while 1 and 2 are
    // hidden.
    for (size_t i = 0; i < banners_.size(); ++i) {
        GameObject* b = banners_[i];
        if (i >= strips.size()) {
            b->SetActive(false);
            continue;
        }
        auto* rt = b->GetComponent<ui::RectTransform>();
        const bool top = strips[i].position == AdPosition::Top;
        // Anchor and pivot get the same y, 1 for top or 0 for bottom, so the strip's own edge sits
        // on the screen edge and it grows inward.
        rt->anchorMin = rt->anchorMax = {0.5f, top ? 1.f : 0.f};
        rt->pivot = {0.5f, top ? 1.f : 0.f};
        rt->sizeDelta = {static_cast<float>(strips[i].size.width), static_cast<float>(strips[i].size.height)};
        b->SetActive(true);
    }
    // The game's UI lays out around the strips (elements with a SafeArea): reserve their height.
    if (auto* ui = w.services().Get<ui::UiSystem>()) {
        const float ppu = gameObject().GetComponent<ui::Canvas>()->ScaleFactor(ui->screenSize());
        ui::Edges reserved = ui->reservedEdges();
        // Left and right keep what was set elsewhere. Top and bottom start from zero each frame,
        // so the space is given back when the banners go.
        reserved.top = reserved.bottom = 0.f;
        // Strips at one edge share an anchor and overlap, so the tallest counts, not the sum:
        // heights 50 and 90 at scale 2 reserve 180.
        for (const BannerStrip& s : strips) {
            const float px = static_cast<float>(s.size.height) * ppu;
            if (s.position == AdPosition::Top)
                reserved.top = std::max(reserved.top, px);
            else
                reserved.bottom = std::max(reserved.bottom, px);
        }
        ui->SetReservedEdges(reserved);
    }
}

}  // namespace eng::ads
