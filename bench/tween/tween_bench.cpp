// The tween system's frame cost: N doors swinging at once (rotate-to, local, eased), and the same
// with box colliders that the physics step re-syncs after every move.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/tween/tween_system.h"

namespace {

void Swing(eng::World& world, std::vector<eng::GameObject*>& doors, bool open) {
    eng::TweenArgs a;
    a.Set("rotation", eng::Vec3(0.f, open ? 100.f : 0.f, 0.f)).Set("time", 0.8f).Set("islocal", true);
    for (eng::GameObject* d : doors) eng::TweenSystem::RotateTo(*d, a);
    (void)world;
}

void BM_DoorTweens(benchmark::State& state, bool colliders) {
    eng::World world;
    eng::PhysicsWorld physics(world);
    eng::TweenSystem tweens(world);
    std::vector<eng::GameObject*> doors;
    for (int i = 0; i < state.range(0); ++i) {
        auto& d = world.CreateObject("Door");
        d.transform().SetPosition({float(i % 32) * 2.f, 0.f, float(i / 32) * 2.f});
        if (colliders) {
            auto& b = d.AddComponent<eng::BoxCollider>();
            b.center = {0.5f, 1.f, 0.f};
            b.size = {1.f, 2.f, 0.05f};
            b.navigationStatic = false;
            b.ShapeChanged();
        }
        doors.push_back(&d);
    }
    world.StepFrames(2);
    bool open = true;
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 60 == 0) {  // a new swing every second, so tweens are always running
            Swing(world, doors, open);
            open = !open;
        }
        world.Frame(1.f / 60.f);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DoorTweensOnly(benchmark::State& s) {
    BM_DoorTweens(s, false);
}
void BM_DoorTweensWithColliders(benchmark::State& s) {
    BM_DoorTweens(s, true);
}

}  // namespace

BENCHMARK(BM_DoorTweensOnly)->Arg(16)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DoorTweensWithColliders)->Arg(16)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
