// Every shipped scene at the window sizes players use, with every one of its panels opened in
// turn and the ad banner showing: no two visible widgets overlap, nothing leaves the screen and no
// text runs out of its widget (engine/ui/layout_check.h).
//
// A panel is any object of a screen canvas that the scene keeps inactive (dialogs, HUD buttons
// that come and go, banners of the level's end): each is switched on alone, over the scene as it
// stands after its first second.
#include <gtest/gtest.h>

#include <imgui.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/local_ad_network.h"
#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/store/memory_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/imgui/ui_imgui.h"
#include "engine/ui/layout_check.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/main_menu_ui.h"
#include "game/frontend/settings_panel.h"
#include "game/promo/promo_icon.h"
#include "game/save/preferences.h"
#include "game/story/auto_type.h"
#include "game/story/cutscen_for_levels.h"
#include "game/story/mission_ui.h"
#include "game/story/tutorial_script.h"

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

// The game's world as the application builds it, headless (the engine host with null devices):
// the local ad network with its banner and overlay, the input layer, the UI system, physics and
// tweens, scenes from assets/scenes, and the download service, which reads "asset://" addresses
// offline (the promotion icon shows the feed shipped with the game, as in a window).
struct Game {
    static eng::HostConfig Parts() {
        eng::HostConfig c;
        c.physics = c.tweens = c.input = c.ui = c.ads = c.platform = c.downloads = true;
        c.adSettings.autoClose = true;
        c.scenes = std::string(PH_SOURCE_DIR) + "/assets/scenes";
        return c;
    }
    eng::MemoryStore store;
    eng::Host host{Parts()};
    eng::World& world = host.world();
    eng::input::Input& input = *host.input();
    eng::ui::UiSystem& ui = *host.ui();
    eng::ads::LocalAdNetwork& ads = *host.ads();

    Game() { game::Preferences::SetStore(&store); }
    ~Game() { game::Preferences::SetStore(nullptr); }
    void Frames(int n) { world.StepFrames(n, 1.f / 60.f); }
};

// Inactive objects under active parts of screen canvases: the panels a scene can open.
std::vector<eng::GameObject*> Panels(eng::World& world) {
    std::vector<eng::GameObject*> out;
    for (const auto& o : world.objects()) {
        if (o->destroyed() || o->activeSelf() || !o->parent() || !o->parent()->activeInHierarchy()) continue;
        if (!o->GetComponent<eng::ui::RectTransform>()) continue;
        const eng::ui::Canvas* c = eng::ui::CanvasOf(*o);
        if (!c || c->worldSpace) continue;
        // The developer's win and caught buttons, hidden in play.
        if (o->name() == "DevTools") continue;
        out.push_back(o.get());
    }
    return out;
}

std::vector<std::string> Check(Game& g, const Fonts& f,
                               std::vector<const eng::GameObject*> readUnderDialogs = {}) {
    eng::ui::LayoutOptions opt;
    opt.readUnderDialogs = std::move(readUnderDialogs);
    opt.tolerance = 1.f;
    opt.measureText = [&](const eng::ui::DrawItem& item) { return eng::ui::MeasureText(item, f.fonts); };
    return eng::ui::CheckLayout(g.ui, opt);
}

// An object by slash path from the roots, active or not.
eng::GameObject* At(eng::World& w, const std::string& path) {
    const auto slash = path.find('/');
    for (const auto& o : w.objects())
        if (!o->parent() && !o->destroyed() && o->name() == path.substr(0, slash))
            return slash == std::string::npos ? o.get() : o->FindChild(path.substr(slash + 1));
    return nullptr;
}

// The screen as it stands, then with each panel open alone, at every size.
void CheckEverySize(Game& g, const Fonts& fonts, const std::string& state) {
    const std::vector<eng::GameObject*> panels = Panels(g.world);
    for (const ScreenSize& s : kSizes) {
        const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h) + ", " + state;
        g.ui.SetScreenSize({float(s.w), float(s.h)});
        g.Frames(1);
        for (const std::string& p : Check(g, fonts)) ADD_FAILURE() << size << ": " << p;
        for (eng::GameObject* panel : panels) {
            // A panel may stop time as it opens (the pause panel does) and its buttons, not its
            // switching off, start it again: the scene goes on as it stood.
            const float timeScale = g.world.time().timeScale;
            panel->SetActive(true);
            g.Frames(1);
            for (const std::string& p : Check(g, fonts))
                ADD_FAILURE() << size << ", " << eng::ui::ObjectPath(*panel) << " open: " << p;
            panel->SetActive(false);
            g.world.SetTimeScale(timeScale);
        }
    }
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
                    const float timeScale = g.world.time().timeScale;
                    panel->SetActive(true);
                    g.Frames(1);
                    for (const std::string& p : Check(g, fonts, {&l.label->gameObject()}))
                        ADD_FAILURE() << s.w << "x" << s.h << ", " << state << ", " << where << " reading \""
                                      << text << "\" with " << eng::ui::ObjectPath(*panel) << " open: " << p;
                    panel->SetActive(false);
                    g.world.SetTimeScale(timeScale);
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
    for (const char* scene :
         {"Splash", "MainMenu", "LevelSelection", "Load", "Level", "Scene 1", "Scene 2"}) {
        SCOPED_TRACE(scene);
        Game g;
        // A returning player with a few levels done (the level selection shows every kind of button).
        game::Preferences::Instance().SetLevelUnlock(3);
        game::Preferences::Instance().SetLevel(1);
        // Reached as a run reaches it: after the splash, whose persistent objects (the ads
        // manager, the diamonds counter) are on screen in every later scene.
        if (std::string(scene) != "Splash") {
            ASSERT_TRUE(g.world.scenes().LoadScene("Splash")) << g.world.scenes().lastError();
            g.Frames(5);
        }
        ASSERT_TRUE(g.world.scenes().LoadScene(scene)) << g.world.scenes().lastError();
        g.Frames(60);
        // The top banner shows in every scene of a run (the ads manager persists); scenes that
        // bring no manager get one shown by the test.
        std::unique_ptr<eng::ads::BannerView> banner;
        if (g.ads.visibleBanners().empty()) {
            banner =
                g.ads.CreateBannerView("layout-test", eng::ads::AdSize::Banner(), eng::ads::AdPosition::Top);
            banner->LoadAd(eng::ads::AdRequest{});
            banner->Show();
            g.Frames(60);
        }
        ASSERT_EQ(g.ads.visibleBanners().size(), 1u);
        ASSERT_EQ(g.world.scenes().activeSceneName(), scene) << "left the scene in its first seconds";
        // The promotion icons show their first game (read on the download threads).
        for (game::PromoIcon* icon : g.world.FindObjectsOfType<game::PromoIcon>()) {
            for (int i = 0; i < 500 && !icon->visible(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                g.Frames(1);
            }
            ASSERT_TRUE(icon->visible()) << eng::ui::ObjectPath(icon->gameObject()) << " did not show";
        }
        CheckEverySize(g, fonts, "as it opens");
        if (std::string(scene) == "Level")
            CheckScriptedTexts(g, fonts, CutsceneTexts(g.world), "in the cutscene");
        // A full-screen ad (the splash card over the main menu) hides the whole scene from the
        // check above: the scene again once it has closed itself, as the player then sees it.
        if (g.ads.overlay()) {
            for (int i = 0; i < 1200 && g.ads.overlay(); ++i) g.Frames(1);
            ASSERT_FALSE(g.ads.overlay()) << "the full-screen ad did not close";
            g.Frames(30);
            ASSERT_EQ(g.world.scenes().activeSceneName(), scene) << "left the scene after the ad";
            CheckEverySize(g, fonts, "after the full-screen ad");
        }
        CheckControlsPage(g, fonts);
        CheckScriptedTexts(g, fonts, MenuTexts(g.world), "in the menu");
        if (std::string(scene) == "Level") {
            // In play: the controls card read, the cutscene skipped and the mission briefing closed.
            if (eng::GameObject* card = At(g.world, "Canvas/ControlsCard/Box/CloseButton");
                card && card->activeInHierarchy()) {
                g.ui.ClickObject(g.input, *card);
                g.Frames(30);
            }
            eng::GameObject* skip = At(g.world, "Canvas/CutsceneUI/SkipButton");
            ASSERT_TRUE(skip);
            ASSERT_TRUE(g.ui.ClickObject(g.input, *skip));
            for (int i = 0; i < 1200 && skip->activeInHierarchy(); ++i) g.Frames(1);
            ASSERT_FALSE(skip->activeInHierarchy()) << "the cutscene did not end";
            g.Frames(60);
            eng::GameObject* instruction = At(g.world, "Canvas/CutsceneUI/InstructionPanel");
            ASSERT_TRUE(instruction);
            ASSERT_FALSE(instruction->activeInHierarchy()) << "play did not begin after the skip";
            if (eng::GameObject* close = At(g.world, "Canvas/Mission/Box/CloseButton");
                close && close->activeInHierarchy())
                g.ui.ClickObject(g.input, *close);
            g.Frames(60);
            CheckEverySize(g, fonts, "in play");
            CheckScriptedTexts(g, fonts, PlayTexts(g.world), "in play");
        }
    }
}

}  // namespace
