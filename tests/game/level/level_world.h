#pragma once
// A headless world running the level scene (assets/scenes/Level.json) on the virtual clock, with
// an in-memory save store, a scriptable mediation SDK behind a real AdsManager (the scene brings
// the rewarded-video script with its panels), and empty "Load" and "MainMenu" scenes to leave to.
#include <functional>
#include <string>

#include "engine/ads/mediation.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/memory_store.h"
#include "engine/tween/tween_system.h"
#include "game/save/preferences.h"

namespace leveltest {

// A mediation SDK whose rewarded video is ready when the test says so. Showing consumes it; the
// test then closes it, with or without the reward.
class ScriptedMediation final : public eng::ads::MediationSdk {
public:
    bool rewardedReady = false;
    int rewardedShows = 0;
    std::string lastUnit;

    void SetSdkKey(const std::string&) override {}
    void Initialize() override {}
    bool IsInitialized() const override { return true; }
    void LoadInterstitial(const std::string&) override {}
    bool IsInterstitialReady(const std::string&) const override { return false; }
    void ShowInterstitial(const std::string&) override {}
    void LoadRewardedAd(const std::string&) override {}
    bool IsRewardedAdReady(const std::string&) const override { return rewardedReady; }
    void ShowRewardedAd(const std::string& unit) override {
        ++rewardedShows;
        rewardedReady = false;
        lastUnit = unit;
    }
    // The player closes the video on screen; `watched` grants the reward first.
    void Close(bool watched) {
        if (watched) events().rewardedRewardGranted.Raise(lastUnit, eng::ads::AdReward{"coins", 1});
        events().rewardedHidden.Raise(lastUnit);
    }
};

struct Start {
    int level = 1;
    int levelUnlock = 1;
    int coins = 0;
    bool rewardedReady = false;
    // The UI system too (pointer clicks and navigation through the input layer).
    bool ui = false;
};

class LevelWorld {
public:
    explicit LevelWorld(const Start& s);
    ~LevelWorld();

    eng::MemoryStore store;
    ScriptedMediation ads;
    // The engine systems a level runs on (colliders and ray casts, door tweens, the input layer,
    // the UI system when asked), and the level's scene files.
    eng::Host host;
    eng::World& world;
    eng::PhysicsWorld& physics;
    eng::TweenSystem& tweens;
    eng::input::Input& input;

    bool loaded() const { return loaded_; }
    const std::string& error() const { return error_; }
    game::Preferences& prefs() { return game::Preferences::Instance(); }

    // An object by slash path from the scene's roots, active or not; nullptr when missing.
    eng::GameObject* At(const std::string& path) const;
    bool Active(const std::string& path) const;
    template <class T>
    T* Get(const std::string& path) const {
        eng::GameObject* o = At(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

    // Scaled seconds since the level scene's first frame, in which its Starts ran (the clock of
    // every wait of the level).
    double Now() const { return world.time().time - t0_; }
    // Runs 60-fps frames until Now() reaches `t` (at most t - Now() + 1 s of frames).
    void RunTo(double t);
    void Run(double seconds) { RunTo(Now() + seconds); }
    // Runs until `pred` holds (checked after every frame); returns Now() then, or -1 after
    // `limit` seconds of unscaled time without it.
    double RunUntil(const std::function<bool()>& pred, double limit = 60.0);
    // Runs to the first frame of play, where the mission briefing opens and holds play; the player
    // reads it and closes it. False when no briefing opened within 30 s.
    bool RunToPlay();

    static constexpr float kFrame = 1.f / 60.f;

private:
    bool loaded_ = false;
    std::string error_;
    double t0_ = 0.0;
};

}  // namespace leveltest
