// Draws a model into a PNG with the game's own renderer (offscreen, Mesa's software GL): for a
// look at a model while authoring it, and for the inventory pictures.
//
//   model_shot MODEL OUT.png [--size WxH] [--clip NAME] [--time SECONDS] [--yaw DEGREES]
//              [--pitch DEGREES] [--fit full|face|upper] [--transparent] [--fov DEGREES]
//
// MODEL is an asset path ("models/player.glb", read from $PH_ASSETS or ./assets) or a file.
// The camera looks at the model's front (it faces +Z) turned by --yaw, framing the whole model
// (full), its head (face, people only) or its upper body (upper). --transparent writes alpha:
// the model is drawn over black and over white, and the difference gives each pixel's coverage.
#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/hidden_renderer.h"
#include "engine/render/image_io.h"
#include "engine/render/light.h"
#include "engine/render/model_animation.h"
#include "engine/render/model_renderer.h"
#include "engine/render/render_scene.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: model_shot MODEL OUT.png [--size WxH] [--clip NAME] [--time S] [--yaw DEG]\n"
                 "                  [--pitch DEG] [--fit full|face|upper] [--transparent] [--fov DEG]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    std::string modelPath = argv[1], out = argv[2], clip, fit = "full";
    int w = 512, h = 512;
    float time = 0.f, yaw = 0.f, pitch = 12.f, fov = 30.f;
    bool transparent = false;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--size") {
            if (std::sscanf(next(), "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0 || w > 4096 || h > 4096)
                return Usage();
        } else if (a == "--clip") {
            clip = next();
        } else if (a == "--time") {
            time = std::strtof(next(), nullptr);
        } else if (a == "--yaw") {
            yaw = std::strtof(next(), nullptr);
        } else if (a == "--pitch") {
            pitch = std::strtof(next(), nullptr);
        } else if (a == "--fov") {
            fov = std::strtof(next(), nullptr);
        } else if (a == "--fit") {
            fit = next();
        } else if (a == "--transparent") {
            transparent = true;
        } else {
            return Usage();
        }
    }
    if (!std::getenv("PH_ASSETS")) setenv("PH_ASSETS", "assets", 0);
    // a file named by its own path is read from there
    if (std::error_code ec; std::filesystem::is_regular_file(modelPath, ec))
        modelPath = std::filesystem::absolute(modelPath).string();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string err;
    eng::HiddenRenderer gl = eng::OpenHiddenRenderer(64, 64, err);
    if (!gl) {
        std::fprintf(stderr, "model_shot: %s%s\n", gl.window ? "" : "no GL context: ", err.c_str());
        return 1;
    }
    eng::GlRenderer* renderer = gl.renderer.get();
    auto model = eng::LoadModel(modelPath, err);
    if (!model) {
        std::fprintf(stderr, "model_shot: %s\n", err.c_str());
        return 1;
    }

    eng::RenderScene rs;
    eng::World world;
    world.services().Set<eng::RenderScene>(&rs);
    world.BeginBuild();
    eng::GameObject& sun = world.CreateObject("Sun");
    sun.transform().SetRotation(eng::EulerDegrees({45.f, 150.f, 0.f}));
    auto& light = sun.AddComponent<eng::Light>();
    light.blobShadows = false;
    light.fogStart = light.fogEnd = 0.f;
    eng::GameObject& obj = world.CreateObject("Model");
    obj.transform().SetRotation(eng::EulerDegrees({0.f, yaw, 0.f}));
    auto& mr = obj.AddComponent<eng::ModelRenderer>();
    mr.model.path = modelPath;
    mr.model.model = model;
    eng::ModelAnimation* anim = nullptr;
    if (!clip.empty()) {
        anim = &obj.AddComponent<eng::ModelAnimation>();
        anim->blend = 0.f;
    }
    eng::GameObject& camObj = world.CreateObject("Camera");
    auto& cam = camObj.AddComponent<eng::Camera>();
    cam.fieldOfView = fov;
    cam.SetTargetTexture(eng::RenderTarget::Make(w, h));
    world.EndBuild();
    if (anim) {
        if (!model->FindClip(clip)) {
            std::fprintf(stderr, "model_shot: %s has no clip '%s'\n", modelPath.c_str(), clip.c_str());
            return 1;
        }
        anim->ForceClip(clip, false);
        const int steps = static_cast<int>(std::lround(time * 60.f));
        world.StepFrames(1, 0.f);
        for (int i = 0; i < steps; ++i) world.StepFrames(1, 1.f / 60.f);
    } else {
        world.StepFrames(1, 0.f);
    }

    // frame the chosen part of the rest bounds
    eng::Vec3 lo = model->boundsMin, hi = model->boundsMax;
    const float height = hi.y - lo.y;
    if (fit == "face") {
        lo.y = hi.y - height * 0.2f;
    } else if (fit == "upper") {
        lo.y = hi.y - height * 0.55f;
    } else if (fit != "full") {
        return Usage();
    }
    const eng::Vec3 centre = (lo + hi) * 0.5f;
    const float radius = glm::length(hi - lo) * 0.5f;
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    const float half = glm::radians(fov) * 0.5f;
    const float dist = radius / std::sin(std::min(half, std::atan(std::tan(half) * aspect))) * 1.02f;
    const float p = glm::radians(pitch);
    camObj.transform().SetPosition(centre + eng::Vec3(0.f, std::sin(p), std::cos(p)) * dist);
    camObj.transform().LookAt(centre);

    auto shoot = [&](const eng::Vec4& bg) {
        cam.clearColor = bg;
        renderer->Render(world, 64, 64);
        return renderer->ReadTarget(*cam.targetTexture());
    };
    std::vector<uint8_t> px = shoot({0.86f, 0.88f, 0.92f, 1.f});
    if (transparent) {
        const auto black = shoot({0.f, 0.f, 0.f, 1.f});
        const auto white = shoot({1.f, 1.f, 1.f, 1.f});
        for (size_t i = 0; i < px.size(); i += 4) {
            int diff = 0;
            for (int c = 0; c < 3; ++c) diff = std::max(diff, white[i + c] - black[i + c]);
            const int a = 255 - diff;
            px[i + 3] = static_cast<uint8_t>(a);
            for (int c = 0; c < 3; ++c)
                px[i + c] = a > 0 ? static_cast<uint8_t>(std::min(255, black[i + c] * 255 / a)) : 0;
        }
    }
    if (!eng::WritePng(out, w, h, px, err)) {
        std::fprintf(stderr, "model_shot: %s\n", err.c_str());
        return 1;
    }
    std::printf("model_shot: wrote %s (%dx%d, %d triangles)\n", out.c_str(), w, h, model->triangles);
    return 0;
}
