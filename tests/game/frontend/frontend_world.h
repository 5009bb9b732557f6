#pragma once
// A headless world for the front-end scenes: the scene files of assets/scenes on the virtual
// clock at 60 fps, an in-memory save store behind Preferences, a counting splash SDK and a
// recording platform. Scenes a test does not want to build can be replaced with empty builders.
#include <string>
#include <vector>

#include "engine/ads/splash.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/memory_store.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/scene_fader.h"

namespace fetest {

class CountingSplash final : public eng::ads::SplashSdk {
public:
    int requests = 0;
    void ShowSplash(const eng::ads::SplashConfig&) override { ++requests; }
    bool splashShown() const override { return requests > 0; }
};

class FrontendWorld {
public:
    static constexpr float kFrame = 1.f / 60.f;

    // `store` outlives the world when a test restarts the app on the same save data.
    explicit FrontendWorld(eng::MemoryStore* store = nullptr);
    ~FrontendWorld();

    eng::MemoryStore ownStore;
    CountingSplash splash;
    // Audio on the null device, the null platform, the scene files.
    eng::Host host;
    eng::World& world;
    eng::AudioSystem& audio;
    eng::platform::NullPlatform& platform;

    // Loads `name` at once (outside a frame); false with the loader's error in `error()`.
    bool Load(const std::string& name);
    const std::string& error() { return world.scenes().lastError(); }
    const std::string& active() { return world.scenes().activeSceneName(); }
    game::SceneFader& fader() { return game::SceneFader::Of(world); }

    // Path from the roots, active or not; nullptr when missing.
    eng::GameObject* At(const std::string& path) const;
    template <class T>
    T* Get(const std::string& path) const {
        eng::GameObject* o = At(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

    void Frame() { world.Frame(kFrame); }
    void Run(double seconds) { world.RunFor(seconds, kFrame); }
    // Runs frames until `active()` is `scene` (false after `limit` seconds).
    bool RunUntilScene(const std::string& scene, double limit = 10.0);
};

// A front-end world with the input layer and the UI added, as a window runs them.
struct InteractiveFrontend {
    FrontendWorld fw;
    eng::input::Input input{fw.world};
    eng::ui::UiSystem ui{fw.world};
    InteractiveFrontend() {
        fw.world.AddSystem(input, eng::SystemOrder::Input);
        fw.world.AddSystem(ui, eng::SystemOrder::Ui);
    }
    ~InteractiveFrontend() {
        fw.world.RemoveSystem(ui);
        fw.world.RemoveSystem(input);
    }
    InteractiveFrontend(const InteractiveFrontend&) = delete;
    InteractiveFrontend& operator=(const InteractiveFrontend&) = delete;
    void Frames(int n) {
        for (int i = 0; i < n; ++i) fw.Frame();
    }
};

}  // namespace fetest
