// The cost of one headless level frame with N patrolling thieves: the whole frame loop with
// physics (thief bodies, waypoint triggers, house walls), navigation (crowd path following),
// view cones, waypoint waits and a level timer, as the game runs it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_static_box.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/store/memory_store.h"
#include "game/save/preferences.h"
#include "game/thieves/theif_controller.h"

namespace {

// Physics and navigation (built afresh, no cache), seeded.
eng::HostConfig Parts() {
    eng::HostConfig c;
    c.physics = c.navigation = true;
    c.nav.useCache = false;
    c.seed = 11;
    return c;
}

struct LevelWorld {
    eng::MemoryStore store;
    eng::Host host{Parts()};
    eng::World& world = host.world();
    eng::PhysicsWorld* physics = host.physics();
    float wallDistance = 0.f;

    explicit LevelWorld(int thieves) {
        game::Preferences::SetStore(&store);
        game::Preferences::Instance().Load();
        // The house and the waypoints are built as a scene is (fields set before the colliders
        // join the physics world).
        world.BeginBuild();
        // A 24 x 24 m ground floor split into four rooms by two walls with 1.2 m door gaps.
        Box("Floor", {0.f, -0.1f, 0.f}, {24.f, 0.2f, 24.f});
        for (float sx : {-1.f, 1.f}) {
            Box("WallX", {sx * 7.f, 1.25f, 0.f}, {10.8f, 2.5f, 0.2f});
            Box("WallZ", {0.f, 1.25f, sx * 7.f}, {0.2f, 2.5f, 10.8f});
            Box("Outer", {sx * 12.f, 1.25f, 0.f}, {0.2f, 2.5f, 24.f});
            Box("Outer", {0.f, 1.25f, sx * 12.f}, {24.f, 2.5f, 0.2f});
        }
        std::vector<eng::GameObject*> points;
        for (int i = 0; i < 10; ++i) {
            auto& p = world.CreateObject("Point");
            p.SetTag("Point");
            p.transform().SetPosition({-9.f + 2.f * i, 0.f, (i % 2 ? 1.f : -1.f) * (3.f + 0.6f * i)});
            auto& b = p.AddComponent<eng::BoxCollider>();
            b.isTrigger = true;
            b.navigationStatic = false;
            b.size = {1.f, 2.f, 1.f};
            b.SetEnabled(false);
            points.push_back(&p);
        }
        auto& player = world.CreateObject("Player");
        player.SetTag("Player");
        // Outside the house, beyond every thief's sight: the frame stays one of patrols however
        // long it runs (the player stood in a room's corner, was caught in the first minute, and
        // the thieves then crowded on the spot for the rest of the run, the more of them the
        // longer the run, so the figure depended on how many frames the benchmark took).
        player.transform().SetPosition({20.f, 0.f, 20.f});
        auto& parent = world.CreateObject("Thieves");
        world.EndBuild();
        // The house is the one described (a wall 10.8 m long, not a 1-m cube): 4.9 m to the wall.
        eng::RaycastHit hit;
        wallDistance = physics->Raycast({-3.f, 1.f, -5.f}, {0.f, 0.f, 1.f}, 30.f, hit) ? hit.distance : 0.f;
        for (int i = 0; i < thieves; ++i) {
            world.BeginBuild();
            auto& t = world.CreateObject("Thief", &parent);
            t.SetTag("Theif");
            t.transform().SetPosition(
                {-10.f + static_cast<float>(i % 20), 0.f, -10.f + static_cast<float>(i / 20 % 20)});
            auto& agent = t.AddComponent<eng::NavMeshAgent>();
            agent.speed = 1.2f;
            t.AddComponent<eng::Animator>();
            t.AddComponent<eng::CapsuleCollider>().navigationStatic = false;
            auto& c = t.AddComponent<game::TheifController>();
            c.PlayerTransforms = &player;
            c.DistanceRestrictionInt = 4.f;
            c.AngleRestrictionInt = 40.f;
            c.agent = &agent;
            c.TargetClass.resize(10);
            for (auto& set : c.TargetClass) set.TargetObj = points;
            world.EndBuild();
        }
        // Warm up: meshes built, Starts run, everyone walking.
        for (int i = 0; i < 120; ++i) world.Frame(1.f / 60.f);
    }
    ~LevelWorld() {
        world.DestroyScene();
        game::Preferences::SetStore(nullptr);
    }
    void Box(const char* name, const eng::Vec3& at, const eng::Vec3& size) {
        auto& o = world.CreateObject(name);
        o.transform().SetPosition(at);
        o.AddComponent<eng::BoxCollider>().size = size;
        o.AddComponent<eng::NavStaticBox>().size = size;
    }
};

// Besides the mean per frame, each frame is timed: `p50_us` and `p99_us` are the median and the
// 99th percentile of the frames of one repetition (the frames on which the crowd steps are the
// slow ones).
void BM_LevelFrame(benchmark::State& state) {
    LevelWorld w(static_cast<int>(state.range(0)));
    std::vector<double> us;
    us.reserve(1 << 16);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        w.world.Frame(1.f / 60.f);
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(us.begin(), us.end());
    auto at = [&](double q) {
        return us.empty() ? 0.0 : us[static_cast<size_t>(q * static_cast<double>(us.size() - 1))];
    };
    state.counters["thieves"] = static_cast<double>(state.range(0));
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["wall_m"] = w.wallDistance;
}
BENCHMARK(BM_LevelFrame)
    ->Arg(2)
    ->Arg(20)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("median",
                        [](const std::vector<double>& v) {
                            std::vector<double> s = v;
                            std::sort(s.begin(), s.end());
                            return s[s.size() / 2];
                        })
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
