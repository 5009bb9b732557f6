#include "tests/game/level/level_world.h"

#include "engine/core/scene_manager.h"
#include "engine/ui/button.h"
#include "game/ads/ads_manager.h"
#include "game/story/controls_card.h"

namespace leveltest {

namespace {

eng::HostConfig Parts(const Start& s) {
    eng::HostConfig c;
    c.physics = c.tweens = c.input = true;
    c.ui = s.ui;
    c.scenes = std::string(PH_SOURCE_DIR) + "/assets/scenes";
    return c;
}

}  // namespace

LevelWorld::LevelWorld(const Start& s)
    : host(Parts(s)),
      world(host.world()),
      physics(*host.physics()),
      tweens(*host.tweens()),
      input(*host.input()) {
    game::Preferences::SetStore(&store);
    game::Preferences& p = game::Preferences::Instance();
    p.SetLevel(s.level);
    p.SetLevelUnlock(s.levelUnlock);
    p.SetCoins(s.coins);
    ads.rewardedReady = s.rewardedReady;
    // A player who has seen the first play's controls card (it would lie over every panel).
    store.SetInt(game::ControlsCard::kSeenKey, 1);

    world.services().Set<eng::ads::MediationSdk>(&ads);
    world.scenes().RegisterBuilder("Load", [](eng::World&) {});
    world.scenes().RegisterBuilder("MainMenu", [](eng::World&) {});

    eng::GameObject& keep = world.CreateObject("Persistent");
    auto& manager = keep.AddComponent<AdsManager>();
    manager.RewardedUnitID = "rewarded";
    world.DontDestroyOnLoad(keep);

    loaded_ = world.scenes().LoadScene("Level");
    if (!loaded_) error_ = world.scenes().lastError();
    // The scene's Starts run in the first frame: that frame is time 0 of the level.
    world.Frame(kFrame);
    t0_ = world.time().time;
}

LevelWorld::~LevelWorld() {
    game::Preferences::SetStore(nullptr);
}

eng::GameObject* LevelWorld::At(const std::string& path) const {
    return world.FindPath(path);
}

bool LevelWorld::Active(const std::string& path) const {
    eng::GameObject* o = At(path);
    return o && o->activeInHierarchy();
}

void LevelWorld::RunTo(double t) {
    // Stops at the first frame at or after `t`, so a step due at `t` has run. With the time scale
    // at 0 scaled time stands still: then it runs (t - Now()) seconds of frames and stops.
    const double end = world.time().unscaledTime + (t - Now()) + 1.0;
    while (Now() < t - 1e-6 && world.time().unscaledTime < end) world.Frame(kFrame);
}

double LevelWorld::RunUntil(const std::function<bool()>& pred, double limit) {
    const double end = world.time().unscaledTime + limit;
    while (world.time().unscaledTime < end) {
        world.Frame(kFrame);
        if (pred()) return Now();
    }
    return -1.0;
}

bool LevelWorld::RunToPlay() {
    if (RunUntil([&] { return Active("Canvas/Mission"); }, 30.0) < 0.0) return false;
    auto* close = Get<eng::ui::Button>("Canvas/Mission/Box/CloseButton");
    return close && close->Click() && !Active("Canvas/Mission");
}

}  // namespace leveltest
