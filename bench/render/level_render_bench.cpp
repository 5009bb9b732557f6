// Frame time of the real level scene (assets/scenes/Level.json) at 1280x720 under llvmpipe, one
// case per level: the bot plays the level as in the golden screenshots, and from 8 s on (the
// cutscene skipped, play begun) every frame is timed: world frame + 3D render + glFinish, as the
// window draws it before the UI. 600 frames are 10 s of play with the view walking through the house.
//
// Runs on SDL's offscreen driver with LIBGL_ALWAYS_SOFTWARE=1 and LP_NUM_THREADS=2 unless set;
// the scenes come from $PH_ASSETS/scenes (default: the source tree's assets), so two builds can be
// compared on the same scenes, or one build on two versions of the assets.
// The second argument, the 3D resolution scale in percent, draws the scene smaller and stretches
// it over the window as the game does at that scale (--benchmark_filter='level:1/scale:50').
// Counters: median_ms, p99_ms, draws, triangles, particles of the last frame; triangles_mean over
// the timed frames; cpu_ms, the processor time of the whole process (llvmpipe's threads included)
// per timed frame, which holds on a loaded machine where wall-clock time includes waiting for one.
// shaded_per_px: the fragments that passed the depth test (and were shaded) per screen pixel, a
// frame's mean; raster_per_px: the fragment shader's invocations per pixel (llvmpipe counts every
// 4x4 block it rasterizes, hidden or not), where the driver reports pipeline statistics. Both
// count only the 3D, as the timed frame does.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/bot.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/hidden_renderer.h"
#include "engine/store/memory_store.h"
#include "game/game.h"
#include "game/save/preferences.h"

namespace {

using Clock = std::chrono::steady_clock;

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

void BM_LevelSceneFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("LP_NUM_THREADS", "2", 0);
    setenv("PH_ASSETS", PH_ASSETS_DIR, 0);  // PH_ASSETS in the environment: another assets folder
    const std::string assets = std::getenv("PH_ASSETS");
    const auto cache = std::filesystem::temp_directory_path() / "prankhouse-bench-cache";
    setenv("XDG_CACHE_HOME", cache.c_str(), 0);
    eng::log::Init("");
    const int level = static_cast<int>(state.range(0));
    constexpr int W = 1280, H = 720;
    std::string err;
    eng::HiddenRenderer gl = eng::OpenHiddenRenderer(W, H, err);
    if (!gl) {
        state.SkipWithError(err.c_str());
        return;
    }
    eng::GlRenderer* renderer = gl.renderer.get();
    renderer->SetResolutionScale(static_cast<float>(state.range(1)) / 100.f);
    eng::MemoryStore store;
    game::Preferences::SetStore(&store);
    game::Preferences::Instance().SetLevel(level);
    game::Preferences::Instance().SetLevelUnlock(10);
    {
        // The game's world as a headless run has it, without sound, downloads and the platform.
        eng::HostConfig config;
        config.renderScene = config.physics = config.tweens = config.navigation = true;
        config.input = config.ui = config.ads = true;
        config.adSettings.autoClose = true;
        config.seed = 2;
        config.scenes = assets + "/scenes";
        eng::Host host(config);
        eng::World& world = host.world();
        app::Bot bot(world);
        world.AddSystem(bot, eng::SystemOrder::Driver);
        if (!world.scenes().LoadScene(game::kLevelScene)) {
            state.SkipWithError(world.scenes().lastError().c_str());
        } else {
            constexpr float kDt = 1.f / 60.f;
            for (int i = 0; i < 10; ++i) {  // warm: batches built, shaders compiled for real
                world.Frame(kDt);
                renderer->Render(world, W, H);
                glFinish();
            }
            while (world.time().time < 8.0) world.Frame(kDt);
            // fragments shaded and rasterized, counted by queries around the render
            const bool invocations = epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
            GLuint queries[2] = {0, 0};
            glGenQueries(2, queries);
            double shaded = 0.0, rasterized = 0.0;
            std::vector<double> ms;
            double triangles = 0.0;
            const double cpu0 = ProcessCpuMs();
            for (auto _ : state) {
                const auto t0 = Clock::now();
                world.Frame(kDt);
                glBeginQuery(GL_SAMPLES_PASSED, queries[0]);
                if (invocations) glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, queries[1]);
                renderer->Render(world, W, H);
                glEndQuery(GL_SAMPLES_PASSED);
                if (invocations) glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
                glFinish();
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                triangles += renderer->stats().triangles;
                GLuint64 n = 0;
                glGetQueryObjectui64v(queries[0], GL_QUERY_RESULT, &n);
                shaded += static_cast<double>(n);
                if (invocations) {
                    glGetQueryObjectui64v(queries[1], GL_QUERY_RESULT, &n);
                    rasterized += static_cast<double>(n);
                }
            }
            glDeleteQueries(2, queries);
            const double cpu = ProcessCpuMs() - cpu0;
            state.counters["median_ms"] = Percentile(ms, 0.5);
            state.counters["cpu_ms"] = ms.empty() ? 0.0 : cpu / static_cast<double>(ms.size());
            state.counters["p99_ms"] = Percentile(ms, 0.99);
            state.counters["draws"] = renderer->stats().drawCalls;
            state.counters["triangles"] = renderer->stats().triangles;
            state.counters["particles"] = renderer->stats().particles;
            state.counters["triangles_mean"] = ms.empty() ? 0.0 : triangles / static_cast<double>(ms.size());
            const double pixels =
                static_cast<double>(W) * H * static_cast<double>(std::max<size_t>(ms.size(), 1));
            state.counters["shaded_per_px"] = shaded / pixels;
            if (invocations) state.counters["raster_per_px"] = rasterized / pixels;
        }
        world.RemoveSystem(bot);
    }
    game::Preferences::SetStore(nullptr);
}
// Arguments: the level, and the 3D resolution scale in percent (100: the full 1280x720).
BENCHMARK(BM_LevelSceneFrame)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 10, 1), {100, 50}})
    ->ArgNames({"level", "scale"})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

}  // namespace
