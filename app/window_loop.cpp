#include "app/window_loop.h"

#include "app/focus_pause.h"
#include "app/frame_log.h"
#include "app/ui_textures.h"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/deferred_audio_device.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/render/camera.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/image_io.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/resolution_scaler.h"
#include "engine/render/window.h"
#include "engine/ui/imgui/ui_imgui.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/settings_panel.h"
#include "game/save/preferences.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// Taken while the program's statics are set up, before main: the start of the process as near as
// the program can see it (only loading the executable and its libraries comes before).
const Clock::time_point kProcessStart = Clock::now();

// F12's file: a dated name in the user's pictures folder (created when missing), else the
// working folder.
std::string ScreenshotName(const eng::Paths* paths) {
    char buf[64];
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    std::strftime(buf, sizeof buf, "prankhouse-%Y%m%d-%H%M%S.png", &tm);
    if (!paths || paths->pictures.empty()) return buf;
    std::error_code ec;
    std::filesystem::create_directories(paths->pictures, ec);
    if (ec) {
        eng::log::Warn("screenshot: pictures folder {} not usable ({}); writing to the working folder",
                       paths->pictures, ec.message());
        return buf;
    }
    return (std::filesystem::path(paths->pictures) / buf).string();
}

bool SaveScreenshot(eng::Renderer& r, int w, int h, const std::string& path) {
    std::string err;
    if (!eng::WritePng(path, w, h, r.ReadScreen(w, h), err)) {
        eng::log::Error("screenshot: {}", err);
        return false;
    }
    eng::log::Info("screenshot written to {}", path);
    return true;
}

// Frame-time statistics over the last few seconds, for the overlay.
struct FrameTimes {
    std::deque<float> ms;
    void Add(float v) {
        ms.push_back(v);
        if (ms.size() > 240) ms.pop_front();
    }
    float Percentile(float p) const {
        if (ms.empty()) return 0.f;
        std::vector<float> s(ms.begin(), ms.end());
        std::sort(s.begin(), s.end());
        return s[std::min(s.size() - 1, static_cast<size_t>(p * static_cast<float>(s.size() - 1) + 0.5f))];
    }
};

void DrawOverlay(eng::World& world, const eng::RenderStats& st, const FrameTimes& ft, bool vsync,
                 float resolutionScale) {
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.6f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs;
    if (ImGui::Begin("Developer", nullptr, flags)) {
        const float med = ft.Percentile(0.5f), p99 = ft.Percentile(0.99f);
        ImGui::Text("frame  %.2f ms median, %.2f ms p99 (%.0f fps)", med, p99,
                    med > 0.f ? 1000.f / med : 0.f);
        ImGui::Text("objects %zu   scene \"%s\"", world.objectCount(),
                    world.scenes().activeSceneName().c_str());
        ImGui::Text("draws %d   triangles %d   static batches %d", st.drawCalls, st.triangles,
                    st.staticBatches);
        ImGui::Text("cameras %d   particles %d   rooms seen %d", st.cameras, st.particles, st.roomsSeen);
        ImGui::Text("time %.1f s   scale %.2f   vsync %s   3D at %.0f%%", world.time().time,
                    world.time().timeScale, vsync ? "on" : "off", resolutionScale * 100.f);
    }
    ImGui::End();
}

}  // namespace

RenderScaleMode ChooseRenderScale(const Options& opts, float stored, bool fixedStep) {
    const float wanted = opts.renderScaleGiven ? opts.renderScale : stored;
    if (wanted > 0.f) return {false, wanted};
    return {!fixedStep, 1.f};
}

namespace {

// The UI font atlas on the GPU as one channel read as (1, 1, 1, coverage): what the ImGui backend's
// RGBA copy (white, the glyphs' coverage in alpha) samples to, in a quarter of the memory. Its CPU
// copies (about 5 MB) are freed here, before the first scene is built: kept until the first frame
// they set the run's peak of resident memory. Returns the texture (the backend does not own it).
GLuint UploadFontAtlas(ImGuiIO& io) {
    // the backend's shaders and buffers; its RGBA atlas goes again at once
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsAlpha8(&px, &w, &h);
    GLint lastTexture = 0, lastAlign = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &lastAlign);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, px);
    glPixelStorei(GL_UNPACK_ALIGNMENT, lastAlign);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lastTexture));
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex)));
    io.Fonts->ClearTexData();
    return tex;
}

}  // namespace

bool RunWindow(const Options& opts, eng::Host& host, int& exitCode, const WindowRun& run) {
    const auto t0 = Clock::now();
    eng::World& world = host.world();
    FrameLog* const frameLog = run.frameLog;
    eng::DeferredAudioDevice* const sound =
        host.audio() ? dynamic_cast<eng::DeferredAudioDevice*>(&host.audio()->device()) : nullptr;
    // A replay's frames bring their own deltas and screen sizes.
    const bool replayed = static_cast<bool>(run.nextDelta);
    // The UI fonts are baked on a worker while SDL opens the window and the GL context: the atlas
    // is plain CPU work that touches nothing else (it was the largest part of the start-up).
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    eng::ui::UiFonts fonts;
    {
        // DejaVu Sans from the system (Debian's fonts-dejavu-core, a dependency of the game), else
        // a copy in the assets' fonts/ folder (for a build carried to a system without it).
        const std::string own = eng::AssetPath("fonts");
        const std::string system = eng::ui::UiFonts::kSystemDir;
        std::error_code ec;
        const bool haveSystem = std::filesystem::exists(std::filesystem::path(system) / "DejaVuSans.ttf", ec);
        fonts.Load(io.Fonts, haveSystem ? system : own);
        io.FontDefault = fonts.Pick(16.f, false);
    }
    auto textures = std::make_unique<UiTextureCache>();
    std::thread fontBaker([&io] {
        unsigned char* px = nullptr;
        int aw = 0, ah = 0;
        io.Fonts->GetTexDataAsRGBA32(&px, &aw, &ah);
    });
    auto fail = [&](const char* what, const std::string& why) {
        eng::log::Warn("{}: {}", what, why);
        fontBaker.join();
        textures.reset();
        ImGui::DestroyContext();
        if (sound) sound->Finish();
        SDL_Quit();
        return false;
    };
    // The game reads keys, never typed text, so X's input method need not parse the locale's table
    // of compose sequences as SDL opens it (about 6,000 lines for UTF-8 locales, 10-15 ms of the
    // start). A table the player chose (XCOMPOSEFILE) is left alone, and ours is gone again before
    // anything the game starts (a browser) could inherit it.
    const bool emptyCompose = !std::getenv("XCOMPOSEFILE") && setenv("XCOMPOSEFILE", "/dev/null", 0) == 0;
    const int videoInit = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (emptyCompose) unsetenv("XCOMPOSEFILE");
    if (videoInit != 0) return fail("no window", SDL_GetError());
    // The sound device opens on a worker meanwhile (probing for a sound server is slow).
    if (sound) sound->Open();
    eng::WindowOptions wo;
    wo.width = opts.width;
    wo.height = opts.height;
    // The settings' full-screen switch (store key "fullscreen") unless the command line chose.
    const eng::KeyValueStore* store = game::Preferences::Store();
    auto storedFullscreen = [store] {
        return store && store->GetInt(game::SettingsPanel::kFullscreenKey, 0) != 0;
    };
    bool fullscreenSetting = storedFullscreen();
    wo.fullscreen = opts.fullscreen || (!opts.windowed && fullscreenSetting);
    std::string err;
    auto window = eng::Window::Open(wo, err);
    if (!window) return fail("no window", err);
    const auto tWindow = Clock::now();
    auto renderer = eng::GlRenderer::Create(err);
    if (!renderer) {
        window.reset();
        return fail("no renderer", err);
    }
    const auto tRenderer = Clock::now();
    ImGui::StyleColorsDark();
    fontBaker.join();
    ImGui_ImplSDL2_InitForOpenGL(window->sdl(), window->glContext());
    ImGui_ImplOpenGL3_Init("#version 330 core");
    const GLuint fontTexture = UploadFontAtlas(io);

    // The window's devices feed the world's action layer, when the world has one.
    std::unique_ptr<eng::input::SdlInput> sdlInput;
    eng::input::Input* input = host.input();
    if (input) {
        sdlInput = std::make_unique<eng::input::SdlInput>(*input);
        input->AddBackend(*sdlInput);
    }
    eng::ui::UiSystem* ui = host.ui();

    const bool fixedStep = opts.frames > 0;
    const double capSeconds = 1.0 / 60.0;
    const auto tUi = Clock::now();
    if (run.beforeFirstFrame) run.beforeFirstFrame();
    const auto tScene = Clock::now();
    bool running = true, focused = true, minimized = false, overlay = false, firstFrame = true;
    FocusPause focusPause;
    std::string pendingShot;
    FrameTimes times;
    // The 3D scale: --render-scale, else the stored setting, which the loop follows while it runs.
    eng::ResolutionScaler scaler;
    float storedScale = game::SettingsPanel::RenderScale();
    RenderScaleMode scaleMode = ChooseRenderScale(opts, storedScale, fixedStep);
    renderer->SetResolutionScale(scaleMode.fixed);
    int frame = 0;
    auto last = Clock::now();
    exitCode = 0;

    while (running) {
        const auto frameStart = Clock::now();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            ImGui_ImplSDL2_ProcessEvent(&e);
            if (sdlInput) sdlInput->HandleEvent(e);
            switch (e.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                        focused = false;
                    else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                        focused = true;
                    else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                        minimized = true;
                    else if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                             e.window.event == SDL_WINDOWEVENT_SHOWN)
                        minimized = false;
                    break;
                case SDL_KEYDOWN:
                    if (e.key.repeat) break;
                    if (e.key.keysym.sym == SDLK_F3)
                        overlay = !overlay;
                    else if (e.key.keysym.sym == SDLK_F12)
                        pendingShot = ScreenshotName(world.services().Get<eng::Paths>());
                    break;
                default:
                    break;
            }
        }
        if (!running) break;

        const bool away = (!focused || minimized) && !fixedStep;
        const bool wasPaused = focusPause.paused();
        if (focusPause.Update(away, world)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }

        if (wasPaused) last = Clock::now();  // the time away is not game time
        const auto now = Clock::now();
        const float real = std::chrono::duration<float>(now - last).count();
        last = now;
        const int w = window->width(), h = window->height();
        const eng::Vec2 screen{static_cast<float>(w), static_cast<float>(h)};
        if (sdlInput) sdlInput->SetScreenSize(screen);
        // A replay's UI keeps the recorded screen size (its frames set it).
        if (ui && !replayed) ui->SetScreenSize(screen);
        float delta = fixedStep ? 1.f / 60.f : real;
        if (replayed && !run.nextDelta(delta)) break;  // the recording's end
        const auto worldStart = Clock::now();
        world.Frame(delta);
        // A change of the setting while the game runs switches the window at once.
        if (const bool want = storedFullscreen(); want != fullscreenSetting) {
            fullscreenSetting = want;
            if (SDL_SetWindowFullscreen(window->sdl(), want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
                eng::log::Warn("full screen {}: {}", want ? "on" : "off", SDL_GetError());
        }
        if (const float want = game::SettingsPanel::RenderScale();
            !opts.renderScaleGiven && want != storedScale) {
            storedScale = want;
            scaleMode = ChooseRenderScale(opts, storedScale, fixedStep);
            // Auto starts again from full resolution and its own measurements.
            scaler = eng::ResolutionScaler();
            renderer->SetResolutionScale(scaleMode.fixed);
            if (scaleMode.autoScale)
                eng::log::Info("resolution scale: auto (the settings)");
            else
                eng::log::Info("resolution scale: {:.0f} % (the settings)", scaleMode.fixed * 100.f);
        }
        // The screen the UI lays out for: the window's, or a replay's recorded one.
        const eng::Vec2 uiScreen = ui && replayed ? ui->screenSize() : screen;
        // World-space labels face the camera that drew this frame.
        if (ui) {
            if (eng::Camera* cam = eng::Camera::Main(world))
                ui->SetCamera(cam->ViewMatrix(),
                              cam->ProjectionMatrix(uiScreen.y > 0.f ? uiScreen.x / uiScreen.y : 1.f));
        }

        const auto renderStart = Clock::now();
        // The scene's rasterizing runs on the GL driver's threads while the UI is built here.
        renderer->DrawScene(world, w, h);
        if (firstFrame) glFinish();
        const auto renderEnd = Clock::now();

        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        if (replayed && uiScreen.x > 0.f && uiScreen.y > 0.f) {
            // ImGui's display is the UI's screen, drawn into the window's pixels.
            io.DisplaySize = ImVec2(uiScreen.x, uiScreen.y);
            io.DisplayFramebufferScale =
                ImVec2(static_cast<float>(w) / uiScreen.x, static_cast<float>(h) / uiScreen.y);
        }
        ImGui::NewFrame();
        // The game's UI goes on the background list, under ImGui's own windows (the overlay).
        if (ui) {
            // A full-screen dimming rect of the UI is laid over the scene by the renderer (over its
            // smaller picture at a scale under 1) instead of blended over every screen pixel.
            eng::ui::DrawList list = ui->BuildDrawList();
            const float veil = eng::ui::LiftSceneVeils(list, {io.DisplaySize.x, io.DisplaySize.y});
            renderer->SetSceneVeil(veil);
            eng::ui::DrawUi(list, ImGui::GetBackgroundDrawList(), fonts, textures->Lookups(world));
        }
        // The virtual joystick over the game's UI while a finger holds it.
        if (sdlInput && !replayed)
            eng::ui::DrawTouchControls(ImGui::GetBackgroundDrawList(), sdlInput->touch());
        if (overlay)
            DrawOverlay(world, renderer->stats(), times, window->vsync(), renderer->resolutionScale());
        ImGui::Render();
        renderer->FinishScene(world, w, h);
        glViewport(0, 0, w, h);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        renderer->DrawOverlayFades(world, w, h);

        ++frame;
        if (!pendingShot.empty()) {
            SaveScreenshot(*renderer, w, h, pendingShot);
            pendingShot.clear();
        }
        const bool done = (opts.frames > 0 && frame >= opts.frames) || (run.finished && run.finished());
        if (done && !opts.screenshot.empty() && !SaveScreenshot(*renderer, w, h, opts.screenshot))
            exitCode = 1;
        const auto swapStart = Clock::now();
        window->Swap();
        const auto swapEnd = Clock::now();
        if (frameLog) {
            FrameLog::Frame f;
            f.ms = Millis(frameStart, swapEnd);
            f.worldMs = Millis(worldStart, renderStart);
            f.drawMs = Millis(renderStart, swapStart);
            f.swapMs = Millis(swapStart, swapEnd);
            f.scale = renderer->resolutionScale();
            f.scene = &world.scenes().activeSceneName();
            frameLog->Write(f);
        }
        if (firstFrame) {
            auto ms = [](Clock::time_point a, Clock::time_point b) {
                return std::chrono::duration<double, std::milli>(b - a).count();
            };
            eng::log::Info(
                "first frame drawn {:.0f} ms after the start, {:.0f} ms after the window was asked for "
                "(window "
                "{:.0f}, renderer {:.0f}, ui set-up {:.0f}, first scene built {:.0f}, world frame {:.0f}, "
                "scene drawn {:.0f}, UI and swap {:.0f})",
                ms(kProcessStart, Clock::now()), ms(t0, Clock::now()), ms(t0, tWindow),
                ms(tWindow, tRenderer), ms(tRenderer, tUi), ms(tUi, tScene), ms(frameStart, renderStart),
                ms(renderStart, renderEnd), ms(renderEnd, Clock::now()));
            firstFrame = false;
        }
        times.Add(std::chrono::duration<float, std::milli>(Clock::now() - renderStart).count() +
                  std::chrono::duration<float, std::milli>(renderStart - frameStart).count());
        if (scaleMode.autoScale) renderer->SetResolutionScale(scaler.Add(Millis(frameStart, swapEnd)));
        if (done || world.quitRequested()) break;
        if (!fixedStep) {
            // A replay keeps its recorded pace: the next frame comes after this one's delta.
            const auto next = frameStart + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(replayed ? delta : capSeconds));
            if (Clock::now() < next) std::this_thread::sleep_until(next);
        }
    }
    if (opts.frames == 0 && !opts.screenshot.empty()) {
        // no frame count: the last frame drawn is the one in the back buffer no more; draw once more
        renderer->Render(world, window->width(), window->height());
        if (!SaveScreenshot(*renderer, window->width(), window->height(), opts.screenshot)) exitCode = 1;
    }

    if (input && sdlInput) input->RemoveBackend(*sdlInput);
    sdlInput.reset();
    textures.reset();
    glDeleteTextures(1, &fontTexture);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    // Objects drop their GPU handles with the context; the world's scene stays as it is.
    renderer.reset();
    window.reset();
    if (sound) sound->Finish();
    SDL_Quit();
    return true;
}

}  // namespace app
