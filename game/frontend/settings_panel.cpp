/*
 * Builds the settings screen and its key-binding page from code, and turns clicks, keys, sticks
 * and pad buttons into stored preferences. Awake makes the rows and key cells once; OnEnable
 * resets the input state and starts on the settings page. Update reads the input, moves the
 * highlight and presses the same buttons a mouse would, so both ways end in Step, Wait or
 * ResetKeys. Step goes through Set, which stores the value and then applies it to the world.
 * Refresh redraws texts, highlights and badges from the current indices and stored values, and
 * LateUpdate writes the help line and carries out a requested close.
 */
#include "game/frontend/settings_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>

#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_hint.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/key_bindings.h"
#include "game/interaction/play_camera.h"
#include "game/save/preferences.h"
#include "game/thieves/theif_controller.h"
#include "game/thieves/thief_sight.h"

PH_REGISTER_COMPONENT_AS(game::SettingsPanel, "SettingsPanel");

namespace game {

namespace {

using Show = SettingsPanel::Setting::Show;
namespace in = eng::input;

// The distance from one row's centre to the next. Rows are drawn 4 units lower than this, which
// leaves a gap between their backgrounds.
constexpr float kRowHeight = 54.f;
// The controls page: two columns of actions, "Reset to defaults" under them.
constexpr int kKeyRowsPerColumn = 9;
// How long the outcome of a key choice stays on the help line (seconds).
constexpr float kMessageSeconds = 5.f;
const eng::Vec4 kButtonColour{0.96f, 0.62f, 0.16f, 1.f};
// The controls page's highlighted key or pad button.
const eng::Vec4 kButtonCurrent{1.f, 0.86f, 0.5f, 1.f};
// A held key or stick steps again after the first delay, then every period (seconds).
constexpr float kRepeatDelay = 0.4f, kRepeatPeriod = 0.12f;
// A row's "-", value and "+", from the row's right edge (centres): wide enough for the badge of the
// D-pad's Right beside the sign.
constexpr float kLessX = -365.f, kValueX = -215.f, kMoreX = -65.f;
// With the centres above, "-" covers -420 to -310, the value -300 to -130 and "+" -120 to -10 from
// the right edge, so 10 units stay free between them. Changing a width means checking these spans
// again.
constexpr float kStepWidth = 110.f, kValueWidth = 170.f;
// Alpha 0 hides an idle row's background without disabling it; Refresh only swaps colours to move
// the highlight.
const eng::Vec4 kRowIdle{1.f, 1.f, 1.f, 0.f};
const eng::Vec4 kRowCurrent{1.f, 1.f, 1.f, 0.14f};

// Both anchors sit on one point, so sizeDelta is the object's own size and does not depend on the
// parent's. Stretched rows set their anchors themselves instead of using this.
eng::ui::RectTransform& Place(eng::GameObject& o, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size) {
    auto& rt = o.AddComponent<eng::ui::RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return rt;
}

// The text takes no raycasts, so a click on a button's caption reaches the button under it. The
// reference is returned for callers that go on to change the font size or weight, or keep the text
// to rewrite it later.
eng::ui::Text& Label(eng::World& w, eng::GameObject& parent, const char* name, eng::Vec2 anchor,
                     eng::Vec2 pos, eng::Vec2 size, const std::string& text, eng::ui::TextAnchor align) {
    eng::GameObject& o = w.CreateObject(name, &parent);
    Place(o, anchor, pos, size);
    auto& t = o.AddComponent<eng::ui::Text>();
    t.text = text;
    t.fontSize = 32;
    t.raycastTarget = false;
    t.alignment = align;
    t.color = {1.f, 1.f, 1.f, 1.f};
    return t;
}

// The key badge of a row's or a cell's button (press: false, the panel reads the keys), hidden
// until its row or cell is the current one.
eng::ui::InputHint& Badge(eng::GameObject& b, const char* action, const char* padAction) {
    auto& h = b.AddComponent<eng::ui::InputHint>();
    h.action = action;
    if (padAction) h.padAction = padAction;
    h.press = false;
    h.SetEnabled(false);
    return h;
}

// -1, 0 or +1 for an axis of the stick or the movement keys (a dead zone in the middle).
int Sign(float v) {
    // Exactly 0.5 or -0.5 still counts as the middle.
    return v > 0.5f ? 1 : (v < -0.5f ? -1 : 0);
}

// Whether a held direction steps this frame: at once when it changes, then repeating.
bool Repeats(int dir, int& held, float& timer, float dt) {
    // A change of direction, a release included, restarts the delay, and a release itself does not
    // step. A direction held from time 0 steps at 0, at about 0.4 s and then about every 0.12 s.
    if (dir != held) {
        held = dir;
        timer = kRepeatDelay;
        return dir != 0;
    }
    if (dir == 0) return false;
    timer -= dt;
    if (timer > 0.f) return false;
    // Adding the period rather than setting it keeps the time by which the frame overshot, so the
    // pace does not drift with the frame rate. One call still gives one step at the most.
    timer += kRepeatPeriod;
    return true;
}

}  // namespace

// The numbers of an entry are minimum, maximum, step and default, all integers: sensitivity and
// distance are in hundredths, so 320 is 3.20 m. The order here is the order of the rows, and an
// entry's index is its row's index. The resolution scale has step 0 because Step walks
// kRenderScaleChoices for it.
const std::vector<SettingsPanel::Setting>& SettingsPanel::Settings() {
    static const std::vector<Setting> all = {
        {"volMaster", "Master volume", 0, 100, 10, 100, Show::Percent},
        {"volMusic", "Music volume", 0, 100, 10, 100, Show::Percent},
        {"volEffects", "Effects volume", 0, 100, 10, 100, Show::Percent},
        {PlayCamera::kSensitivityKey, "Mouse sensitivity", 10, 500, 10, 100, Show::Times},
        {PlayCamera::kInvertYKey, "Invert Y", 0, 1, 1, 0, Show::OnOff},
        {PlayCamera::kDistanceKey, "Camera distance", 150, 600, 25, 320, Show::Metres},
        {ThiefSight::kOptionKey, "Show thieves' sight", 0, 1, 1, 1, Show::OnOff},
        {kFullscreenKey, "Full screen", 0, 1, 1, 0, Show::OnOff},
        {kRenderScaleKey, "Resolution scale", 60, 100, 0, 0, Show::Scale},
    };
    return all;
}

// The pointer leads into the static table and stays valid for the run. A key outside the table
// gives null, which callers must test.
const SettingsPanel::Setting* SettingsPanel::Find(const std::string& key) {
    for (const Setting& s : Settings())
        if (key == s.key) return &s;
    return nullptr;
}

// An unknown key reads as 0, and a missing store or value gives the table's default. Clamping on
// the way out means a stored value outside the range, say a camera distance of 700, reads as 600.
int SettingsPanel::Get(const std::string& key) {
    const Setting* s = Find(key);
    if (!s) return 0;
    const eng::KeyValueStore* store = Preferences::Store();
    const int v = store ? store->GetInt(key, s->defaultValue) : s->defaultValue;
    // 0 stands for Auto and lies below the scale's minimum of 60, so it has to leave before the
    // clamp, which would turn it into 60.
    if (s->show == Show::Scale && v <= 0) return 0;
    return std::clamp(v, s->min, s->max);
}

// Gives 0 for Auto, otherwise 0.6 to 1. ApplyAll does not push this value anywhere; code that
// needs it asks here.
float SettingsPanel::RenderScale() {
    return static_cast<float>(Get(kRenderScaleKey)) / 100.f;
}

// Does nothing at all, not even an apply, when the key is unknown or there is no store. The value
// is stored before ApplyAll runs because ApplyAll reads everything back from the store.
void SettingsPanel::Set(eng::World& world, const std::string& key, int value) {
    const Setting* s = Find(key);
    eng::KeyValueStore* store = Preferences::Store();
    if (!s || !store) return;
    // For the scale, 0 and below are kept as 0 (Auto), while a positive 50 is raised to 60. The
    // other settings are simply clamped to their range.
    store->SetInt(key, s->show == Show::Scale && value <= 0 ? 0 : std::clamp(value, s->min, s->max));
    store->Flush();
    ApplyAll(world);
}

// Camera and sight values are pushed only when the store holds the key, so until the player picks
// one, the values already on those components stand. Volumes are always pushed, from the defaults
// if need be: 100 becomes a gain of 1.
void SettingsPanel::ApplyAll(eng::World& world) {
    const eng::KeyValueStore* store = Preferences::Store();
    auto has = [&](const char* key) { return store && store->HasKey(key); };
    for (PlayCamera* cam : world.FindObjectsOfType<PlayCamera>(true)) {
        if (has(PlayCamera::kSensitivityKey))
            cam->lookSensitivity = static_cast<float>(Get(PlayCamera::kSensitivityKey)) / 100.f;
        if (has(PlayCamera::kInvertYKey)) cam->invertY = Get(PlayCamera::kInvertYKey) != 0;
        if (has(PlayCamera::kDistanceKey))
            cam->distance = static_cast<float>(Get(PlayCamera::kDistanceKey)) / 100.f;
    }
    if (has(ThiefSight::kOptionKey)) {
        const bool sight = Get(ThiefSight::kOptionKey) != 0;
        for (ThiefSight* t : world.FindObjectsOfType<ThiefSight>(true))
            if (t->shown() != sight) t->SetShown(sight);
    }
    if (auto* audio = world.services().Get<eng::AudioSystem>())
        audio->SetGains(static_cast<float>(Get("volMaster")) / 100.f,
                        static_cast<float>(Get("volMusic")) / 100.f,
                        static_cast<float>(Get("volEffects")) / 100.f);
}

// Hundredths become units here: 110 shows as "1.1x" and 320 as "3.20 m". Sensitivity moves in
// steps of 10, so one decimal is enough to tell neighbouring values apart, while distance moves by
// 25 and needs two.
std::string SettingsPanel::Format(const Setting& s, int value) {
    char buf[32];
    switch (s.show) {
        case Show::Percent:
            std::snprintf(buf, sizeof buf, "%d%%", value);
            break;
        case Show::Times:
            std::snprintf(buf, sizeof buf, "%.1fx", static_cast<double>(value) / 100.0);
            break;
        case Show::Metres:
            std::snprintf(buf, sizeof buf, "%.2f m", static_cast<double>(value) / 100.0);
            break;
        case Show::OnOff:
            return value ? "On" : "Off";
        case Show::Scale:
            if (value <= 0) return "Auto";
            std::snprintf(buf, sizeof buf, "%d%%", value);
            break;
    }
    return buf;
}

// Without a rows object only the close button is wired; rows_ then stays empty and Update returns
// early. Refresh comes last because it fills in the value and key texts, which are created empty.
void SettingsPanel::Awake() {
    eng::World& w = world();
    if (closeButton) {
        if (auto* b = closeButton->GetComponent<eng::ui::Button>())
            b->AddListener([this] {
                // One button serves as Back and as Close, so the page is looked at when the click
                // comes, not when the listener is added.
                if (page_ == Page::Keys)
                    ShowPage(Page::Settings);
                else
                    btnCloseSettings();
            });
        if (eng::GameObject* l = closeButton->FindChild("Label"))
            closeLabel_ = l->GetComponent<eng::ui::Text>();
    }
    if (!rows) return;
    const auto& all = Settings();
    auto makeRow = [&](size_t i, const std::string& key, const char* label) -> eng::GameObject& {
        // Centre of row i, measured down from the top edge: row 2 lies at -54 * 2.5 = -135.
        const float y = -kRowHeight * (static_cast<float>(i) + 0.5f);
        eng::GameObject& row = w.CreateObject("Row_" + key, rows);
        auto& rt = row.AddComponent<eng::ui::RectTransform>();
        // The anchors span the full width of the parent, so a width of 0 in sizeDelta means
        // exactly as wide as the parent.
        rt.anchorMin = {0.f, 1.f};
        rt.anchorMax = {1.f, 1.f};
        rt.anchoredPosition = {0.f, y};
        rt.sizeDelta = {0.f, kRowHeight - 4.f};
        auto& back = row.AddComponent<eng::ui::Image>();
        back.color = kRowIdle;
        back.raycastTarget = false;
        Label(w, row, "Label", {0.f, 0.5f}, {270.f, 0.f}, {500.f, 48.f}, label,
              eng::ui::TextAnchor::MiddleLeft);
        return row;
    };
    // Makes a button at x from the row's right edge and hands back the button with its badge, the
    // pair that Press and ShowBadge work on.
    auto button = [&](eng::GameObject& row, const char* name, float x, float width, const char* text,
                      const char* action, const char* padAction, std::function<void()> onClick) {
        eng::GameObject& b = w.CreateObject(name, &row);
        Place(b, {1.f, 0.5f}, {x, 0.f}, {width, 48.f});
        b.AddComponent<eng::ui::Image>().color = kButtonColour;
        Keyed k;
        k.button = &b.AddComponent<eng::ui::Button>();
        k.button->AddListener(std::move(onClick));
        Label(w, b, "Label", {0.5f, 0.5f}, {0.f, 0.f}, {width, 48.f}, text, eng::ui::TextAnchor::MiddleCenter)
            .bold = true;
        k.hint = &Badge(b, action, padAction);
        return k;
    };
    for (size_t i = 0; i < all.size(); ++i) {
        const Setting& s = all[i];
        eng::GameObject& row = makeRow(i, s.key, s.label);
        // The listener outlives this loop, so key and index are captured by value.
        const std::string key = s.key;
        const int index = static_cast<int>(i);
        Row r{key, row.GetComponent<eng::ui::Image>(), nullptr};
        for (const int dir : {-1, +1}) {
            // The badges name the same actions Update reads for a sideways step, so what the
            // player sees on "-" and "+" is what presses them. A click makes its row current
            // before stepping, which keeps the highlight with the mouse.
            const Keyed k = button(row, dir < 0 ? "Less" : "More", dir < 0 ? kLessX : kMoreX, kStepWidth,
                                   dir < 0 ? "-" : "+", dir < 0 ? in::kMoveLeft : in::kMoveRight,
                                   dir < 0 ? in::kNavLeft : in::kNavRight, [this, key, dir, index] {
                                       SetCurrent(index);
                                       Step(key, dir);
                                   });
            (dir < 0 ? r.less : r.more) = k;
        }
        r.value = &Label(w, row, "Value", {1.f, 0.5f}, {kValueX, 0.f}, {kValueWidth, 48.f}, "",
                         eng::ui::TextAnchor::MiddleCenter);
        // Rows are appended in table order and the Controls row last; current_ and the captured
        // indices rely on that.
        rows_.push_back(r);
    }
    {
        // The Controls row follows the nine settings at index 9. It has no value text and no "-"
        // or "+", so those members stay null and the code that uses them has to cope with that.
        const int index = static_cast<int>(all.size());
        eng::GameObject& row = makeRow(all.size(), kControlsRow, "Controls");
        Row r{kControlsRow, row.GetComponent<eng::ui::Image>(), nullptr};
        r.open = button(row, "Open", kValueX, 350.f, "Change keys", in::kSubmit, nullptr, [this, index] {
            SetCurrent(index);
            ShowPage(Page::Keys);
        });
        rows_.push_back(r);
    }
    BuildKeysPage();
    Refresh();
}

// The page is a sibling of the rows object and copies its rectangle, so the two cover the same
// area and ShowPage can swap them by switching one off and the other on.
void SettingsPanel::BuildKeysPage() {
    eng::World& w = world();
    auto* rowsRt = rows->GetComponent<eng::ui::RectTransform>();
    keysPage_ = &w.CreateObject("Keys", rows->parent());
    auto& page = keysPage_->AddComponent<eng::ui::RectTransform>();
    if (rowsRt) {
        page.anchorMin = rowsRt->anchorMin;
        page.anchorMax = rowsRt->anchorMax;
        page.pivot = rowsRt->pivot;
        page.anchoredPosition = rowsRt->anchoredPosition;
        page.sizeDelta = rowsRt->sizeDelta;
    }
    const auto& actions = keys::RebindableActions();
    auto cellRect = [&](eng::GameObject& o, int column, int row) {
        auto& rt = o.AddComponent<eng::ui::RectTransform>();
        // Column 0 spans the left half and column 1 the right half. The -12 in sizeDelta makes
        // each cell 12 units narrower than its half, so the columns do not touch.
        rt.anchorMin = {0.5f * static_cast<float>(column), 1.f};
        rt.anchorMax = {0.5f * static_cast<float>(column) + 0.5f, 1.f};
        rt.anchoredPosition = {0.f, -kRowHeight * (static_cast<float>(row) + 0.5f)};
        rt.sizeDelta = {-12.f, kRowHeight - 4.f};
    };
    for (size_t i = 0; i < actions.size(); ++i) {
        const int cell = static_cast<int>(i);
        eng::GameObject& o = w.CreateObject(std::string("Key_") + actions[i].action, keysPage_);
        // Cells fill the first column downwards, then the next: action 11 lands in column 1, row
        // 2. UpdateKeys uses the same arithmetic to move between cells, so the two must change
        // together.
        cellRect(o, cell / kKeyRowsPerColumn, cell % kKeyRowsPerColumn);
        auto& back = o.AddComponent<eng::ui::Image>();
        back.color = kRowIdle;
        back.raycastTarget = false;
        // The label, the key, the pad button: [10 .. 205] [213 .. 363] [370 .. 490] of the cell.
        Label(w, o, "Label", {0.f, 0.5f}, {108.f, 0.f}, {195.f, 48.f}, actions[i].label,
              eng::ui::TextAnchor::MiddleLeft)
            .fontSize = 24;
        // This local is filled by box() and copied into keyCells_ at the end of the pass. The
        // click listeners therefore capture the cell's index and never a reference to it.
        KeyCell kc{actions[i].action, &back};
        auto box = [&](const char* name, float x, float width, bool pad,
                       eng::ui::Image*& image) -> eng::ui::Text& {
            eng::GameObject& b = w.CreateObject(name, &o);
            Place(b, {1.f, 0.5f}, {x, 0.f}, {width, 46.f});
            image = &b.AddComponent<eng::ui::Image>();
            image->color = kButtonColour;
            Keyed& k = pad ? kc.padButton : kc.keyButton;
            k.button = &b.AddComponent<eng::ui::Button>();
            k.button->AddListener([this, cell, pad] {
                SetCurrentKey(cell, pad);
                if (pad)
                    ChoosePad(cell);
                else
                    ChooseKey(cell);
            });
            auto& t = Label(w, b, "Label", {0.5f, 0.5f}, {0.f, 0.f}, {width, 46.f}, "",
                            eng::ui::TextAnchor::MiddleCenter);
            t.fontSize = 22;
            t.bold = true;
            k.hint = &Badge(b, in::kSubmit, nullptr);
            return t;
        };
        kc.key = &box("Key", -210.f, 150.f, false, kc.keyBox);
        // An action without a pad button gets no pad box and its pad text stays null. That null is
        // what SetCurrentKey, Wait and UpdateKeys test to learn whether the pad side can be
        // chosen.
        if (actions[i].pad) kc.pad = &box("Pad", -68.f, 120.f, true, kc.padBox);
        keyCells_.push_back(kc);
    }
    eng::GameObject& reset = w.CreateObject("Reset", keysPage_);
    auto& rt = reset.AddComponent<eng::ui::RectTransform>();
    rt.anchorMin = {0.f, 1.f};
    rt.anchorMax = {1.f, 1.f};
    // Row 9, just under the nine rows of the columns, at -54 * 9.5 = -513.
    rt.anchoredPosition = {0.f, -kRowHeight * (static_cast<float>(kKeyRowsPerColumn) + 0.5f)};
    rt.sizeDelta = {0.f, kRowHeight - 4.f};
    resetBack_ = &reset.AddComponent<eng::ui::Image>();
    resetBack_->color = kRowIdle;
    resetBack_->raycastTarget = false;
    eng::GameObject& b = w.CreateObject("Button", &reset);
    Place(b, {0.5f, 0.5f}, {0.f, 0.f}, {420.f, 48.f});
    b.AddComponent<eng::ui::Image>().color = kButtonColour;
    reset_.button = &b.AddComponent<eng::ui::Button>();
    reset_.button->AddListener([this] {
        // The index one past the last cell stands for the reset row throughout the panel.
        SetCurrentKey(static_cast<int>(keyCells_.size()));
        ResetKeys();
    });
    Label(w, b, "Label", {0.5f, 0.5f}, {0.f, 0.f}, {420.f, 48.f}, "Reset to defaults",
          eng::ui::TextAnchor::MiddleCenter)
        .bold = true;
    reset_.hint = &Badge(b, in::kSubmit, nullptr);
    keysPage_->SetActive(false);
}

// Runs each time the panel is shown, so nothing of an earlier visit's held directions or pending
// close carries over.
void SettingsPanel::OnEnable() {
    openedFrame_ = static_cast<int>(world().time().frameCount);
    closing_ = false;
    heldX_ = heldY_ = 0;
    // A key or stick already held when the panel opens waits for its release.
    if (const auto* input = world().services().Get<in::Input>()) {
        heldY_ = Sign(input->move().y);
        heldX_ = Sign(input->move().x);
        // A direction that was already held matches heldX_ or heldY_, and the huge timer keeps
        // Repeats from firing for it. Letting go sets the held value to 0, after which the next
        // tilt steps normally.
        repeatX_ = repeatY_ = 1e9f;
    }
    ShowPage(Page::Settings);
}

// Hiding the panel in the middle of a key choice has to give the keys back, or the input would
// stay captured with nobody waiting for it.
void SettingsPanel::OnDisable() {
    StopWaiting();
}

// Any pending key choice ends first, since waiting_ belongs to the page being left, and an old
// message goes with it. Title, close label and both page objects are optional.
void SettingsPanel::ShowPage(Page p) {
    StopWaiting();
    page_ = p;
    message_.clear();
    if (rows) rows->SetActive(p == Page::Settings);
    if (keysPage_) keysPage_->SetActive(p == Page::Keys);
    if (title) title->text = p == Page::Keys ? "Controls" : "Settings";
    if (closeLabel_) closeLabel_->text = p == Page::Keys ? "Back" : "Close";
    Refresh();
}

void SettingsPanel::SetCurrent(int row) {
    if (rows_.empty()) return;
    // Out-of-range rows stop at the ends: up from row 0 stays on row 0, there is no wrap-around.
    current_ = std::clamp(row, 0, static_cast<int>(rows_.size()) - 1);
    Refresh();
}

// cell may equal keyCells_.size(), which means the reset row. A request for the pad side is
// dropped when the cell has no pad button, so callers may ask for it without checking.
void SettingsPanel::SetCurrentKey(int cell, bool pad) {
    currentKey_ = std::clamp(cell, 0, static_cast<int>(keyCells_.size()));
    currentPad_ = pad && currentKey_ < static_cast<int>(keyCells_.size()) &&
                  keyCells_[static_cast<size_t>(currentKey_)].pad;
    Refresh();
}

void SettingsPanel::ChooseKey(int cell) {
    Wait(cell, false);
}

void SettingsPanel::ChoosePad(int cell) {
    Wait(cell, true);
}

// An index past the cells means the reset row and resets at once. A negative index, a missing
// input service or a pad choice on an action without one is ignored. Called while another cell is
// awaited, it moves the wait to the new cell and the capture stays on.
void SettingsPanel::Wait(int cell, bool pad) {
    if (cell >= static_cast<int>(keyCells_.size())) {
        ResetKeys();
        return;
    }
    auto* input = world().services().Get<in::Input>();
    if (!input || cell < 0 || (pad && !keyCells_[static_cast<size_t>(cell)].pad)) return;
    waiting_ = cell;
    waitingPad_ = pad;
    message_.clear();
    // Keys and pad buttons both come to the page alone while it waits (Input::SetKeyCapture).
    input->SetKeyCapture(true);
    Refresh();
}

// waiting_ is -1 when nothing is awaited. The early return makes extra calls harmless, which lets
// ShowPage, OnDisable and ResetKeys call this without asking. waiting_ is cleared before Refresh
// so that the cell shows its key again instead of the prompt.
void SettingsPanel::StopWaiting() {
    if (waiting_ < 0) return;
    waiting_ = -1;
    if (auto* input = world().services().Get<in::Input>()) input->SetKeyCapture(false);
    Refresh();
}

// The wait ends first so that the input is no longer captured when the bindings are replaced.
// Without an input service nothing is changed, stored or announced.
void SettingsPanel::ResetKeys() {
    StopWaiting();
    auto* input = world().services().Get<in::Input>();
    if (!input) return;
    input->bindings() = in::Bindings::Defaults();
    if (eng::KeyValueStore* store = Preferences::Store()) keys::Store(*store, input->bindings());
    Tell("The default keys and pad buttons are back");
    Refresh();
}

void SettingsPanel::Tell(std::string message) {
    message_ = std::move(message);
    // Unscaled time, so the message also runs out while the time scale is 0. Update clears it; a
    // newer message replaces both the text and the deadline.
    messageUntil_ = world().time().unscaledTime + kMessageSeconds;
}

void SettingsPanel::Update() {
    auto* input = world().services().Get<in::Input>();
    if (!input || rows_.empty()) return;
    if (!message_.empty() && world().time().unscaledTime > messageUntil_) message_.clear();
    // The press that opened the panel (Return on a selected button, a pad A) is not for a row.
    if (static_cast<int>(world().time().frameCount) == openedFrame_) return;
    const float dt = world().time().unscaledDeltaTime;
    auto pressed = [&](const char* a, const char* b) { return input->Pressed(a) || input->Pressed(b); };
    // A key or D-pad press steps once at once; a held key or a tilted stick repeats.
    int pressY = int(pressed(in::kMoveForward, in::kNavUp)) - int(pressed(in::kMoveBack, in::kNavDown));
    // Right and up count as +1, left and down as -1; opposite presses in the same frame cancel to
    // 0.
    int pressX = int(pressed(in::kMoveRight, in::kNavRight)) - int(pressed(in::kMoveLeft, in::kNavLeft));
    int stepY = 0, stepX = 0;
    if (pressY) {
        // Recording the press as the held direction with a fresh delay keeps the next frame's
        // Repeats from seeing the same key as a new direction and stepping a second time.
        stepY = heldY_ = pressY;
        repeatY_ = kRepeatDelay;
    } else if (Repeats(Sign(input->move().y), heldY_, repeatY_, dt)) {
        stepY = heldY_;
    }
    if (pressX) {
        stepX = heldX_ = pressX;
        repeatX_ = kRepeatDelay;
    } else if (Repeats(Sign(input->move().x), heldX_, repeatX_, dt)) {
        stepX = heldX_;
    }
    if (page_ == Page::Keys) {
        UpdateKeys(*input, stepX, stepY);
        return;
    }
    // Up is +1 but row indices grow downwards, hence the minus.
    if (stepY) SetCurrent(current_ - stepY);
    // A sideways step first tries the row's own button and falls back to Step when there is none
    // to press. The Controls row has neither "-" nor "+", so right on it reaches Step, which opens
    // the keys page.
    const Row& row = rows_[static_cast<size_t>(current_)];
    // The row keys press the current row's buttons, whose badges name them.
    if (stepX && !Press(stepX < 0 ? row.less : row.more)) Step(row.key, stepX);
    // Submit flips an on/off row or opens the keys page; on a row with a range it does nothing.
    if (input->Pressed(in::kSubmit)) {
        const Setting* s = Find(row.key);
        if (row.key == kControlsRow) {
            if (!Press(row.open)) ShowPage(Page::Keys);
        } else if (s && s->show == Show::OnOff) {
            Step(s->key, 1);
        }
    }
    // Only noted here; LateUpdate carries it out through PressClose.
    if (input->Pressed(in::kCancel) || input->Pressed(in::kPause)) closing_ = true;
}

// Either waits for a key or moves between cells, never both in one frame. stepX and stepY come
// from Update with right and up as +1.
void SettingsPanel::UpdateKeys(in::Input& input, int stepX, int stepY) {
    const int cells = static_cast<int>(keyCells_.size());
    if (waiting_ >= 0) {
        // Keys and pad buttons reach only keysPressed and padsPressed while one is awaited.
        // Escape and the pad's B end the wait (Start too while a key is awaited); the others are
        // the awaited one's column's choice, the other column's are let go.
        for (const in::Key k : input.keysPressed()) {
            // Escape is tested before Take, so it cannot be chosen as a key for an action here. A
            // refused key leaves the wait on, and the loop tries the next key pressed in the same
            // frame.
            if (k == in::key::Escape) {
                StopWaiting();
                return;
            }
            if (!waitingPad_ && Take(input, k)) return;
        }
        for (const in::PadButton p : input.padsPressed()) {
            if (p == in::PadButton::B || (!waitingPad_ && p == in::PadButton::Start)) {
                StopWaiting();
                return;
            }
            if (waitingPad_ && Take(input, int(p))) return;
        }
        if (input.Pressed(in::kCancel) || input.Pressed(in::kPause)) StopWaiting();
        // Leaves even when nothing was chosen, so the highlight cannot move while a cell is
        // awaited.
        return;
    }
    // Column-wise cells; the reset cell under both columns.
    if (stepY) {
        // Up from the reset row goes to index 8, the last place in the first column. Down stays
        // where it is.
        if (currentKey_ >= cells) {
            if (stepY > 0) SetCurrentKey(kKeyRowsPerColumn - 1);
        } else {
            const int column = currentKey_ / kKeyRowsPerColumn;
            const int row = currentKey_ % kKeyRowsPerColumn - stepY;
            // With 16 cells, down from cell 15 (column 1, row 6) gives 16, which is past the end
            // and therefore leads to the reset row. Row 9 of a full column leads there too,
            // instead of spilling into the next column.
            const int cell = column * kKeyRowsPerColumn + row;
            if (row < 0)
                SetCurrentKey(currentKey_);
            else if (row >= kKeyRowsPerColumn || cell >= cells)
                SetCurrentKey(cells);
            else
                SetCurrentKey(cell);
        }
    }
    // Across: an action's key, its pad button, then the next column's key.
    if (stepX && currentKey_ < cells) {
        const bool hasPad = keyCells_[static_cast<size_t>(currentKey_)].pad != nullptr;
        if (stepX > 0 && !currentPad_ && hasPad) {
            SetCurrentKey(currentKey_, true);
        } else if (stepX < 0 && currentPad_) {
            SetCurrentKey(currentKey_, false);
        } else {
            const int row = currentKey_ % kKeyRowsPerColumn;
            const int last = (cells - 1) / kKeyRowsPerColumn;
            const int column = currentKey_ / kKeyRowsPerColumn + stepX;
            if (column >= 0 && column <= last) {
                // A shorter last column has no cell beside the lower rows of the one before, so
                // the target stops at the last cell: with 16 cells, right from cell 8 gives
                // min(17, 15) = 15. Going left asks for the pad side, the box nearest to where the
                // highlight came from.
                const int cell = std::min(column * kKeyRowsPerColumn + row, cells - 1);
                SetCurrentKey(cell, stepX < 0);
            }
        }
    }
    if (input.Pressed(in::kSubmit)) {
        // Submit presses the current cell's button, whose badge names it.
        const Keyed& k = currentKey_ >= cells ? reset_
                         : currentPad_        ? keyCells_[static_cast<size_t>(currentKey_)].padButton
                                              : keyCells_[static_cast<size_t>(currentKey_)].keyButton;
        // The button's own listener starts the wait or the reset. When it cannot be pressed, Wait
        // does the same directly, and for the reset index it resets.
        if (!Press(k)) Wait(currentKey_, currentPad_);
        return;
    }
    if (input.Pressed(in::kCancel) || input.Pressed(in::kPause)) PressClose();
}

// Tries code as the new binding of the awaited action; waiting_ must be a valid cell. On a refusal
// the reason is shown and the wait goes on. After true the caller has to leave its loop, because
// waiting_ is then -1 and another call would use it as an index.
bool SettingsPanel::Take(in::Input& input, int code) {
    const std::string action = keyCells_[static_cast<size_t>(waiting_)].action;
    const keys::Column column = waitingPad_ ? keys::Column::Pad : keys::Column::Keys;
    const keys::Outcome o = keys::Rebind(input.bindings(), action, code, column);
    if (!o.taken) {
        Tell(o.message + (waitingPad_ ? ". Press another button" : ". Press another key"));
        Refresh();
        return false;
    }
    // Stored as soon as the choice is taken, so there is no separate confirm step.
    if (eng::KeyValueStore* store = Preferences::Store()) keys::Store(*store, input.bindings());
    Tell(o.message);
    StopWaiting();
    return true;
}

// The wording follows the device used last, and the key names come from the current bindings, so a
// rebound key shows up here too. Without an input service the keyboard text with the default keys
// is used.
std::string SettingsPanel::HelpText() const {
    const auto* input = world().services().Get<in::Input>();
    const in::Device device = input ? input->lastDevice() : in::Device::KeyboardMouse;
    const in::Bindings& b = input ? input->bindings() : in::Bindings::Defaults();
    auto key = [&](const char* action) { return in::KeyName(b.PrimaryKey(action)); };
    if (page_ == Page::Keys) {
        if (waiting_ >= 0) {
            // The outcome of a refused key comes before the prompt; once it expires the prompt
            // returns, as the wait is still on.
            if (!message_.empty()) return message_;
            const std::string& action = keyCells_[static_cast<size_t>(waiting_)].action;
            // The action's own id is shown if the table has no label for it.
            std::string label = action;
            for (const keys::Rebindable& r : keys::RebindableActions())
                if (action == r.action) label = r.label;
            return std::string(waitingPad_ ? "Press a pad button for " : "Press a key for ") + label +
                   "    " + (device == in::Device::Gamepad ? std::string("B") : std::string("Esc")) +
                   ": cancel";
        }
        if (!message_.empty()) return message_;
        if (device == in::Device::Gamepad) return "D-pad: choose    A: change, then press it    B: back";
        if (device == in::Device::Touch) return "Tap a key to change it";
        return key(in::kMoveForward) + " " + key(in::kMoveBack) + " " + key(in::kMoveLeft) + " " +
               key(in::kMoveRight) + ": choose    " + key(in::kSubmit) + ": change    " + key(in::kCancel) +
               ": back";
    }
    if (device == in::Device::Gamepad) return "D-pad: choose and change    A: switch    B: close";
    if (device == in::Device::Touch) return "Tap - and + to change";
    return key(in::kMoveForward) + " " + key(in::kMoveBack) + ": choose    " + key(in::kMoveLeft) + " " +
           key(in::kMoveRight) + ": change    " + key(in::kSubmit) + ": switch    " + key(in::kCancel) +
           ": close";
}

void SettingsPanel::LateUpdate() {
    // The UI's own pad navigation would select the buttons under the panel; the rows stand in.
    if (auto* ui = world().services().Get<eng::ui::UiSystem>(); ui && ui->selected()) ui->Select(nullptr);
    if (help) {
        // Worked out every frame, since the device, the message and the page can each change it,
        // but assigned only when the text differs.
        const std::string text = HelpText();
        if (help->text != text) help->text = text;
    }
    if (closing_) PressClose();
}

void SettingsPanel::PressClose() {
    // Cleared before the click, so one request closes once and is not repeated on the next frame.
    closing_ = false;
    // The key presses the button its badge is on (Close, or Back on the controls page), as a
    // click would; with no button to press, the panel does what it would.
    auto* b = closeButton ? closeButton->GetComponent<eng::ui::Button>() : nullptr;
    if (b && closeButton->activeInHierarchy() && b->Click()) return;
    if (page_ == Page::Keys)
        ShowPage(Page::Settings);
    else
        btnCloseSettings();
}

// Left on the Controls row does nothing and right opens the keys page. An unknown key is ignored.
void SettingsPanel::Step(const std::string& key, int direction) {
    if (key == kControlsRow) {
        if (direction > 0) ShowPage(Page::Keys);
        return;
    }
    const Setting* s = Find(key);
    if (!s) return;
    const int v = Get(key);
    // An on/off setting flips whichever way the step goes. Others may leave their range here,
    // because Set clamps: a distance of 595 plus 25 gives 620 and is stored as 600.
    int next = s->show == Show::OnOff ? (v ? 0 : 1) : v + direction * s->step;
    if (s->show == Show::Scale) {
        // From the choice nearest the stored value (Auto counts as above 100 %) to its neighbour.
        const int n = static_cast<int>(std::size(kRenderScaleChoices));
        // Auto is measured as 101, one above full scale. A stored 97 is 3 away from 100 and 4 away
        // from Auto, so it counts as 100.
        auto distance = [](int a, int b) { return std::abs((a <= 0 ? 101 : a) - (b <= 0 ? 101 : b)); };
        // Finds the nearest choice; on a tie the earlier one stays, as the comparison is strict.
        // The step then moves one place along the array and stops at its ends.
        int at = 0;
        for (int i = 1; i < n; ++i)
            if (distance(kRenderScaleChoices[i], v) < distance(kRenderScaleChoices[at], v)) at = i;
        next = kRenderScaleChoices[std::clamp(at + direction, 0, n - 1)];
    }
    Set(world(), key, next);
    // The row shows what Get reads back rather than next, so a clamped value appears as it was
    // stored.
    Refresh();
}

// Changes no selection or setting, only what is drawn, so it can be called after any change and as
// often as needed. Rows and cells lacking a text, box or badge are passed over.
void SettingsPanel::Refresh() {
    for (size_t i = 0; i < rows_.size(); ++i) {
        const Row& r = rows_[i];
        if (const Setting* s = Find(r.key); s && r.value) r.value->text = Format(*s, Get(r.key));
        if (r.back) r.back->color = static_cast<int>(i) == current_ ? kRowCurrent : kRowIdle;
        for (const Keyed* k : {&r.less, &r.more, &r.open}) ShowBadge(*k, static_cast<int>(i) == current_);
    }
    const auto* input = world().services().Get<in::Input>();
    const in::Bindings& b = input ? input->bindings() : in::Bindings::Defaults();
    for (size_t i = 0; i < keyCells_.size(); ++i) {
        const KeyCell& c = keyCells_[i];
        // The highlighted cell and the awaited cell are tracked separately. Only the awaited side
        // of a cell, key or pad, swaps its name for the prompt.
        const bool here = static_cast<int>(i) == currentKey_, awaited = static_cast<int>(i) == waiting_;
        if (c.key)
            c.key->text = awaited && !waitingPad_
                              ? "Press a key"
                              : keys::CodeName(b.PrimaryKey(c.action), keys::Column::Keys);
        if (c.pad)
            c.pad->text = awaited && waitingPad_
                              ? "Press..."
                              : keys::CodeName(int(b.PrimaryPad(c.action)), keys::Column::Pad);
        if (c.back) c.back->color = here ? kRowCurrent : kRowIdle;
        if (c.keyBox) c.keyBox->color = here && !currentPad_ ? kButtonCurrent : kButtonColour;
        if (c.padBox) c.padBox->color = here && currentPad_ ? kButtonCurrent : kButtonColour;
        // No badge shows on a cell while a key is awaited, since Submit would not press its button
        // then.
        ShowBadge(c.keyButton, here && !currentPad_ && waiting_ < 0);
        ShowBadge(c.padButton, here && currentPad_ && waiting_ < 0);
    }
    ShowBadge(reset_, currentKey_ >= static_cast<int>(keyCells_.size()));
    if (resetBack_)
        resetBack_->color = currentKey_ >= static_cast<int>(keyCells_.size()) ? kRowCurrent : kRowIdle;
}

// Accepts an entry without a badge, such as "-" on the Controls row, and touches the component
// only when its state has to change.
void SettingsPanel::ShowBadge(const Keyed& k, bool on) {
    if (k.hint && k.hint->enabled() != on) k.hint->SetEnabled(on);
}

// False means nothing was pressed: there is no button, it is hidden, or Click itself returned
// false. Callers then carry out the action directly, so the result must not be ignored.
bool SettingsPanel::Press(const Keyed& k) {
    return k.button && k.button->gameObject().activeInHierarchy() && k.button->Click();
}

// Compares by address, so only buttons this panel made for its rows, its cells and the reset row
// are found; for others, the close button among them, it returns false and the highlight stays.
// Absent buttons are null and never match.
bool SettingsPanel::MakeCurrent(const eng::ui::Button& b) {
    for (size_t i = 0; i < rows_.size(); ++i)
        for (const Keyed* k : {&rows_[i].less, &rows_[i].more, &rows_[i].open})
            if (k->button == &b) {
                SetCurrent(static_cast<int>(i));
                return true;
            }
    for (size_t i = 0; i < keyCells_.size(); ++i)
        for (const bool pad : {false, true})
            if ((pad ? keyCells_[i].padButton : keyCells_[i].keyButton).button == &b) {
                SetCurrentKey(static_cast<int>(i), pad);
                return true;
            }
    if (reset_.button == &b) {
        SetCurrentKey(static_cast<int>(keyCells_.size()));
        return true;
    }
    return false;
}

// Activating a hidden panel runs OnEnable, which picks the settings page. The Refresh afterwards
// also brings the values up to date when the panel was already showing.
void SettingsPanel::btnOpenSettings() {
    gameObject().SetActive(true);
    Refresh();
}

// Deactivating the object leads to OnDisable, which ends a key choice still under way.
void SettingsPanel::btnCloseSettings() {
    closing_ = false;
    gameObject().SetActive(false);
}

}  // namespace game
