#pragma once
// The shipped scenes as a run reaches them, headless, for the tests that go through every panel of
// every scene (the layout at every size, the buttons' keys).
#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/ads/local_ad_network.h"
#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/store/memory_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_check.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/level/game_manager.h"
#include "game/promo/promo_icon.h"
#include "game/save/preferences.h"

namespace shipped {

// Every scene a player can reach.
inline constexpr const char* kScenes[] = {"Splash", "MainMenu", "LevelSelection", "Load",
                                          "Level",  "Scene 1",  "Scene 2"};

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
    // The banner shown by the test in scenes that bring no ads manager.
    std::unique_ptr<eng::ads::BannerView> banner;

    Game() { game::Preferences::SetStore(&store); }
    ~Game() { game::Preferences::SetStore(nullptr); }
    void Frames(int n) { world.StepFrames(n, 1.f / 60.f); }
};

// Inactive objects under active parts of screen canvases: the panels a scene can open.
inline std::vector<eng::GameObject*> Panels(eng::World& world) {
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

// Opens `panel` alone over the scene as it stands, runs `check`, and puts the scene back as it
// stood: the panel and whatever its opening showed or hid (the level's HUD, opened alone, starts
// its briefing), the holds it put on play (game_manager.h) and the time scale. A panel may stop
// time as it opens (the pause panel does) and its buttons, not its switching off, start it again.
template <typename Check>
void WithPanelOpen(Game& g, eng::GameObject& panel, Check check) {
    std::vector<std::pair<eng::GameObject*, bool>> shown;
    for (const auto& o : g.world.objects())
        if (!o->destroyed() && eng::ui::CanvasOf(*o)) shown.emplace_back(o.get(), o->activeSelf());
    const float timeScale = g.world.time().timeScale;
    game::GameManager* manager = game::GameManager::_instance;
    const unsigned holds[] = {game::GameManager::kHoldPause, game::GameManager::kHoldHintPanel,
                              game::GameManager::kHoldBriefing, game::GameManager::kHoldWon};
    std::vector<bool> held;
    for (unsigned h : holds) held.push_back(manager && manager->held(h));
    panel.SetActive(true);
    g.Frames(1);
    check();
    panel.SetActive(false);
    for (auto& [o, active] : shown)
        if (!o->destroyed() && o->activeSelf() != active) o->SetActive(active);
    if (manager == game::GameManager::_instance && manager)
        for (size_t i = 0; i < std::size(holds); ++i)
            if (manager->held(holds[i]) != held[i]) manager->SetHold(holds[i], held[i]);
    g.world.SetTimeScale(timeScale);
}

// An object by slash path from the roots, active or not.
inline eng::GameObject* At(eng::World& w, const std::string& path) {
    const auto slash = path.find('/');
    for (const auto& o : w.objects())
        if (!o->parent() && !o->destroyed() && o->name() == path.substr(0, slash))
            return slash == std::string::npos ? o.get() : o->FindChild(path.substr(slash + 1));
    return nullptr;
}

// Opens `scene` as a run reaches it, for a returning player with a few levels done (the level
// selection shows every kind of button): after the splash, whose persistent objects (the ads
// manager, the diamonds counter) are on screen in every later scene, with the top banner showing
// and the promotion icons showing their first game. Fails the test when it cannot.
inline void Open(Game& g, const std::string& scene) {
    game::Preferences::Instance().SetLevelUnlock(3);
    game::Preferences::Instance().SetLevel(1);
    if (scene != "Splash") {
        ASSERT_TRUE(g.world.scenes().LoadScene("Splash")) << g.world.scenes().lastError();
        g.Frames(5);
    }
    ASSERT_TRUE(g.world.scenes().LoadScene(scene)) << g.world.scenes().lastError();
    g.Frames(60);
    // The top banner shows in every scene of a run (the ads manager persists); scenes that
    // bring no manager get one shown by the test.
    if (g.ads.visibleBanners().empty()) {
        g.banner =
            g.ads.CreateBannerView("layout-test", eng::ads::AdSize::Banner(), eng::ads::AdPosition::Top);
        g.banner->LoadAd(eng::ads::AdRequest{});
        g.banner->Show();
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
}

// Waits for the full-screen ad the scene opened under (the splash card over the main menu) to
// close itself; nothing when none is up.
inline void CloseFullScreenAd(Game& g, const std::string& scene) {
    if (!g.ads.overlay()) return;
    for (int i = 0; i < 1200 && g.ads.overlay(); ++i) g.Frames(1);
    ASSERT_FALSE(g.ads.overlay()) << "the full-screen ad did not close";
    g.Frames(30);
    ASSERT_EQ(g.world.scenes().activeSceneName(), scene) << "left the scene after the ad";
}

// The level scene in play: the controls card read, the cutscene skipped (or over) and the mission
// briefing closed.
inline void StartPlay(Game& g) {
    if (eng::GameObject* card = At(g.world, "Canvas/ControlsCard/Box/CloseButton");
        card && card->activeInHierarchy()) {
        g.ui.ClickObject(g.input, *card);
        g.Frames(30);
    }
    eng::GameObject* skip = At(g.world, "Canvas/CutsceneUI/SkipButton");
    ASSERT_TRUE(skip);
    // A check that ran many frames before may have seen the cutscene to its end.
    if (skip->activeInHierarchy()) {
        ASSERT_TRUE(g.ui.ClickObject(g.input, *skip));
        for (int i = 0; i < 1200 && skip->activeInHierarchy(); ++i) g.Frames(1);
    }
    ASSERT_FALSE(skip->activeInHierarchy()) << "the cutscene did not end";
    g.Frames(60);
    eng::GameObject* instruction = At(g.world, "Canvas/CutsceneUI/InstructionPanel");
    ASSERT_TRUE(instruction);
    ASSERT_FALSE(instruction->activeInHierarchy()) << "play did not begin after the skip";
    if (eng::GameObject* close = At(g.world, "Canvas/Mission/Box/CloseButton");
        close && close->activeInHierarchy())
        g.ui.ClickObject(g.input, *close);
    g.Frames(60);
}

}  // namespace shipped
