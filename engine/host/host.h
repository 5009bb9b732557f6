#pragma once
// The engine host: builds a world with its services and systems, each system in its slot of the
// frame (SystemOrder, engine/core/world.h), and takes it down again in the reverse order. The
// game's run, the bot's headless runs, the benchmarks and the test fixtures all build their world
// here; each says which parts it wants (HostConfig) and which devices stand behind them
// (HostDevices). A device left out is its null backend, so a headless run is the same host with
// null devices.
//
// ================================ Lifecycle ==================================================
// Construction (Host::Host), in this order:
//   1. the render registry, the download service, the scene files: before the world, because
//      objects hold downloads and render registrations until they are destroyed, and a background
//      load still in flight at the end reads the scene files until the world's end has waited
//   2. the world; its services: Paths, RenderScene; the Downloads system and Downloader service
//   3. physics, tweens, navigation (each joins its slot and is a service of its own)
//   4. the seed of the world's random numbers (HostConfig::seed)
//   5. input, the UI system, audio (with the sound device), added to their slots
//   6. the local ad network: installed in the Ads slot with its overlay and banner view (a
//      persistent UI tree)
//   7. the platform service (opening addresses)
//   8. the scene files as a source of the world's scene manager
// No scene is loaded: the caller loads its first scene.
//
// Per frame: World::Frame (the frame order in engine/core/world.h); a window draws after it
// (app/window_loop.h).
//
// Shutdown (Host::~Host), the reverse:
//   1. the ad network is uninstalled (its services are gone, it stays alive for banners that still
//      point to it); input, UI and audio leave their slots
//   2. audio, UI and input, then navigation, tweens and physics are destroyed (each detaches what
//      of the world points to it)
//   3. the world: its in-flight background loads are waited for, its objects destroyed
//   4. the platform, the ad network, the scene files, the download service, the render registry
// =============================================================================================
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/local_ad_network.h"
#include "engine/audio/audio_device.h"
#include "engine/core/world.h"
#include "engine/nav/nav_system.h"
#include "engine/net/http.h"
#include "engine/platform/platform.h"

namespace eng {

struct Paths;
class PhysicsWorld;
class TweenSystem;
class AudioSystem;
class RenderScene;
namespace input {
class Input;
}
namespace ui {
class UiSystem;
}
namespace scene {
class FileSceneSource;
}

// What a host builds. Every part is off by default; Game() turns on everything a run of the game
// has, and a test fixture turns on only what it exercises.
struct HostConfig {
    bool renderScene = false;  // the render registry (a window draws from it)
    bool downloads = false;    // the download service ("asset://" addresses and the web)
    bool physics = false;
    bool tweens = false;
    bool navigation = false;
    NavSettings nav;  // navigation's settings (the mesh cache)
    bool input = false;
    bool ui = false;
    bool audio = false;
    bool ads = false;  // the local ad network, with its overlay and banner view
    ads::LocalAdSettings adSettings;
    bool platform = false;  // the platform service (HostDevices::platform, else NullPlatform)
    // A folder of scene files for the scene manager ("" for none).
    std::string scenes;
    // Handed to the world as its Paths service when set; not owned.
    Paths* paths = nullptr;
    // Seeds the world's random numbers when set.
    std::optional<uint64_t> seed;

    // Every part (scene files and paths are the caller's to give).
    static HostConfig Game();
};

// The devices behind the services. Each one left empty is its null backend: the null sound device
// (plays nothing, keeps time), the null transport (every web address fails at once: offline and
// deterministic), the null platform (addresses are only recorded). Input and the window have no
// device here: a window run's loop adds its SDL input backend and draws (app/window_loop.h);
// headless nothing is polled or drawn. The ads' null backend is the local network with its
// overlays closing themselves (LocalAdSettings::autoClose), as nobody is there to press close.
struct HostDevices {
    std::unique_ptr<AudioDevice> sound;
    std::unique_ptr<net::Transport> http;
    std::unique_ptr<platform::Platform> platform;
};

class Host {
public:
    explicit Host(const HostConfig& config, HostDevices devices = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    World& world() { return *world_; }
    // The parts; nullptr for the ones not built.
    RenderScene* renderScene() { return renderScene_.get(); }
    net::Downloader* downloads() { return downloads_.get(); }
    PhysicsWorld* physics() { return physics_.get(); }
    TweenSystem* tweens() { return tweens_.get(); }
    NavSystem* navigation() { return nav_.get(); }
    input::Input* input() { return input_.get(); }
    ui::UiSystem* ui() { return ui_.get(); }
    AudioSystem* audio() { return audio_.get(); }
    ads::LocalAdNetwork* ads() { return ads_.get(); }
    platform::Platform* platform() { return platform_.get(); }
    scene::FileSceneSource* scenes() { return scenes_.get(); }

private:
    // Declared in construction order; ~Host takes them down explicitly (see Shutdown above).
    std::unique_ptr<RenderScene> renderScene_;
    std::unique_ptr<net::Downloader> downloads_;
    std::unique_ptr<scene::FileSceneSource> scenes_;
    std::unique_ptr<ads::LocalAdNetwork> ads_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<World> world_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<TweenSystem> tweens_;
    std::unique_ptr<NavSystem> nav_;
    std::unique_ptr<input::Input> input_;
    std::unique_ptr<ui::UiSystem> ui_;
    std::unique_ptr<AudioSystem> audio_;
};

}  // namespace eng
