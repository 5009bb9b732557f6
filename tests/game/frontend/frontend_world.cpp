/*
 * Builds an engine host on the real scene files for front-end tests and steps it until a wanted
 * scene is active. The constructor points the static Preferences store at the caller's store or
 * its own, and the destructor clears it, so two such worlds must not overlap.
 */
#include "tests/game/frontend/frontend_world.h"

#include <chrono>
#include <thread>

#include "engine/core/scene_manager.h"
#include "game/save/preferences.h"

namespace fetest {

namespace {

// The constructor casts the host's platform to NullPlatform unchecked, so these settings must keep
// producing one.
eng::HostConfig Parts() {
    eng::HostConfig c;
    c.audio = c.platform = true;
    c.scenes = std::string(PH_SOURCE_DIR) + "/assets/scenes";
    return c;
}

}  // namespace

FrontendWorld::FrontendWorld(eng::MemoryStore* store)
    : host(Parts()),
      world(host.world()),
      audio(*host.audio()),
      platform(*static_cast<eng::platform::NullPlatform*>(host.platform())) {
    game::Preferences::SetStore(store ? store : &ownStore);
    world.services().Set<eng::ads::SplashSdk>(&splash);
}

FrontendWorld::~FrontendWorld() {
    game::Preferences::SetStore(nullptr);
}

bool FrontendWorld::Load(const std::string& name) {
    return world.scenes().LoadScene(name);
}

eng::GameObject* FrontendWorld::At(const std::string& path) const {
    return world.FindPath(path);
}

bool FrontendWorld::RunUntilScene(const std::string& scene, double limit) {
    // Background loads run on a worker at the machine's pace: give up only when both `limit`
    // seconds of game time and of wall-clock time have passed.
    const double end = world.time().unscaledTime + limit;
    const auto wallEnd = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    while (active() != scene) {
        // Past the game-time limit, frames continue with 1 ms sleeps, so a slow worker's load can
        // still be activated.
        if (world.time().unscaledTime >= end) {
            if (std::chrono::steady_clock::now() >= wallEnd) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Frame();
    }
    return true;
}

}  // namespace fetest
