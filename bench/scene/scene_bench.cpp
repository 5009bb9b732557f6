// Load time of the largest scene file: the largest shipped scene in assets/scenes (prepared on
// the calling thread, as the background load's worker does, then handed to a world), and a
// synthetic house-sized scene of templated rooms, doors and props for when the shipped ones are
// small. Both use only component types linked into this binary (the game's).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"

namespace fs = std::filesystem;

namespace {

void PrepareAndBuild(const std::string& dir, const std::string& name, benchmark::State& state) {
    std::vector<eng::scene::Problem> problems;
    auto s = eng::scene::PrepareSceneFile(dir, name, {}, problems);
    if (!s) {
        state.SkipWithError(eng::scene::Summary(problems).c_str());
        return;
    }
    eng::World w;
    w.BeginBuild();
    s->Instantiate(w);
    w.EndBuild();
    benchmark::DoNotOptimize(w.objectCount());
}

std::string LargestShippedScene(const std::string& dir, uintmax_t& bytes) {
    std::string best;
    bytes = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        if (e.file_size() > bytes) {
            bytes = e.file_size();
            best = e.path().stem().string();
        }
    }
    return best;
}

void BM_LoadLargestShippedScene(benchmark::State& state) {
    const std::string dir = std::string(PH_SOURCE_DIR "/assets/scenes");
    uintmax_t bytes = 0;
    const std::string name = LargestShippedScene(dir, bytes);
    if (name.empty()) {
        state.SkipWithError("no scene files shipped yet");
        return;
    }
    state.SetLabel(name + " (" + std::to_string(bytes / 1024) + " KiB)");
    for (auto _ : state) PrepareAndBuild(dir, name, state);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_LoadLargestShippedScene)->Unit(benchmark::kMillisecond);

// A synthetic scene: `rooms` rooms of a house description, each with a door and 20 templated
// props of 3 objects; no components, so it measures the loader itself.
std::string SyntheticScene(int rooms) {
    std::string s = R"({"templates": {
      "Wall": {}, "Floor": {}, "Door": {"tag": "Doors", "children": [{"name": "Front", "tag": "Doors"}, {"name": "Back", "tag": "B"}]},
      "Prop": {"tag": "PickAble", "scale": [0.5, 0.5, 0.5], "children": [{"name": "Mesh"}, {"name": "Glow", "active": false}]}
    }, "objects": [{"name": "House", "house": {"wall": "Wall", "door": "Door", "floor": "Floor", "rooms": [)";
    for (int r = 0; r < rooms; ++r) {
        const int x = (r % 10) * 6, z = (r / 10) * 6;
        s += (r ? "," : "") + std::string(R"({"name": "Room)") + std::to_string(r) + R"(", "min": [)" +
             std::to_string(x) + ", " + std::to_string(z) + "], \"max\": [" + std::to_string(x + 5) + ", " +
             std::to_string(z + 5) + R"(], "doors": [{"side": "north", "at": 2.5}]})";
    }
    s += "]}, \"children\": [";
    for (int r = 0; r < rooms; ++r) {
        s += (r ? "," : "") + std::string(R"({"name": "Room)") + std::to_string(r) + R"(", "children": [)";
        for (int p = 0; p < 20; ++p)
            s += (p ? "," : "") + std::string(R"({"template": "Prop", "name": "Prop)") + std::to_string(p) +
                 R"(", "position": [)" + std::to_string(p % 5) + ", 0, " + std::to_string(p / 5) + "]}";
        s += "]}";
    }
    s += "]}]}";
    return s;
}

void BM_LoadSyntheticHouse(benchmark::State& state) {
    const std::string text = SyntheticScene(int(state.range(0)));
    size_t objects = 0;
    for (auto _ : state) {
        std::vector<eng::scene::Problem> problems;
        auto s = eng::scene::PrepareSceneText(text, "synthetic.json",
                                              std::string(PH_SOURCE_DIR "/assets/scenes"), {}, problems);
        if (!s) {
            state.SkipWithError(eng::scene::Summary(problems).c_str());
            return;
        }
        eng::World w;
        w.BeginBuild();
        s->Instantiate(w);
        w.EndBuild();
        objects = w.objectCount();
    }
    state.counters["objects"] = double(objects);
    state.counters["KiB"] = double(text.size()) / 1024.0;
}
BENCHMARK(BM_LoadSyntheticHouse)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
