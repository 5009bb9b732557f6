// The level scene headless: the cost of one frame of play, and of a whole level's road (scene
// load, cutscene, 30 s of play, the win banner, the level-complete panel) on the virtual clock.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/core/paths.h"
#include "engine/core/scene_manager.h"
#include "engine/host/host.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/memory_store.h"
#include "game/game.h"
#include "game/level/fade_image.h"
#include "game/level/game_manager.h"
#include "tests/game/level/level_world.h"

namespace {

void BM_LevelPlayFrame(benchmark::State& state) {
    leveltest::LevelWorld w(leveltest::Start{.level = 3, .levelUnlock = 3});
    if (!w.loaded()) {
        state.SkipWithError(w.error().c_str());
        return;
    }
    w.RunTo(20.0);
    for (auto _ : state) w.world.Frame(leveltest::LevelWorld::kFrame);
    state.counters["objects"] = static_cast<double>(w.world.objectCount());
}
BENCHMARK(BM_LevelPlayFrame);

void BM_LevelRoadToLevelComplete(benchmark::State& state) {
    for (auto _ : state) {
        leveltest::LevelWorld w(leveltest::Start{.level = 3, .levelUnlock = 3});
        if (!w.loaded()) {
            state.SkipWithError(w.error().c_str());
            return;
        }
        w.RunTo(50.0);
        w.Get<game::FadeImage>("Canvas/Banners")->FaderFunction();
        w.Run(5.5);
        benchmark::DoNotOptimize(game::GameManager::_instance->isCompleted());
    }
}
BENCHMARK(BM_LevelRoadToLevelComplete)->Unit(benchmark::kMillisecond);

// The level's own load, as the Load screen makes it, for levels 1 to 10: the scene file
// prepared (the loader's worker does this: `prepare_ms`), the level built on the main thread
// (`build_ms`) and its first frame, where the Starts run and the navigation mesh is built from the
// level's geometry without the cache (`first_frame_ms`). The iteration's time is their sum. The
// first iteration reads the models cold; the figure is the mean over iterations.
void BM_LevelLoad(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const std::string dir = std::string(PH_SOURCE_DIR "/assets/scenes");
    // The scenes' models and pictures from the same folder, wherever the benchmark is run from.
    eng::SetAssetRoot(PH_SOURCE_DIR "/assets");
    double prepareMs = 0, buildMs = 0, frameMs = 0;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    for (auto _ : state) {
        eng::MemoryStore store;
        game::Preferences::SetStore(&store);
        game::Preferences::Instance().SetLevelUnlock(10);
        game::Preferences::Instance().SetLevel(level);
        eng::HostConfig config = eng::HostConfig::Game();
        config.scenes = dir;
        config.nav.useCache = false;
        config.adSettings.autoClose = true;
        config.seed = 2;
        {
            eng::Host host(config);
            eng::World& w = host.world();
            const auto t0 = Clock::now();
            // As the Load screen: a background load, activated at the end of a frame.
            auto op = w.scenes().LoadSceneAsync(game::kLevelScene);
            while (!op->failed() && op->progress() < 0.9f)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            const auto t1 = Clock::now();
            if (op->failed()) {
                state.SkipWithError("the level scene did not prepare");
                game::Preferences::SetStore(nullptr);
                return;
            }
            w.Frame(1.f / 60.f);  // an empty world's frame; the level is built at its end
            const auto t2 = Clock::now();
            w.Frame(1.f / 60.f);
            const auto t3 = Clock::now();
            prepareMs += ms(t0, t1);
            buildMs += ms(t1, t2);
            frameMs += ms(t2, t3);
            state.SetIterationTime(std::chrono::duration<double>(t3 - t0).count());
            benchmark::DoNotOptimize(w.objectCount());
        }
        game::Preferences::SetStore(nullptr);
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["level"] = level;
    state.counters["prepare_ms"] = prepareMs / n;
    state.counters["build_ms"] = buildMs / n;
    state.counters["first_frame_ms"] = frameMs / n;
}
BENCHMARK(BM_LevelLoad)->DenseRange(1, 10)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
