// Engine core costs: the frame walk, timed sequences and delayed calls.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"

namespace {

struct Ticker : eng::Component {
    float acc = 0.f;
    void Update() override { acc += world().time().deltaTime; }
};
struct Idle : eng::Component {};

struct Waiter : eng::Component {
    int steps = 0;
    eng::Sequence Loop() {
        for (;;) {
            co_await eng::Seconds(0.05);
            ++steps;
        }
    }
    int calls = 0;
    void Call() { ++calls; }
    static void Reflect(eng::TypeBuilder<Waiter>& t) { t.Op("Call", &Waiter::Call); }
};

// 10,000 objects, 1,000 of them with a ticking component.
void BM_Frame10kObjects1kTicking(benchmark::State& state) {
    eng::World w;
    for (int i = 0; i < 10000; ++i) {
        auto& o = w.CreateObject("o");
        if (i % 10 == 0)
            o.AddComponent<Ticker>();
        else
            o.AddComponent<Idle>();
    }
    w.Frame(1.f / 60.f);
    for (auto _ : state) w.Frame(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Frame10kObjects1kTicking);

// 10,000 running sequences, each waking every 0.05 s (about one in three per 60 Hz frame).
void BM_Frame10kSequences(benchmark::State& state) {
    eng::World w;
    for (int i = 0; i < 10000; ++i) {
        auto& c = w.CreateObject("s").AddComponent<Waiter>();
        c.StartSequence("loop", c.Loop());
    }
    w.Frame(1.f / 60.f);
    for (auto _ : state) w.Frame(1.f / 60.f);
}
BENCHMARK(BM_Frame10kSequences);

// 10,000 repeating delayed calls by name (period 0.05 s).
void BM_Frame10kDelayedCalls(benchmark::State& state) {
    eng::World w;
    for (int i = 0; i < 10000; ++i) {
        auto& c = w.CreateObject("d").AddComponent<Waiter>();
        c.InvokeRepeating("Call", 0.01f * static_cast<float>(i % 5), 0.05f);
    }
    w.Frame(1.f / 60.f);
    for (auto _ : state) w.Frame(1.f / 60.f);
}
BENCHMARK(BM_Frame10kDelayedCalls);

// An empty frame: the fixed cost of the loop itself.
void BM_EmptyFrame(benchmark::State& state) {
    eng::World w;
    for (auto _ : state) w.Frame(1.f / 60.f);
}
BENCHMARK(BM_EmptyFrame);

}  // namespace
