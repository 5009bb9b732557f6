// The level scene headless: the cost of one frame of play, and of a whole level's road (scene
// load, cutscene, 30 s of play, the win banner, the level-complete panel) on the virtual clock.
#include <benchmark/benchmark.h>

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

}  // namespace
