// Physics costs: one look-at ray cast in a furnished house, a physics step with bodies walking
// through it, and one character-controller move.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"

namespace {

// A house of rooms on a grid: floor tiles, walls, furniture and trigger volumes, about
// `colliders` static colliders in all, plus `movers` thief capsules.
struct House {
    // world has to stay declared before physics, which is constructed from it and, in reverse
    // order, destroyed first.
    eng::World world;
    eng::PhysicsWorld physics{world};
    std::vector<eng::GameObject*> movers;
    // Side length of the square room grid; Place uses it to keep the movers inside.
    float extent = 0.f;

    House(int colliders, int movers_) {
        world.BeginBuild();
        int made = 0;
        // Ten boxes make a room: 500 colliders give 50 rooms on a grid 8 wide, so extent is 40.
        // The loop checks the count between rooms, so boxes come in whole tens.
        const int rooms = std::max(1, colliders / 10);
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(rooms))));
        extent = side * 5.f;
        auto box = [&](eng::Vec3 c, eng::Vec3 s, bool trigger) {
            auto& o = world.CreateObject("box");
            o.transform().SetPosition(c);
            auto& b = o.AddComponent<eng::BoxCollider>();
            b.size = s;
            b.isTrigger = trigger;
            ++made;
        };
        for (int r = 0; r < rooms && made < colliders; ++r) {
            const float x = (r % side) * 5.f, z = (r / side) * 5.f;
            // Centred at -0.5 and 1 thick, the floor has its top at y = 0, where movers and player
            // are placed.
            box({x + 2.5f, -0.5f, z + 2.5f}, {5, 1, 5}, false);  // floor
            // The two pieces cover z to z + 2 and z + 3 to z + 5; the gap of 1 between them is
            // where the door volume is centred.
            box({x, 1.5f, z + 1.f}, {0.2f, 3, 2}, false);        // walls with door gaps
            box({x, 1.5f, z + 4.f}, {0.2f, 3, 2}, false);
            box({x + 1.f, 1.5f, z}, {2, 3, 0.2f}, false);
            box({x + 4.f, 1.5f, z}, {2, 3, 0.2f}, false);
            box({x + 3.5f, 0.4f, z + 3.5f}, {1.2f, 0.8f, 0.6f}, false);  // furniture
            box({x + 1.5f, 0.25f, z + 3.8f}, {0.6f, 0.5f, 0.6f}, false);
            box({x + 2.5f, 1.5f, z + 1.f}, {0.6f, 3, 0.6f}, false);
            box({x, 1.f, z + 2.5f}, {1, 2, 1.2f}, true);      // door volume
            box({x + 2.5f, 1.f, z + 2.5f}, {1, 2, 1}, true);  // waypoint
        }
        for (int i = 0; i < movers_; ++i) {
            auto& o = world.CreateObject("thief");
            o.SetTag("Theif");
            auto& c = o.AddComponent<eng::CapsuleCollider>();
            c.radius = 0.3f;
            c.height = 1.8f;
            // Half the height, so the capsule stands on its object's origin, from 0 to 1.8.
            c.center = {0, 0.9f, 0};
            c.navigationStatic = false;
            movers.push_back(&o);
        }
        world.EndBuild();
        Place(0.f);
        // A first step before any timing, so that the benchmarks do not count the first one after
        // the build.
        physics.FixedStep(world, 0.02f);
    }
    // Thieves walk circles through the rooms.
    void Place(float t) {
        for (size_t i = 0; i < movers.size(); ++i) {
            const float a = t * 0.8f + static_cast<float>(i) * 0.7f;
            const float cx = std::fmod(static_cast<float>(i) * 7.3f, extent - 5.f) + 2.5f;
            const float cz = std::fmod(static_cast<float>(i) * 3.1f, extent - 5.f) + 2.5f;
            movers[i]->transform().SetPosition({cx + 2.f * std::cos(a), 0.f, cz + 2.f * std::sin(a)});
        }
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    House h(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    float t = 0.f;
    for (auto _ : state) {
        t += 0.02f;
        // Moving the capsules is timed together with the step.
        h.Place(t);
        h.physics.FixedStep(h.world, 0.02f);
    }
    // Reports what the physics world holds, which can differ from the number asked for.
    state.counters["colliders"] = static_cast<double>(h.physics.colliderCount());
}
// Arguments: static colliders, movers.
BENCHMARK(BM_PhysicsStep)->Args({500, 20})->Args({500, 2})->Args({500, 200})->Args({2000, 1000});

// The same house as the {500, 20} step, but nothing is moved between steps, so the difference
// shows what movement costs.
void BM_PhysicsStepIdle(benchmark::State& state) {
    House h(500, 20);
    for (auto _ : state) h.physics.FixedStep(h.world, 0.02f);
}
BENCHMARK(BM_PhysicsStepIdle);

void BM_Raycast(benchmark::State& state) {
    House h(500, 20);
    eng::RaycastHit hit;
    int i = 0;
    for (auto _ : state) {
        // 64 headings of 0.098 rad add up to about 6.27, nearly a full turn. The rays start
        // mid-room at eye height and drop about 0.5 over their 5 units.
        const float a = static_cast<float>(i++ % 64) * 0.098f;
        benchmark::DoNotOptimize(
            h.physics.Raycast({7.5f, 1.6f, 7.5f}, {std::cos(a), -0.1f, std::sin(a)}, 5.f, hit));
    }
}
BENCHMARK(BM_Raycast);

void BM_CharacterMove(benchmark::State& state) {
    House h(500, 0);
    auto& p = h.world.CreateObject("player");
    p.transform().SetPosition({2.5f, 0.f, 2.5f});
    auto& cc = p.AddComponent<eng::CharacterController>();
    // Run once by hand before timing; the loop then calls Move directly, with no world frame or
    // physics step in between.
    cc.FixedUpdate();
    int i = 0;
    for (auto _ : state) {
        // The integer division holds a heading for 50 moves of 0.05, so 2.5 units, before turning
        // by 0.9 rad.
        const float a = static_cast<float>(i++ / 50) * 0.9f;  // changes heading every 50 moves
        cc.Move({0.05f * std::cos(a), 0.f, 0.05f * std::sin(a)});
    }
}
BENCHMARK(BM_CharacterMove);

void BM_CharacterGravityStep(benchmark::State& state) {
    House h(500, 0);
    auto& p = h.world.CreateObject("player");
    p.transform().SetPosition({2.5f, 0.f, 2.5f});
    auto& cc = p.AddComponent<eng::CharacterController>();
    // No Move is made here, so the player stays over its starting point on the floor of the first
    // room.
    for (auto _ : state) cc.FixedUpdate();
}
BENCHMARK(BM_CharacterGravityStep);

}  // namespace

namespace {

// The physics share of a game frame at 60 frames/s: thieves moved by their agents, the player's
// move, its gravity step and the look-at ray, through World::Frame.
void BM_PhysicsFrame(benchmark::State& state) {
    House h(300, static_cast<int>(state.range(0)));
    auto& p = h.world.CreateObject("player");
    p.transform().SetPosition({2.5f, 0.f, 2.5f});
    auto& cc = p.AddComponent<eng::CharacterController>();
    // Ten untimed frames let the new scene and controller settle first.
    h.world.StepFrames(10, 1.f / 60.f);
    float t = 0.f;
    int i = 0;
    eng::RaycastHit hit;
    for (auto _ : state) {
        t += 1.f / 60.f;
        h.Place(t);
        // One heading per 60 frames; 0.04 a frame is 2.4 units a second.
        const float a = static_cast<float>(i++ / 60) * 0.9f;
        cc.Move({0.04f * std::cos(a), 0.f, 0.04f * std::sin(a)});
        // Read after Move, so the ray leaves from where the player now stands.
        const eng::Vec3 eye = p.transform().position() + eng::Vec3(0, 1.6f, 0);
        benchmark::DoNotOptimize(h.physics.Raycast(eye, {std::cos(a), 0.f, std::sin(a)}, 4.f, hit));
        // The frame comes last, so it works on this iteration's mover and player positions.
        h.world.Frame(1.f / 60.f);
    }
}
BENCHMARK(BM_PhysicsFrame)->Arg(2)->Arg(20)->Arg(200);

}  // namespace
