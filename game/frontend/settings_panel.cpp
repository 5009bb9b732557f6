#include "game/frontend/settings_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/interaction/play_camera.h"
#include "game/save/preferences.h"
#include "game/thieves/theif_controller.h"
#include "game/thieves/thief_sight.h"

PH_REGISTER_COMPONENT_AS(game::SettingsPanel, "SettingsPanel");

namespace game {

namespace {

using Show = SettingsPanel::Setting::Show;
namespace in = eng::input;

constexpr float kRowHeight = 62.f;
// A held key or stick steps again after the first delay, then every period (seconds).
constexpr float kRepeatDelay = 0.4f, kRepeatPeriod = 0.12f;
const eng::Vec4 kRowIdle{1.f, 1.f, 1.f, 0.f};
const eng::Vec4 kRowCurrent{1.f, 1.f, 1.f, 0.14f};

eng::ui::RectTransform& Place(eng::GameObject& o, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size) {
    auto& rt = o.AddComponent<eng::ui::RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return rt;
}

eng::ui::Text& Label(eng::World& w, eng::GameObject& parent, const char* name, eng::Vec2 anchor,
                     eng::Vec2 pos, eng::Vec2 size, const std::string& text, eng::ui::TextAnchor align) {
    eng::GameObject& o = w.CreateObject(name, &parent);
    Place(o, anchor, pos, size);
    auto& t = o.AddComponent<eng::ui::Text>();
    t.text = text;
    t.fontSize = 34;
    t.raycastTarget = false;
    t.alignment = align;
    t.color = {1.f, 1.f, 1.f, 1.f};
    return t;
}

// -1, 0 or +1 for an axis of the stick or the movement keys (a dead zone in the middle).
int Sign(float v) {
    return v > 0.5f ? 1 : (v < -0.5f ? -1 : 0);
}

// Whether a held direction steps this frame: at once when it changes, then repeating.
bool Repeats(int dir, int& held, float& timer, float dt) {
    if (dir != held) {
        held = dir;
        timer = kRepeatDelay;
        return dir != 0;
    }
    if (dir == 0) return false;
    timer -= dt;
    if (timer > 0.f) return false;
    timer += kRepeatPeriod;
    return true;
}

}  // namespace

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
    };
    return all;
}

const SettingsPanel::Setting* SettingsPanel::Find(const std::string& key) {
    for (const Setting& s : Settings())
        if (key == s.key) return &s;
    return nullptr;
}

int SettingsPanel::Get(const std::string& key) {
    const Setting* s = Find(key);
    if (!s) return 0;
    const eng::KeyValueStore* store = Preferences::Store();
    const int v = store ? store->GetInt(key, s->defaultValue) : s->defaultValue;
    return std::clamp(v, s->min, s->max);
}

void SettingsPanel::Set(eng::World& world, const std::string& key, int value) {
    const Setting* s = Find(key);
    eng::KeyValueStore* store = Preferences::Store();
    if (!s || !store) return;
    store->SetInt(key, std::clamp(value, s->min, s->max));
    store->Flush();
    ApplyAll(world);
}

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
    }
    return buf;
}

void SettingsPanel::Awake() {
    eng::World& w = world();
    if (closeButton)
        if (auto* b = closeButton->GetComponent<eng::ui::Button>())
            b->AddListener([this] { btnCloseSettings(); });
    if (!rows) return;
    const auto& all = Settings();
    for (size_t i = 0; i < all.size(); ++i) {
        const Setting& s = all[i];
        const float y = -kRowHeight * (static_cast<float>(i) + 0.5f);
        eng::GameObject& row = w.CreateObject(std::string("Row_") + s.key, rows);
        auto& rt = row.AddComponent<eng::ui::RectTransform>();
        rt.anchorMin = {0.f, 1.f};
        rt.anchorMax = {1.f, 1.f};
        rt.anchoredPosition = {0.f, y};
        rt.sizeDelta = {0.f, kRowHeight - 4.f};
        auto& back = row.AddComponent<eng::ui::Image>();
        back.color = kRowIdle;
        back.raycastTarget = false;
        Label(w, row, "Label", {0.f, 0.5f}, {270.f, 0.f}, {500.f, 54.f}, s.label,
              eng::ui::TextAnchor::MiddleLeft);
        const std::string key = s.key;
        const int index = static_cast<int>(i);
        auto button = [&](const char* name, float x, const char* text, int dir) {
            eng::GameObject& b = w.CreateObject(name, &row);
            Place(b, {1.f, 0.5f}, {x, 0.f}, {80.f, 54.f});
            b.AddComponent<eng::ui::Image>().color = {0.96f, 0.62f, 0.16f, 1.f};
            auto& btn = b.AddComponent<eng::ui::Button>();
            btn.AddListener([this, key, dir, index] {
                SetCurrent(index);
                Step(key, dir);
            });
            Label(w, b, "Label", {0.5f, 0.5f}, {0.f, 0.f}, {80.f, 54.f}, text,
                  eng::ui::TextAnchor::MiddleCenter)
                .bold = true;
        };
        button("Less", -330.f, "-", -1);
        auto& value = Label(w, row, "Value", {1.f, 0.5f}, {-195.f, 0.f}, {180.f, 54.f}, "",
                            eng::ui::TextAnchor::MiddleCenter);
        button("More", -60.f, "+", +1);
        rows_.push_back(Row{key, &back, &value});
    }
    Refresh();
}

void SettingsPanel::OnEnable() {
    openedFrame_ = static_cast<int>(world().time().frameCount);
    closing_ = false;
    heldX_ = heldY_ = 0;
    // A key or stick already held when the panel opens waits for its release.
    if (const auto* input = world().services().Get<in::Input>()) {
        heldY_ = Sign(input->move().y);
        heldX_ = Sign(input->move().x);
        repeatX_ = repeatY_ = 1e9f;
    }
    Refresh();
}

void SettingsPanel::SetCurrent(int row) {
    if (rows_.empty()) return;
    current_ = std::clamp(row, 0, static_cast<int>(rows_.size()) - 1);
    Refresh();
}

void SettingsPanel::Update() {
    auto* input = world().services().Get<in::Input>();
    if (!input || rows_.empty()) return;
    // The press that opened the panel (Return on a selected button, a pad A) is not for a row.
    if (static_cast<int>(world().time().frameCount) == openedFrame_) return;
    const float dt = world().time().unscaledDeltaTime;
    auto pressed = [&](const char* a, const char* b) { return input->Pressed(a) || input->Pressed(b); };
    // A key or D-pad press steps once at once; a held key or a tilted stick repeats.
    const int pressY = int(pressed(in::kMoveForward, in::kNavUp)) - int(pressed(in::kMoveBack, in::kNavDown));
    const int pressX =
        int(pressed(in::kMoveRight, in::kNavRight)) - int(pressed(in::kMoveLeft, in::kNavLeft));
    auto stepRow = [&](int dy) { SetCurrent(current_ - dy); };
    auto stepValue = [&](int dx) { Step(rows_[static_cast<size_t>(current_)].key, dx); };
    if (pressY) {
        stepRow(pressY);
        heldY_ = pressY;
        repeatY_ = kRepeatDelay;
    } else if (Repeats(Sign(input->move().y), heldY_, repeatY_, dt)) {
        stepRow(heldY_);
    }
    if (pressX) {
        stepValue(pressX);
        heldX_ = pressX;
        repeatX_ = kRepeatDelay;
    } else if (Repeats(Sign(input->move().x), heldX_, repeatX_, dt)) {
        stepValue(heldX_);
    }
    if (input->Pressed(in::kSubmit)) {
        const Setting* s = Find(rows_[static_cast<size_t>(current_)].key);
        if (s && s->show == Show::OnOff) Step(s->key, 1);
    }
    if (input->Pressed(in::kCancel) || input->Pressed(in::kPause)) closing_ = true;
}

void SettingsPanel::LateUpdate() {
    // The UI's own pad navigation would select the buttons under the panel; the rows stand in.
    if (auto* ui = world().services().Get<eng::ui::UiSystem>(); ui && ui->selected()) ui->Select(nullptr);
    if (help) {
        const auto* input = world().services().Get<in::Input>();
        const in::Device device = input ? input->lastDevice() : in::Device::KeyboardMouse;
        if (device == in::Device::Gamepad) {
            help->text = "D-pad: choose and change    A: switch    B: close";
        } else if (device == in::Device::Touch) {
            help->text = "Tap - and + to change";
        } else {
            const in::Bindings& b = input->bindings();
            auto key = [&](const char* action) { return in::KeyName(b.PrimaryKey(action)); };
            help->text = key(in::kMoveForward) + " " + key(in::kMoveBack) + ": choose    " +
                         key(in::kMoveLeft) + " " + key(in::kMoveRight) + ": change    " + key(in::kSubmit) +
                         ": switch    " + key(in::kCancel) + ": close";
        }
    }
    if (closing_) btnCloseSettings();
}

void SettingsPanel::Step(const std::string& key, int direction) {
    const Setting* s = Find(key);
    if (!s) return;
    const int v = Get(key);
    const int next = s->show == Show::OnOff ? (v ? 0 : 1) : v + direction * s->step;
    Set(world(), key, next);
    Refresh();
}

void SettingsPanel::Refresh() {
    for (size_t i = 0; i < rows_.size(); ++i) {
        const Row& r = rows_[i];
        if (const Setting* s = Find(r.key); s && r.value) r.value->text = Format(*s, Get(r.key));
        if (r.back) r.back->color = static_cast<int>(i) == current_ ? kRowCurrent : kRowIdle;
    }
}

void SettingsPanel::btnOpenSettings() {
    gameObject().SetActive(true);
    Refresh();
}

void SettingsPanel::btnCloseSettings() {
    closing_ = false;
    gameObject().SetActive(false);
}

}  // namespace game
