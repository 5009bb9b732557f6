// The engine's own share of a cold start under Mesa's software renderer (llvmpipe): window, GL
// context, renderer and a first (empty) frame presented. The game's whole cold start, with its
// scene, is what `prankhouse` logs as "first frame drawn N ms after the window was asked for";
// the level scenes' frame times are in level_render_bench.cpp.
//
// Runs on SDL's offscreen driver with LIBGL_ALWAYS_SOFTWARE=1. llvmpipe uses LP_NUM_THREADS
// threads; unless set, this sets 2 (the smallest machine the game must run on).
// Counter: cold_start_ms (median).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/hidden_renderer.h"
#include "engine/render/render_scene.h"

namespace {

using Clock = std::chrono::steady_clock;

void SoftwareGl() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("LP_NUM_THREADS", "2", 0);
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

void BM_ColdStartToFirstFrame(benchmark::State& state) {
    SoftwareGl();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::string err;
        eng::HiddenRenderer gl = eng::OpenHiddenRenderer(1280, 720, err);
        if (!gl.window) {
            state.SkipWithError(err.c_str());
            return;
        }
        eng::GlRenderer* renderer = gl.renderer.get();
        eng::RenderScene rs;
        eng::World world;
        world.services().Set<eng::RenderScene>(&rs);
        world.Frame(1.f / 60.f);
        renderer->Render(world, 1280, 720);
        gl.window->Swap();
        glFinish();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    state.counters["cold_start_ms"] = Percentile(ms, 0.5);
}
BENCHMARK(BM_ColdStartToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
