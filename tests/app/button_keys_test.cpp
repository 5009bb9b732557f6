// Every button a player can press, in every panel of every shipped scene, shows the key (after
// keyboard and mouse) or the pad glyph (after a gamepad) that presses it; no two of them show the
// same one; and pressing that key or pad button, through the action layer as the window's devices
// press it, presses that button and no other.
//
// A button the player can press is one drawn, interactable and on top at its centre (under a
// dialog's dim the HUD's buttons cannot be pressed, by pointer or by key). The panels are those of
// the layout test (shipped_scenes.h): every inactive object of a screen canvas, opened alone over
// the scene as it stands; also the settings' controls page. The buttons' own calls are taken off
// while their keys are pressed, so that a press opens no scene and quits nothing: what is checked
// is which buttons it clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/input_hint.h"
#include "engine/ui/layout_check.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/settings_panel.h"
#include "shipped_scenes.h"

namespace {

namespace in = eng::input;
using shipped::Game;

struct DeviceCase {
    in::Device device;
    const char* name;
};
constexpr DeviceCase kDevices[] = {{in::Device::KeyboardMouse, "keyboard"}, {in::Device::Gamepad, "gamepad"}};

// The buttons the player can press now: drawn, interactable and on top at their centre.
std::vector<eng::ui::Button*> Pressable(Game& g) {
    std::vector<eng::ui::Button*> out;
    for (eng::ui::Button* b : g.world.FindObjectsOfType<eng::ui::Button>()) {
        eng::ui::Rect r;
        if (!b->IsInteractable() || !g.ui.ScreenRectOf(b->gameObject(), r)) continue;
        if (g.ui.ButtonAt(r.center()) == b) out.push_back(b);
    }
    return out;
}

// The actions a press of the key or pad button named `glyph` presses, as the window's devices
// press them; empty when no key or button has that name.
std::vector<std::string> ActionsOf(const in::Bindings& b, in::Device device, const std::string& glyph) {
    if (device == in::Device::KeyboardMouse) {
        const in::Key k = in::KeyFromName(glyph);
        return k ? b.ActionsOfKey(k) : std::vector<std::string>{};
    }
    for (int n = 0; n <= int(in::PadButton::RightTrigger); ++n) {
        const auto p = in::PadButton(n);
        if (*in::PadButtonName(p) && glyph == in::PadButtonName(p)) return b.ActionsOfPad(p);
    }
    return {};
}

// The buttons' own calls, taken off while keys are pressed and put back after.
class CallsOff {
public:
    explicit CallsOff(eng::World& w) {
        for (eng::ui::Button* b : w.FindObjectsOfType<eng::ui::Button>(true)) {
            kept_.emplace_back(b, std::move(b->onClick));
            b->onClick.clear();
        }
    }
    ~CallsOff() {
        for (auto& [b, calls] : kept_) b->onClick = std::move(calls);
    }
    CallsOff(const CallsOff&) = delete;
    CallsOff& operator=(const CallsOff&) = delete;

private:
    std::vector<std::pair<eng::ui::Button*, std::vector<eng::ui::UiCall>>> kept_;
};

// The badge's text on `b` now ("" for none).
std::string GlyphOf(const eng::ui::Button& b) {
    const auto* hint = b.gameObject().GetComponent<eng::ui::InputHint>();
    if (!hint || !hint->badgeObject() || !hint->badgeObject()->activeInHierarchy()) return {};
    return hint->glyph();
}

// Brings `b` to where its key shows, as the player would: a button with no key of its own (the
// level buttons on a pad) is chosen by navigation, a row of the settings is made the current one
// by the row keys.
void Reach(Game& g, eng::ui::Button& b) {
    for (eng::GameObject* o = b.gameObject().parent(); o; o = o->parent())
        if (auto* settings = o->GetComponent<game::SettingsPanel>()) {
            settings->MakeCurrent(b);
            g.Frames(1);
            return;
        }
    g.ui.Select(&b);
    g.Frames(1);
}

// The screen as it stands, for each device: every button the player can press shows a key or
// glyph that no other shows with it, and pressing that presses the button and no other.
// `restore` puts back what a press before may have changed (it is called before each press):
// the settings' close button closes its panel with no call of its own, a key cell waits for a key.
void CheckKeys(
    Game& g, const std::string& where, const std::function<void()>& restore = [] {}) {
    for (const DeviceCase& d : kDevices) {
        g.input.SetLastDevice(d.device);
        g.Frames(1);
        const std::vector<eng::ui::Button*> buttons = Pressable(g);
        CallsOff off(g.world);
        for (eng::ui::Button* b : buttons) {
            restore();
            g.ui.Select(nullptr);
            g.Frames(1);
            const std::vector<eng::ui::Button*> now = Pressable(g);
            if (std::find(now.begin(), now.end(), b) == now.end()) continue;
            const std::string path = eng::ui::ObjectPath(b->gameObject());
            std::string glyph = GlyphOf(*b);
            if (glyph.empty()) {
                Reach(g, *b);
                glyph = GlyphOf(*b);
            }
            if (glyph.empty()) {
                ADD_FAILURE() << where << ", " << d.name << ": " << path << " shows no "
                              << (d.device == in::Device::Gamepad ? "pad glyph" : "key");
                continue;
            }
            bool clash = false;
            for (eng::ui::Button* o : Pressable(g))
                if (o != b && GlyphOf(*o) == glyph) {
                    ADD_FAILURE() << where << ", " << d.name << ": " << path << " and "
                                  << eng::ui::ObjectPath(o->gameObject()) << " both show " << glyph;
                    clash = true;
                }
            if (clash) continue;
            const std::vector<std::string> actions = ActionsOf(g.input.bindings(), d.device, glyph);
            if (actions.empty()) {
                ADD_FAILURE() << where << ", " << d.name << ": " << path << " shows " << glyph
                              << ", which is no key or pad button";
                continue;
            }
            std::vector<std::pair<eng::ui::Button*, uint64_t>> before;
            for (eng::ui::Button* o : g.world.FindObjectsOfType<eng::ui::Button>(true))
                before.emplace_back(o, o->clickCount());
            const float timeScale = g.world.time().timeScale;
            for (const std::string& a : actions) g.input.Press(a);
            g.Frames(2);
            g.world.SetTimeScale(timeScale);
            for (const auto& [o, count] : before) {
                if (o == b && o->clickCount() == count)
                    ADD_FAILURE() << where << ", " << d.name << ": " << glyph << " does not press " << path;
                if (o != b && o->clickCount() != count)
                    ADD_FAILURE() << where << ", " << d.name << ": " << glyph << " for " << path
                                  << " also presses " << eng::ui::ObjectPath(o->gameObject());
            }
        }
        restore();
        g.ui.Select(nullptr);
    }
    g.input.SetLastDevice(in::Device::KeyboardMouse);
    g.Frames(1);
}

// The screen as it stands, then with each panel open alone.
void CheckEveryPanel(Game& g, const std::string& state) {
    CheckKeys(g, state);
    for (eng::GameObject* panel : shipped::Panels(g.world))
        shipped::WithPanelOpen(g, *panel, [&] {
            CheckKeys(g, state + ", " + eng::ui::ObjectPath(*panel) + " open", [&] {
                if (!panel->activeSelf()) panel->SetActive(true);
            });
        });
}

// The settings' controls page (built by the panel beside its rows, so no panel of the scene's own).
void CheckControlsPage(Game& g) {
    eng::GameObject* o = shipped::At(g.world, "Canvas/Settings");
    auto* settings = o ? o->GetComponent<game::SettingsPanel>() : nullptr;
    if (!settings) return;
    auto open = [&] {
        if (!o->activeSelf()) o->SetActive(true);
        if (settings->page() != game::SettingsPanel::Page::Keys || settings->waitingForKey())
            settings->ShowPage(game::SettingsPanel::Page::Keys);
    };
    open();
    g.Frames(1);
    CheckKeys(g, "the controls page", open);
    settings->ShowPage(game::SettingsPanel::Page::Settings);
    o->SetActive(false);
    g.Frames(1);
}

class ButtonKeys : public testing::TestWithParam<const char*> {};

TEST_P(ButtonKeys, EveryButtonShowsTheKeyThatPressesIt) {
    const std::string scene = GetParam();
    Game g;
    shipped::Open(g, scene);
    if (HasFatalFailure()) return;
    g.ui.SetScreenSize({1280.f, 720.f});
    CheckEveryPanel(g, "as it opens");
    if (g.ads.overlay()) {
        shipped::CloseFullScreenAd(g, scene);
        if (HasFatalFailure()) return;
        CheckEveryPanel(g, "after the full-screen ad");
    }
    CheckControlsPage(g);
    if (scene == "Level") {
        shipped::StartPlay(g);
        if (HasFatalFailure()) return;
        CheckEveryPanel(g, "in play");
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedScenes, ButtonKeys, testing::ValuesIn(shipped::kScenes),
                         [](const testing::TestParamInfo<const char*>& i) {
                             std::string name;
                             for (const char c : std::string(i.param))
                                 if (c != ' ') name += c;
                             return name;
                         });

}  // namespace
