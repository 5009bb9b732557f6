// Durable sets per second: each iteration is one set followed by a flush (what every property
// set of the save data does), on a real database file in the temp folder (or $PH_BENCH_DIR, to
// measure the disk the save data will live on).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/store/memory_store.h"
#include "engine/store/sqlite_store.h"
#include "game/save/preferences.h"

namespace fs = std::filesystem;

namespace {

fs::path BenchDir() {
    const char* d = std::getenv("PH_BENCH_DIR");
    fs::path p = fs::path(d && *d ? d : fs::temp_directory_path().string()) /
                 ("ph_store_bench_" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
}

void BM_SqliteDurableSet(benchmark::State& state) {
    const fs::path dir = BenchDir();
    auto store = eng::SqliteStore::Open((dir / "save.db").string());
    int v = 0;
    for (auto _ : state) {
        store->SetInt("coins", ++v);
        store->Flush();
    }
    state.counters["durable_sets_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    store.reset();
    fs::remove_all(dir);
}
BENCHMARK(BM_SqliteDurableSet)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One property set of the save data: ten entries written, one flush.
void BM_PreferencesSetCoins(benchmark::State& state) {
    const fs::path dir = BenchDir();
    auto store = eng::SqliteStore::Open((dir / "save.db").string());
    game::Preferences::SetStore(store.get());
    auto& p = game::Preferences::Instance();
    int v = 0;
    for (auto _ : state) p.SetCoins(++v);
    state.counters["saves_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    game::Preferences::SetStore(nullptr);
    store.reset();
    fs::remove_all(dir);
}
BENCHMARK(BM_PreferencesSetCoins)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_MemorySet(benchmark::State& state) {
    eng::MemoryStore store;
    int v = 0;
    for (auto _ : state) {
        store.SetInt("coins", ++v);
        store.Flush();
    }
}
BENCHMARK(BM_MemorySet);

}  // namespace
