// Navigation costs: a whole headless frame with N walking agents (crowd update and path
// following included), and the navmesh build of a house, cold and from the cache.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"
#include "tests/engine/nav/nav_house.h"

namespace {

using eng::Vec3;

// Every agent walks between walkable spots of the houses; on arrival it is sent on to the next.
struct CrowdScene {
    eng::World world;
    std::unique_ptr<eng::NavSystem> nav;
    std::vector<eng::NavMeshAgent*> agents;
    std::vector<Vec3> spots;
    std::vector<int> next;

    CrowdScene(int count, int housesX, int housesZ, const eng::NavCrowdSettings& crowd) {
        eng::NavSettings s;
        s.useCache = false;
        s.crowd = crowd;
        nav = std::make_unique<eng::NavSystem>(world, s);
        nav->Build(navtest::Estate(housesX, housesZ));
        for (int i = 0; i < housesX; ++i)
            for (int j = 0; j < housesZ; ++j)
                for (Vec3 p : navtest::RoomSpots()) spots.push_back(p + Vec3(16.f * i, 0.f, 12.f * j));
        for (int i = 0; i < count; ++i) {
            eng::GameObject& o = world.CreateObject("thief");
            // Spread the starts round each spot so agents do not begin on top of each other.
            const Vec3 jitter(0.45f * float(i / int(spots.size()) % 5) - 0.9f, 0.f,
                              0.45f * float(i / int(spots.size()) / 5 % 5) - 0.9f);
            o.transform().SetPosition(spots[i % spots.size()] + jitter);
            auto& a = o.AddComponent<eng::NavMeshAgent>();
            a.speed = 0.8f;
            a.radius = 0.25f;
            agents.push_back(&a);
            next.push_back((i * 7 + 3) % int(spots.size()));
            a.SetDestination(spots[next.back()]);
        }
        // Let the first paths settle so the measurement is of walking, not of the first search.
        for (int f = 0; f < 30; ++f) Frame();
    }

    void Frame() {
        for (size_t i = 0; i < agents.size(); ++i) {
            eng::NavMeshAgent& a = *agents[i];
            if (!a.pathPending() && !a.hasPath()) {
                next[i] = (next[i] + 5) % int(spots.size());
                a.SetDestination(spots[next[i]]);
            }
        }
        world.Frame(1.f / 60.f);
    }
};

eng::NavCrowdSettings Tuning(int level) {
    eng::NavCrowdSettings c;  // level 0: the defaults
    if (level >= 1) c.separation = true;
    if (level >= 2) {
        c.avoidanceQuality = 1;
        c.collisionQueryFactor = 8.f;  // avoidance needs to see its neighbours coming
    }
    if (level >= 3) {
        c.avoidanceQuality = 3;
        c.optimizeVisibility = true;
    }
    return c;
}

// Args: agents, houses per side, tuning level (0 default/cheap .. 3 full quality).
void BM_CrowdFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    const int side = int(state.range(1));
    CrowdScene scene(count, side, side, Tuning(int(state.range(2))));
    for (auto _ : state) scene.Frame();
    state.counters["agents"] = double(count);
    state.counters["per_agent_ns"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["on_mesh"] = double(
        std::count_if(scene.agents.begin(), scene.agents.end(), [](auto* a) { return a->isOnNavMesh(); }));
}
BENCHMARK(BM_CrowdFrame)
    ->ArgNames({"agents", "houses", "tuning"})
    ->Args({2, 1, 0})
    ->Args({20, 1, 0})
    ->Args({200, 1, 0})
    ->Args({1000, 1, 0})
    ->Args({1000, 3, 0})
    ->Args({200, 1, 1})
    ->Args({200, 1, 2})
    ->Args({200, 1, 3})
    ->Args({1000, 3, 3})
    ->Unit(benchmark::kMicrosecond);

// Two thieves chasing the player: both re-aimed at a moving point every frame.
void BM_ChaseFrame(benchmark::State& state) {
    CrowdScene scene(2, 1, 1, eng::NavCrowdSettings{});
    float t = 0.f;
    for (auto _ : state) {
        t += 1.f / 60.f;
        const Vec3 player(4.f + 2.f * std::sin(t * 0.3f), 0.f, 8.5f + std::cos(t * 0.3f));
        for (auto* a : scene.agents) a->SetDestination(player);
        scene.world.Frame(1.f / 60.f);
    }
}
BENCHMARK(BM_ChaseFrame)->Unit(benchmark::kMicrosecond);

eng::NavTriangles HouseTriangles() {
    eng::NavTriangles t;
    navtest::House().CollectTriangles(t);
    return t;
}

void BM_NavMeshBuildCold(benchmark::State& state) {
    const eng::NavTriangles tris = HouseTriangles();
    for (auto _ : state) {
        eng::NavMesh mesh;
        auto r = mesh.Build(tris);
        benchmark::DoNotOptimize(r.polygonCount);
    }
}
BENCHMARK(BM_NavMeshBuildCold)->Unit(benchmark::kMillisecond);

void BM_NavMeshBuildCached(benchmark::State& state) {
    const eng::NavTriangles tris = HouseTriangles();
    const auto dir = std::filesystem::temp_directory_path() / ("ph_nav_bench_" + std::to_string(::getpid()));
    {
        eng::NavMesh warm;
        warm.Build(tris, {}, dir);
    }
    bool allCached = true;
    for (auto _ : state) {
        eng::NavMesh mesh;
        auto r = mesh.Build(tris, {}, dir);
        allCached = allCached && r.fromCache;
    }
    std::filesystem::remove_all(dir);
    if (!allCached) state.SkipWithError("a build missed the cache");
}
BENCHMARK(BM_NavMeshBuildCached)->Unit(benchmark::kMillisecond);

void BM_NavMeshBuildEstateCold(benchmark::State& state) {
    eng::NavTriangles tris;
    navtest::Estate(3, 3).CollectTriangles(tris);
    for (auto _ : state) {
        eng::NavMesh mesh;
        benchmark::DoNotOptimize(mesh.Build(tris).polygonCount);
    }
}
BENCHMARK(BM_NavMeshBuildEstateCold)->Unit(benchmark::kMillisecond);

void BM_CalculatePath(benchmark::State& state) {
    eng::NavMesh mesh;
    mesh.Build(HouseTriangles());
    eng::NavPath path;
    for (auto _ : state) {
        mesh.CalculatePath({1.f, 0.f, 4.5f}, {14.f, 0.f, 11.3f}, path);
        benchmark::DoNotOptimize(path.corners.data());
    }
}
BENCHMARK(BM_CalculatePath)->Unit(benchmark::kMicrosecond);

}  // namespace
