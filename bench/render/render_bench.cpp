// Frame time of the sample house at 1280x720 (and 640x360, to tell fill from fixed costs) under Mesa's
// software renderer (llvmpipe), as the window would draw it, and the cold start to the first drawn frame.
//
// Runs on SDL's offscreen driver with LIBGL_ALWAYS_SOFTWARE=1. llvmpipe uses LP_NUM_THREADS
// threads; unless set, this sets 2 (the smallest machine the game must run on).
// Reported counters: median_ms and p99_ms per frame (world frame + render + glFinish), draws,
// triangles; cold_start_ms for window + GL context + renderer + scene + first frame.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/render_scene.h"
#include "engine/render/sample_house.h"
#include "engine/render/window.h"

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

void BM_HouseFrame(benchmark::State& state) {
    SoftwareGl();
    const int W = static_cast<int>(state.range(0)), H = static_cast<int>(state.range(1));
    std::string err;
    eng::WindowOptions wo;
    wo.width = W;
    wo.height = H;
    wo.hidden = true;
    wo.vsync = false;
    auto window = eng::Window::Open(wo, err);
    if (!window) {
        state.SkipWithError(err.c_str());
        return;
    }
    auto renderer = eng::GlRenderer::Create(err);
    if (!renderer) {
        state.SkipWithError(err.c_str());
        return;
    }
    eng::RenderScene rs;
    eng::World world;
    world.services().Set<eng::RenderScene>(&rs);
    world.BeginBuild();
    eng::BuildSampleHouse(world);
    world.EndBuild();
    for (int i = 0; i < 10; ++i) {  // warm: batches built, shaders compiled for real
        world.Frame(1.f / 60.f);
        renderer->Render(world, W, H);
        glFinish();
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        world.Frame(1.f / 60.f);
        renderer->Render(world, W, H);
        glFinish();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    state.counters["draws"] = renderer->stats().drawCalls;
    state.counters["triangles"] = renderer->stats().triangles;
    state.counters["objects"] = static_cast<double>(world.objectCount());
}
BENCHMARK(BM_HouseFrame)->Args({1280, 720})->Args({640, 360})->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_ColdStartToFirstFrame(benchmark::State& state) {
    SoftwareGl();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::string err;
        eng::WindowOptions wo;
        wo.hidden = true;
        wo.vsync = false;
        auto window = eng::Window::Open(wo, err);
        if (!window) {
            state.SkipWithError(err.c_str());
            return;
        }
        auto renderer = eng::GlRenderer::Create(err);
        eng::RenderScene rs;
        eng::World world;
        world.services().Set<eng::RenderScene>(&rs);
        world.BeginBuild();
        eng::BuildSampleHouse(world);
        world.EndBuild();
        world.Frame(1.f / 60.f);
        renderer->Render(world, 1280, 720);
        window->Swap();
        glFinish();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    state.counters["cold_start_ms"] = Percentile(ms, 0.5);
}
BENCHMARK(BM_ColdStartToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
