// scene_shot: pictures of the real level scene from cameras placed by hand, to look at a level's
// props where they stand (the play camera follows the player and rarely frames them). The bot
// plays the level as in a bot run (seed 2 unless --seed), so at a later time the trap it set is
// shown; at each shot's time the world is drawn by the game's renderer (3D only, no UI) from the
// shot's eye looking at its target.
//
//   scene_shot LEVEL [--seed N] [--size WxH] --shot SECONDS EX,EY,EZ TX,TY,TZ OUT.png [--shot ...]
//
// Needs a GL context: run under X (Xvfb) or with SDL's offscreen driver and Mesa. The scenes come
// from $PH_ASSETS/scenes (default: the source tree's assets).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/bot.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/render/camera.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/hidden_renderer.h"
#include "engine/render/image_io.h"
#include "engine/store/memory_store.h"
#include "game/game.h"
#include "game/save/preferences.h"

namespace {

struct Shot {
    double time = 0.0;
    eng::Vec3 eye{0.f}, target{0.f};
    std::string out;
};

bool ParseVec(const char* s, eng::Vec3& v) {
    char tail = 0;
    return std::sscanf(s, "%f,%f,%f%c", &v.x, &v.y, &v.z, &tail) == 3;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: scene_shot LEVEL [--seed N] [--size WxH] --shot SECONDS EX,EY,EZ TX,TY,TZ OUT.png "
                 "[--shot ...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const int level = std::atoi(argv[1]);
    if (level < 1 || level > 10) return Usage();
    int seed = 2, w = 1280, h = 720;
    std::vector<Shot> shots;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seed" && i + 1 < argc) {
            seed = std::atoi(argv[++i]);
        } else if (a == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w < 16 || h < 16 || w > 4096 || h > 4096)
                return Usage();
        } else if (a == "--shot" && i + 4 < argc) {
            Shot s;
            char* end = nullptr;
            s.time = std::strtod(argv[i + 1], &end);
            if (*end || s.time < 0.0 || !ParseVec(argv[i + 2], s.eye) || !ParseVec(argv[i + 3], s.target))
                return Usage();
            s.out = argv[i + 4];
            shots.push_back(s);
            i += 4;
        } else {
            return Usage();
        }
    }
    if (shots.empty()) return Usage();
    std::stable_sort(shots.begin(), shots.end(),
                     [](const Shot& a, const Shot& b) { return a.time < b.time; });

    setenv("PH_ASSETS", PH_ASSETS_DIR, 0);
    const std::string assets = std::getenv("PH_ASSETS");
    eng::log::Init("");
    std::string err;
    eng::HiddenRenderer gl = eng::OpenHiddenRenderer(w, h, err);
    if (!gl) {
        std::fprintf(stderr, "scene_shot: %s\n", err.c_str());
        return 1;
    }
    eng::GlRenderer* renderer = gl.renderer.get();
    eng::MemoryStore store;
    game::Preferences::SetStore(&store);
    game::Preferences::Instance().SetLevel(level);
    game::Preferences::Instance().SetLevelUnlock(10);
    int failed = 0;
    {
        // The game's world as a headless bot run has it, without sound, downloads and the platform.
        eng::HostConfig config;
        config.renderScene = config.physics = config.tweens = config.navigation = true;
        config.input = config.ui = config.ads = true;
        config.adSettings.autoClose = true;
        config.seed = static_cast<uint32_t>(seed);
        config.scenes = assets + "/scenes";
        eng::Host host(config);
        eng::World& world = host.world();
        app::Bot bot(world);
        world.AddSystem(bot, eng::SystemOrder::Driver);
        if (!world.scenes().LoadScene(game::kLevelScene)) {
            std::fprintf(stderr, "scene_shot: %s\n", world.scenes().lastError().c_str());
            failed = 1;
        } else {
            constexpr float kDt = 1.f / 60.f;
            world.Frame(kDt);
            // The shot camera draws into its own picture, after (and over nothing of) the game's.
            world.BeginBuild();
            eng::GameObject& camObj = world.CreateObject("ShotCamera");
            auto& cam = camObj.AddComponent<eng::Camera>();
            cam.fieldOfView = 60.f;
            cam.depth = 100.f;
            cam.SetTargetTexture(eng::RenderTarget::Make(w, h));
            world.EndBuild();
            for (const Shot& s : shots) {
                while (world.time().time < s.time) world.Frame(kDt);
                camObj.transform().SetPosition(s.eye);
                camObj.transform().LookAt(s.target);
                renderer->Render(world, w, h);
                const std::vector<uint8_t> px = renderer->ReadTarget(*cam.targetTexture());
                if (!eng::WritePng(s.out, w, h, px, err)) {
                    std::fprintf(stderr, "scene_shot: %s\n", err.c_str());
                    ++failed;
                } else {
                    std::printf("scene_shot: level %d at %.2f s: %s\n", level, world.time().time,
                                s.out.c_str());
                }
            }
        }
        world.RemoveSystem(bot);
    }
    game::Preferences::SetStore(nullptr);
    return failed ? 1 : 0;
}
