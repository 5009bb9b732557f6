/*
 * Builds a small badge under the button and keeps its glyph, size and colours in step with the
 * input device in use. Awake creates the badge objects and records where the label rests; from
 * then on Layout does the work, asking glyph() what to show and hiding the badge when the answer
 * is empty. OnEnable and OnDisable also add and remove the component in the UiSystem's shortcuts,
 * and LateUpdate repeats Layout.
 */
#include "engine/ui/input_hint.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

PH_REGISTER_COMPONENT_AS(eng::ui::InputHint, "InputHint");

namespace eng::ui {

namespace {

constexpr float kMargin = 10.f;      // canvas units between the badge and the button's edge
constexpr float kMaxHeight = 52.f;   // badge height at most, canvas units
constexpr float kCharWidth = 0.62f;  // of the font size: a bold capital, roughly

// Pad glyphs in the colours pads print them in; keys as light key caps.
Vec4 BoxColor(input::Device d, const std::string& glyph) {
    if (d == input::Device::Gamepad) {
        if (glyph == "A") return {0.18f, 0.62f, 0.26f, 0.95f};
        if (glyph == "B") return {0.78f, 0.2f, 0.18f, 0.95f};
        if (glyph == "X") return {0.16f, 0.4f, 0.8f, 0.95f};
        if (glyph == "Y") return {0.85f, 0.68f, 0.1f, 0.95f};
        // Other pad names, such as "Start", share this dark box.
        return {0.12f, 0.12f, 0.14f, 0.9f};
    }
    return {0.94f, 0.94f, 0.96f, 0.95f};
}

}  // namespace

Button* InputHint::button() const {
    return gameObject().GetComponent<Button>();
}

// Looks the name up afresh on each call. An empty `action` gives no glyph even when padAction is
// set, because it is tested before the device is considered.
std::string InputHint::glyph() const {
    const auto* in = world().services().Get<input::Input>();
    if (!in || action.empty() || !enabled()) return {};
    const input::Bindings& b = in->bindings();
    // The action's own key or pad button; else Submit's while navigation has this button selected.
    auto name = [&](const std::string& a) -> std::string {
        switch (in->lastDevice()) {
            case input::Device::KeyboardMouse: {
                const input::Key k = b.PrimaryKey(a);
                // A zero key means nothing is bound; the empty name then lets the Submit fallback
                // below have its turn.
                return k ? input::KeyName(k) : std::string();
            }
            case input::Device::Gamepad:
                return input::PadButtonName(b.PrimaryPad(a));
            default:
                return {};
        }
    };
    const bool pad = in->lastDevice() == input::Device::Gamepad;
    std::string own = name(pad && !padAction.empty() ? padAction : action);
    if (!own.empty() || in->lastDevice() == input::Device::Touch) return own;
    const auto* ui = world().services().Get<UiSystem>();
    // The selection is tested for null first, so that no selection does not match an object
    // without a Button.
    if (ui && ui->selected() && ui->selected() == button()) return name(input::kSubmit);
    return {};
}

void InputHint::Awake() {
    World& w = world();
    badge_ = &w.CreateObject("KeyHint", &gameObject());
    auto& rt = badge_->AddComponent<RectTransform>();
    // Both anchors sit on one point, so sizeDelta is the badge's whole size; with the pivot on the
    // left edge it grows to the right only.
    rt.anchorMin = rt.anchorMax = {0.f, 0.5f};
    rt.pivot = {0.f, 0.5f};
    box_ = &badge_->AddComponent<Image>();
    box_->raycastTarget = false;
    GameObject& t = w.CreateObject("Text", badge_);
    auto& trt = t.AddComponent<RectTransform>();
    // Anchors at the corners and a zero sizeDelta make the text fill the badge at whatever size
    // Layout gives it.
    trt.anchorMin = {0.f, 0.f};
    trt.anchorMax = {1.f, 1.f};
    trt.sizeDelta = {0.f, 0.f};
    text_ = &t.AddComponent<Text>();
    text_->raycastTarget = false;
    text_->bold = true;
    text_->wrap = false;
    text_->richText = false;
    if (!label)
        if (GameObject* l = gameObject().FindChild("Label")) label = l->GetComponent<Text>();
    if (label) {
        labelRt_ = label->gameObject().GetComponent<RectTransform>();
        if (labelRt_) {
            // The resting values. Layout offsets from these and not from the current ones, so
            // repeated shifts do not add up.
            labelPos_ = labelRt_->anchoredPosition;
            labelSize_ = labelRt_->sizeDelta;
        }
    }
    badge_->SetActive(false);
    Layout();
}

void InputHint::OnEnable() {
    if (auto* ui = world().services().Get<UiSystem>()) ui->AddShortcut(*this);
    Layout();
}

void InputHint::OnDisable() {
    if (auto* ui = world().services().Get<UiSystem>()) ui->RemoveShortcut(*this);
    // No badge while disabled (glyph() is empty): the label goes back where it was.
    Layout();
}

// Device, selection, bindings and button size can change without a call to this component, so they
// are polled.
void InputHint::LateUpdate() {
    Layout();
}

void InputHint::Layout() {
    if (!badge_) return;
    const std::string g = glyph();
    const auto* in = world().services().Get<input::Input>();
    // The fallback device is never drawn with: without Input, glyph() is empty.
    const input::Device device = in ? in->lastDevice() : input::Device::KeyboardMouse;
    float shift = 0.f;
    if (!g.empty()) {
        const Vec2 size = gameObject().GetComponent<RectTransform>()
                              ? gameObject().GetComponent<RectTransform>()->size()
                              : Vec2(200.f, 100.f);
        // A button 80 units high gives h = 48 and a font of about 27.8. One character needs about
        // 39.5 units, so the badge stays a 48 x 48 square; the five of "Space" make it about 108.6
        // wide.
        const float h = std::clamp(size.y * 0.6f, 20.f, kMaxHeight);
        const float font = h * 0.58f;
        const float w = std::max(h, float(g.size()) * font * kCharWidth + font * 0.8f);
        auto* rt = badge_->GetComponent<RectTransform>();
        rt->anchoredPosition = {kMargin, 0.f};
        rt->sizeDelta = {w, h};
        text_->text = g;
        text_->fontSize = font;
        box_->color = BoxColor(device, g);
        // Must agree with BoxColor: its pad boxes are dark enough for white text, its key boxes
        // need dark text.
        const bool darkBox = device == input::Device::Gamepad;
        text_->color = darkBox ? Vec4(1.f) : Vec4(0.1f, 0.1f, 0.12f, 1.f);
        shift = kMargin + w;
    }
    badge_->SetActive(!g.empty());
    // The label is written only when the shift changes, which includes the change back to 0 that
    // restores it.
    if (labelRt_ && shift != shift_) {
        // The label keeps its anchors; its left edge moves right of the badge.
        labelRt_->anchoredPosition = labelPos_ + Vec2(shift * 0.5f, 0.f);
        // Half the shift in position and all of it in width keeps the right edge still for a
        // centred pivot: a shift of 58 moves the centre by 29 and takes 58 off the width, so only
        // the left edge moves.
        labelRt_->sizeDelta = labelSize_ - Vec2(shift, 0.f);
    }
    shift_ = shift;
    shown_ = g;
}

}  // namespace eng::ui
