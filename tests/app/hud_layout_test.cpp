// Every shipped scene at the window sizes players use, with every one of its panels opened in
// turn and the ad banner showing: no two visible widgets overlap, nothing leaves the screen and no
// text runs out of its widget (engine/ui/layout_check.h), with the key badges of the keyboard and of
// a gamepad.
//
// A panel is any object of a screen canvas that the scene keeps inactive (dialogs, HUD buttons
// that come and go, banners of the level's end): each is switched on alone, over the scene as it
// stands after its first second.
#include <gtest/gtest.h>

#include <imgui.h>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/imgui/ui_imgui.h"
#include "engine/ui/layout_check.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/main_menu_ui.h"
#include "game/frontend/settings_panel.h"
#include "game/story/auto_type.h"
#include "game/story/cutscen_for_levels.h"
#include "game/story/mission_ui.h"
#include "game/story/tutorial_script.h"
#include "shipped_scenes.h"

namespace {

struct ScreenSize {
    int w, h;
};
constexpr ScreenSize kSizes[] = {{1280, 720}, {1920, 1080}, {1024, 768}, {1280, 800}};

// The fonts the window draws with, to measure text as it is drawn.
struct Fonts {
    eng::ui::UiFonts fonts;
    Fonts() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        // DejaVu Sans from the system, as the window loads it.
        EXPECT_TRUE(fonts.Load(io.Fonts)) << "DejaVu Sans is missing: text is measured with another font";
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    }
    ~Fonts() { ImGui::DestroyContext(); }
};

using shipped::At;
using shipped::Game;
using shipped::Panels;

std::vector<std::string> Check(Game& g, const Fonts& f,
                               std::vector<const eng::GameObject*> readUnderDialogs = {}) {
    eng::ui::LayoutOptions opt;
    opt.readUnderDialogs = std::move(readUnderDialogs);
    opt.tolerance = 1.f;
    opt.measureText = [&](const eng::ui::DrawItem& item) { return eng::ui::MeasureText(item, f.fonts); };
    return eng::ui::CheckLayout(g.ui, opt);
}

// The screen as it stands, then with each panel open alone, at every size.
void CheckEverySize(Game& g, const Fonts& fonts, const std::string& state) {
    const std::vector<eng::GameObject*> panels = Panels(g.world);
    // The key badges as after keyboard and mouse, then as after a gamepad (its glyphs are wider:
    // "Start", "Right").
    for (const auto device : {eng::input::Device::KeyboardMouse, eng::input::Device::Gamepad}) {
        g.input.SetLastDevice(device);
        for (const ScreenSize& s : kSizes) {
            const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h) + ", " + state +
                                     (device == eng::input::Device::Gamepad ? ", gamepad" : "");
            g.ui.SetScreenSize({float(s.w), float(s.h)});
            g.Frames(1);
            for (const std::string& p : Check(g, fonts)) ADD_FAILURE() << size << ": " << p;
            for (eng::GameObject* panel : panels)
                shipped::WithPanelOpen(g, *panel, [&] {
                    for (const std::string& p : Check(g, fonts))
                        ADD_FAILURE() << size << ", " << eng::ui::ObjectPath(*panel) << " open: " << p;
                });
        }
    }
    g.input.SetLastDevice(eng::input::Device::KeyboardMouse);
    g.ui.SetScreenSize({1920.f, 1080.f});
}

// The settings' controls page (built by the panel beside its rows, so no panel of the scene's
// own), while it waits for a key and for a pad button, at every size.
void CheckControlsPage(Game& g, const Fonts& fonts) {
    eng::GameObject* o = At(g.world, "Canvas/Settings");
    auto* panel = o ? o->GetComponent<game::SettingsPanel>() : nullptr;
    if (!panel) return;
    o->SetActive(true);
    panel->ShowPage(game::SettingsPanel::Page::Keys);
    for (const bool pad : {false, true}) {
        if (pad)
            panel->ChoosePad(5);
        else
            panel->ChooseKey(5);
        for (const ScreenSize& s : kSizes) {
            g.ui.SetScreenSize({float(s.w), float(s.h)});
            g.Frames(1);
            for (const std::string& p : Check(g, fonts))
                ADD_FAILURE() << s.w << "x" << s.h << ", the controls page waiting for a "
                              << (pad ? "pad button" : "key") << ": " << p;
        }
    }
    panel->ShowPage(game::SettingsPanel::Page::Settings);
    o->SetActive(false);
    g.ui.SetScreenSize({1920.f, 1080.f});
    g.Frames(1);
}

bool IsAncestor(const eng::GameObject* a, const eng::GameObject& b) {
    for (const eng::GameObject* p = b.parent(); p; p = p->parent())
        if (p == a) return true;
    return false;
}

// A label and the texts the scene's scripts put into it as it runs. A label read in play, whose
// texts come on while a dialog is open (the tutorial's typing goes on under the briefing), is
// also checked with each panel of the scene open, as if no dim covered it.
struct ScriptedLabel {
    eng::ui::Text* label;
    std::vector<std::string> texts;
    bool readUnderDialogs = false;
};

// The cutscene's instructions of every level, typed into the instruction panel as a level opens.
// The typing is stopped, so that it does not write over the texts under check.
std::vector<ScriptedLabel> CutsceneTexts(eng::World& world) {
    std::vector<ScriptedLabel> out;
    for (auto* typer : world.FindObjectsOfType<game::AutoType>(true)) typer->StopAllSequences();
    for (auto* c : world.FindObjectsOfType<game::CutscenForLevels>(true))
        if (c->CutScnInsText) out.push_back({c->CutScnInsText, {c->InstString, c->SecndInstructionLevel4}});
    return out;
}

// The texts of play: the tutorial's lines (typed over the play screen; the typing is stopped) and
// every level's mission briefing.
std::vector<ScriptedLabel> PlayTexts(eng::World& world) {
    std::vector<ScriptedLabel> out;
    for (auto* t : world.FindObjectsOfType<game::TutorialScript>(true)) {
        t->StopAllSequences();
        if (t->Description) out.push_back({t->Description, t->textArray, true});
    }
    for (auto* m : world.FindObjectsOfType<game::MissionUI>(true))
        if (m->txtMission) out.push_back({m->txtMission, m->missions});
    return out;
}

// The main menu's answers to Rate us and More games, in the notice over the menu: the longest
// ones a desktop gives (the browser opening, and the opener missing).
std::vector<ScriptedLabel> MenuTexts(eng::World& world) {
    std::vector<ScriptedLabel> out;
    for (auto* m : world.FindObjectsOfType<game::MainMenuUI>(true))
        if (m->NoticeText)
            out.push_back(
                {m->NoticeText,
                 {"Opening our other games in your browser...",
                  "Could not open our other games: xdg-open is not installed (package xdg-utils)"}});
    return out;
}

// Every scripted text whole in its label (shown with its panel), at every size: a label is
// checked with each text it will show, not only the one it shows when the check runs (a
// tutorial line typed up to its third letter fits anywhere).
void CheckScriptedTexts(Game& g, const Fonts& fonts, const std::vector<ScriptedLabel>& labels,
                        const std::string& state) {
    const std::vector<eng::GameObject*> panels = Panels(g.world);
    for (const ScriptedLabel& l : labels) {
        std::vector<eng::GameObject*> shown;
        for (eng::GameObject* o = &l.label->gameObject(); o; o = o->parent())
            if (!o->activeSelf()) {
                o->SetActive(true);
                shown.push_back(o);
            }
        const std::string before = l.label->text;
        const std::string where = eng::ui::ObjectPath(l.label->gameObject());
        for (const std::string& text : l.texts) {
            if (text.empty()) continue;
            l.label->text = text;
            for (const ScreenSize& s : kSizes) {
                g.ui.SetScreenSize({float(s.w), float(s.h)});
                g.Frames(1);
                for (const std::string& p : Check(g, fonts))
                    ADD_FAILURE() << s.w << "x" << s.h << ", " << state << ", " << where << " reading \""
                                  << text << "\": " << p;
                if (!l.readUnderDialogs) continue;
                for (eng::GameObject* panel : panels) {
                    if (IsAncestor(panel, l.label->gameObject())) continue;
                    shipped::WithPanelOpen(g, *panel, [&] {
                        for (const std::string& p : Check(g, fonts, {&l.label->gameObject()}))
                            ADD_FAILURE()
                                << s.w << "x" << s.h << ", " << state << ", " << where << " reading \""
                                << text << "\" with " << eng::ui::ObjectPath(*panel) << " open: " << p;
                    });
                }
            }
        }
        l.label->text = before;
        for (eng::GameObject* o : shown) o->SetActive(false);
    }
    g.ui.SetScreenSize({1920.f, 1080.f});
    g.Frames(1);
}

TEST(HudLayout, EveryPanelOfEverySceneFitsAtEverySize) {
    Fonts fonts;
    for (const std::string scene : shipped::kScenes) {
        SCOPED_TRACE(scene);
        Game g;
        shipped::Open(g, scene);
        if (HasFatalFailure()) return;
        CheckEverySize(g, fonts, "as it opens");
        if (scene == "Level") CheckScriptedTexts(g, fonts, CutsceneTexts(g.world), "in the cutscene");
        // A full-screen ad (the splash card over the main menu) hides the whole scene from the
        // check above: the scene again once it has closed itself, as the player then sees it.
        if (g.ads.overlay()) {
            shipped::CloseFullScreenAd(g, scene);
            if (HasFatalFailure()) return;
            CheckEverySize(g, fonts, "after the full-screen ad");
        }
        CheckControlsPage(g, fonts);
        CheckScriptedTexts(g, fonts, MenuTexts(g.world), "in the menu");
        if (scene == "Level") {
            shipped::StartPlay(g);
            if (HasFatalFailure()) return;
            CheckEverySize(g, fonts, "in play");
            CheckScriptedTexts(g, fonts, PlayTexts(g.world), "in play");
        }
    }
}

}  // namespace
