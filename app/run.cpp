#include "app/run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "app/bot.h"
#include "app/frame_log.h"
#include "app/input_script.h"
#include "app/replay.h"
#include "app/verify_levels.h"
#include "app/window_loop.h"
#include "engine/ads/local_ad_network.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/deferred_audio_device.h"
#include "engine/audio/mixer_audio_device.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/net/curl_transport.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene_checker.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/memory_store.h"
#include "engine/store/sqlite_store.h"
#include "game/frontend/key_bindings.h"
#include "game/frontend/settings_panel.h"
#include "game/game.h"
#include "game/level/game_manager.h"
#include "game/level/level_manager.h"
#include "game/save/preferences.h"

namespace app {

bool HaveDisplay() {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    const char* v = std::getenv("SDL_VIDEODRIVER");
    return (d && *d) || (w && *w) || (v && std::string(v) == "offscreen");
}

eng::ads::LocalAdSettings AdSettingsFor(const Options& opts) {
    eng::ads::LocalAdSettings s;
    std::string error;
    if (!opts.ads.empty() && !eng::ads::ParseAdMode(opts.ads, s, error))
        eng::log::Warn("{}; ads fill normally", error);
    return s;
}

namespace {

// The end of a replay: prints the digest and outcome, and whether they are the recorded ones
// (exit 1 when not; 3 for a cut-off recording, which has nothing to compare). A replay stopped
// before its last frame (its window closed) compares nothing (exit 0).
int ReplayVerdict(eng::World& world, ReplayPlayer& player, const std::string& file) {
    if (player.played() < player.frameCount()) {
        std::printf("replay: stopped at frame %llu of %llu (the window was closed): nothing to compare\n",
                    static_cast<unsigned long long>(player.played()),
                    static_cast<unsigned long long>(player.frameCount()));
        return 0;
    }
    const std::string digest = RunDigest(world, game::Preferences::Store());
    const std::string outcome = RunOutcome();
    std::printf("replay: %llu frames, outcome: %s\ndigest: %s\n",
                static_cast<unsigned long long>(player.played()), outcome.c_str(), digest.c_str());
    // A cut-off recording has no end to compare with: it played as far as it vouches for.
    if (player.cut()) {
        std::printf(
            "replay: %s is cut off at frame %llu (the run that made it did not end; its last "
            "checkpoint): played up to there, with no recorded end to compare\n",
            file.c_str(), static_cast<unsigned long long>(player.frameCount()));
        return 3;
    }
    if (digest == player.digest() && outcome == player.outcome()) {
        std::printf("replay: the run ended as recorded\n");
        return 0;
    }
    std::fprintf(
        stderr,
        "prankhouse: replay %s did not end as recorded: outcome %s (recorded %s), digest %s (recorded %s)\n",
        file.c_str(), outcome.c_str(), player.outcome().c_str(), digest.c_str(), player.digest().c_str());
    return 1;
}

// --replay, headless: the recording's frames as fast as they run, then the verdict.
int PlayReplay(eng::World& world, ReplayPlayer& player, const std::string& file) {
    float delta = 0.f;
    while (player.Next(delta)) world.Frame(delta);
    return ReplayVerdict(world, player, file);
}

// Sets up the world (ads, platform, scenes) and runs it: in a window when `windowed` and one can
// be opened, else headless for --frames frames (600 by default). `replay`: plays that recording.
int RunGame(const Options& opts, eng::Paths& paths, bool windowed, ReplayPlayer* replay,
            InputScript* script) {
    // --frame-log FILE: a file that cannot be written stops the run before it starts.
    FrameLog frameLog;
    if (std::string err; !opts.frameLog.empty() && !frameLog.Open(opts.frameLog, err)) {
        std::fprintf(stderr, "prankhouse: %s\n", err.c_str());
        return 2;
    }
    // Every part of the game. Headless runs repeat exactly: without --seed they use one fixed seed
    // (one the bot's demo through levels 1 to 3 is known to win with; the end-to-end test plays
    // the same). Navigation meshes are cached in the XDG cache folder. The local ad network's
    // overlays close themselves headless, where nobody is there to press close.
    constexpr unsigned long long kHeadlessSeed = 2;
    eng::HostConfig config = eng::HostConfig::Game();
    config.paths = &paths;
    config.scenes = paths.Asset("scenes");
    // A replay begins as its recording did (seed, ads); a window run without --seed keeps the
    // world's own default seed.
    constexpr unsigned long long kWindowSeed = 0x5eed;  // eng::Random's own default
    Options adOptions = opts;
    if (replay) adOptions.ads = replay->start().ads;
    config.adSettings = AdSettingsFor(adOptions);
    config.adSettings.autoClose = replay ? replay->start().autoClose : !windowed;
    config.seed = replay      ? replay->start().seed
                  : opts.seed ? *opts.seed
                  : !windowed ? kHeadlessSeed
                              : kWindowSeed;
    // A recorded or replayed run stays offline, as a headless one: a web download's timing and
    // answer could not be played back.
    const bool recorded = !opts.record.empty() || replay;
    // The devices: in a window the SDL sound device (muted if none opens; it opens on a
    // worker once SDL's video is up, DeferredAudioDevice), the web through curl, addresses opened
    // in the desktop's browser. Headless every one is the null device: shipped assets only
    // ("asset://"), so headless runs and the bot stay deterministic and offline.
    eng::HostDevices devices;
    if (windowed) {
        devices.sound = std::make_unique<eng::DeferredAudioDevice>(eng::MakeMixerAudioDeviceOnWorker);
        if (!recorded) devices.http = std::make_unique<eng::net::CurlTransport>();
        // Watching a replay opens no addresses in the browser (the null platform records them).
        if (!replay)
            devices.platform =
                std::make_unique<eng::platform::DesktopPlatform>(eng::platform::PlatformInfo{}, false);
    }
    eng::Host host(config, std::move(devices));
    eng::World& world = host.world();
    eng::scene::FileSceneSource& scenes = *host.scenes();
    // In a window the synthesized sounds are made on a worker at low priority, so neither the
    // start nor the first play of a sound waits for them.
    std::thread clipMaker;
    if (windowed)
        clipMaker = std::thread([] {
            // The tune first, at the usual priority: the first scene plays it, and it is made
            // while the window opens (a scene that finds it half made waits for it).
            eng::ClipLibrary::Get().Find("music");
#ifdef __linux__
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
            eng::ClipLibrary::Get().PrepareAll();
        });
    struct JoinClipMaker {
        std::thread& t;
        ~JoinClipMaker() {
            if (t.joinable()) t.join();
        }
    } joinClipMaker{clipMaker};
    // The player's stored volumes (the settings panel changes them as they are set).
    game::SettingsPanel::ApplyAll(world);
    // The player's keys (a stored set that is not sound is logged and the defaults are used).
    game::keys::ApplyStored(world);
    eng::ads::LocalAdNetwork& ads = *host.ads();
    auto autoClose = [&](bool on) {
        auto s = ads.settings();
        s.autoClose = on;
        ads.SetSettings(s);
    };
    // The scenes the run needs must be there and load: the one it starts in (the level scene with
    // --level, else the first scene) and, for a demo the bot plays (no --frames), the level scene.
    // Without them there is nothing to run: an error naming the file, exit 1, in every mode.
    const int level = replay ? replay->start().level : opts.level;
    const char* start = level > 0 ? game::kLevelScene : game::kFirstScene;
    std::vector<const char*> needed{start};
    if (opts.frames == 0) needed.push_back(game::kLevelScene);
    for (const char* need : needed) {
        if (!scenes.Has(need)) {
            eng::log::Error("cannot start: scene file {}/{}.json is missing or not a file", scenes.dir(),
                            need);
            return 1;
        }
    }
    // --record: the run's start, then every frame's input as the frame latches it (app/replay.h).
    // Headless runs begin from the level when --level is given (the demo loads it before its
    // first frame).
    ReplayRecorder recorder;
    if (!opts.record.empty()) {
        ReplayStart begin;
        begin.build = BuildId();
        begin.content = ContentId(paths.assets);
        begin.seed = *config.seed;
        begin.level = opts.level;
        begin.ads = opts.ads;
        begin.autoClose = config.adSettings.autoClose;
        if (const eng::KeyValueStore* store = game::Preferences::Store()) begin.save = store->Entries();
        if (std::string err; !recorder.Open(opts.record, begin, err)) {
            std::fprintf(stderr, "prankhouse: %s\n", err.c_str());
            return 2;
        }
    }
    // The headless demo of one level loads that level's scene itself (RunBotLevels).
    const bool demoLoadsLevel = !windowed && opts.frames == 0 && !replay && !script;
    // In a window the first scene is prepared on the loader's worker while the window and its GL
    // context open, and built just before the first frame (finishFirstLoad); headless, and for a
    // replay (which starts as the headless one), at once.
    // A start scene that does not load ends the run with exit 1 either way (a window closes at
    // once).
    std::shared_ptr<eng::AsyncOperation> firstLoad;
    bool startFailed = false;
    auto loadFirst = [&](const std::string& name) {
        if (!windowed || replay) {
            if (!world.scenes().LoadScene(name)) {
                eng::log::Error("cannot start: {}", world.scenes().lastError());
                startFailed = true;
            }
            return;
        }
        firstLoad = world.scenes().LoadSceneAsync(name);
        firstLoad->allowSceneActivation = false;
    };
    auto finishFirstLoad = [&] {
        if (!firstLoad) return;
        const auto op = std::move(firstLoad);
        while (!op->failed() && op->progress() < 0.9f)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        // The prepared scene is taken over.
        if (op->failed() || !world.scenes().LoadScene(op->sceneName())) {
            eng::log::Error("cannot start: {}", world.scenes().lastError());
            startFailed = true;
            world.RequestQuit();
        }
    };
    if (level > 0) {
        // --level N: straight into that level (stored as the level being played, as a choice would;
        // Run has checked that there is such a level).
        game::Preferences::Instance().SetLevel(level);
    }
    if (!(level > 0 && demoLoadsLevel)) loadFirst(start);
    if (startFailed) return 1;
    // Set after the first load began: it is built before the first frame in any case, so its
    // worker's timing is nothing a frame sees.
    // A script gives each frame its input and hands it on to the recorder.
    eng::input::Input& input = *host.input();
    if (script && recorder.open()) script->SetNext(&recorder);
    input.SetFrameSource(replay            ? static_cast<eng::input::FrameSource*>(replay)
                         : script          ? static_cast<eng::input::FrameSource*>(script)
                         : recorder.open() ? &recorder
                                           : nullptr);
    world.scenes().SetLoadObserver(replay            ? static_cast<eng::LoadObserver*>(replay)
                                   : recorder.open() ? &recorder
                                                     : nullptr);
    // Printed at the end of every run that is not a window's, and of every recorded one; a
    // recording ends with it.
    struct EndOfRun {
        eng::World& world;
        eng::input::Input& input;
        ReplayRecorder& recorder;
        bool print;
        ~EndOfRun() {
            input.SetFrameSource(nullptr);
            world.scenes().SetLoadObserver(nullptr);
            if (!print) return;
            const std::string digest = RunDigest(world, game::Preferences::Store());
            const std::string outcome = RunOutcome();
            std::printf("outcome: %s\ndigest: %s\n", outcome.c_str(), digest.c_str());
            if (std::string err; recorder.open() && !recorder.Finish(outcome, digest, err))
                std::fprintf(stderr, "prankhouse: %s\n", err.c_str());
        }
    } endOfRun{world, input, recorder, !windowed || recorder.open()};
    if (replay) {
        endOfRun.print = false;
        // In a window: watched at its recorded pace, then the same verdict as headless.
        if (windowed) {
            int rc = 0;
            WindowRun run;
            run.frameLog = frameLog.open() ? &frameLog : nullptr;
            run.nextDelta = [&](float& delta) { return replay->Next(delta); };
            if (RunWindow(opts, host, rc, run)) {
                const int verdict = ReplayVerdict(world, *replay, opts.replay);
                return rc != 0 ? rc : verdict;
            }
            std::printf("No window could be opened; playing the replay headless instead.\n");
        }
        return PlayReplay(world, *replay, opts.replay);
    }
    if (windowed) {
        int rc = 0;
        // --bot in a window: the bot plays whatever level scene is running, watched.
        std::unique_ptr<Bot> watched;
        if (opts.bot) {
            watched = std::make_unique<Bot>(world);
            // Without --level the window opens at the splash: the bot goes through the menus to
            // level 1, and after each win on to the next, up to level 3 (as the headless demo).
            if (opts.level == 0) {
                watched->SetMenuLevel(1);
                watched->SetLastMenuLevel(3);
            }
            world.AddSystem(*watched, eng::SystemOrder::Driver);
        }
        WindowRun run;
        run.frameLog = frameLog.open() ? &frameLog : nullptr;
        run.beforeFirstFrame = finishFirstLoad;
        int afterTrap = 0;  // frames drawn since the trap was sprung
        if (opts.framesAfterTrap > 0) {
            run.finished = [&] {
                const game::GameManager* gm = game::GameManager::_instance;
                // A blast ending that needs no thief (level 2) counts from its win banner.
                const bool sprung =
                    gm && (gm->trapSprung() || gm->outcome() == game::GameManager::Outcome::Winning);
                if (afterTrap == 0 && !sprung) return false;
                if (++afterTrap < opts.framesAfterTrap) return false;
                std::printf("stopped %d frames after the trap was sprung\n", afterTrap);
                return true;
            };
        }
        const bool ran = RunWindow(opts, host, rc, run);
        finishFirstLoad();  // no window: the headless demo starts from it
        if (watched) {
            world.RemoveSystem(*watched);
            if (ran && !startFailed)
                std::printf("%s", watched->Report(game::Preferences::Instance().Level()).c_str());
        }
        if (startFailed) return 1;
        if (ran && script && !script->failure().empty()) {
            std::fprintf(stderr, "prankhouse: %s\n", script->failure().c_str());
            return 1;
        }
        if (ran) return rc;
        std::printf("No window could be opened; running the headless demo instead.\n");
        autoClose(true);
    }

    // --script: its frames, 1/60 s each (at most --frames of them); exit 1 when a wait of the
    // script ran out of frames.
    if (script) {
        for (int i = 0; script->more() && (opts.frames == 0 || i < opts.frames); ++i)
            LoggedFrame(world, 1.f / 60.f, frameLog.open() ? &frameLog : nullptr);
        std::printf("script: %llu frames\n", static_cast<unsigned long long>(script->played()));
        if (!script->failure().empty()) {
            std::fprintf(stderr, "prankhouse: %s\n", script->failure().c_str());
            return 1;
        }
        return 0;
    }

    // The headless demo: the bot plays level N (--level), else levels 1 to 3, and prints each
    // level's timeline. --frames instead runs that many frames of the start scene.
    if (opts.frames == 0) {
        std::vector<int> levels = opts.level > 0 ? std::vector<int>{opts.level} : std::vector<int>{1, 2, 3};
        // Without --level the game started at its first scene: the bot goes through the menus.
        return RunBotLevels(world, levels, 240.0, opts.level == 0 && scenes.Has(game::kFirstScene), nullptr,
                            true, frameLog.open() ? &frameLog : nullptr);
    }
    const int frames = opts.frames > 0 ? opts.frames : 600;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) LoggedFrame(world, 1.f / 60.f, frameLog.open() ? &frameLog : nullptr);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("headless: %d frames (%.1f s of game time) in %.1f ms\n", frames, world.time().time, ms);
    return 0;
}

// The number of levels of the level scene (its LevelManager's Levels), read by preparing the
// scene without loading it. 0 and `error` (naming the file) when it cannot be prepared or holds no
// LevelManager.
int LevelCount(const std::string& scenesDir, std::string& error) {
    eng::scene::FileSceneSource source(scenesDir);
    const std::string file = scenesDir + "/" + game::kLevelScene + ".json";
    if (!source.Has(game::kLevelScene)) {
        error = "scene file " + file + " is missing or not a file";
        return 0;
    }
    std::unique_ptr<eng::PreparedScene> prepared = source.Prepare(game::kLevelScene, {}, error);
    if (!prepared) return 0;
    const eng::World* staged = prepared->staged();
    const auto* manager = staged ? staged->FindObjectOfType<game::LevelManager>(true) : nullptr;
    if (!manager || manager->levelCount() < 1) {
        error = file + ": no LevelManager with levels";
        return 0;
    }
    return manager->levelCount();
}

// Loads every scene file as a load would and lists every problem; 1 when there is any.
int CheckScenes(const eng::Paths& paths) {
    const std::string dir = paths.Asset("scenes");
    const auto result = eng::scene::CheckScenes(dir);
    for (const auto& p : result.problems) std::printf("%s\n", p.Text().c_str());
    std::printf("check-scenes: %zu scene file(s) in %s, %zu problem(s)\n", result.files.size(), dir.c_str(),
                result.problems.size());
    return result.problems.empty() ? 0 : 1;
}

}  // namespace

int Run(const Options& opts) {
    const bool windowed = opts.command.empty() && !opts.headless && HaveDisplay();
    // Every folder of the run, worked out once: the assets next to the binary or in the install
    // prefix, the user's XDG folders. Without assets there is nothing to run.
    std::string error;
    std::optional<eng::Paths> found = eng::FindPaths(eng::PathsEnvironment::FromProcess(), error);
    if (!found) {
        eng::log::Init("");
        eng::log::Error("{}", error);
        return 1;
    }
    eng::Paths& paths = *found;
    if (!opts.dataDir.empty()) paths.data = opts.dataDir;
    eng::SetAssetRoot(paths.assets);
    // A window run is a player's: its log also goes to a file in the state folder, rotated.
    eng::log::Init(windowed ? eng::log::FileInFolder(paths.state) : "");
    if (opts.command == "check-scenes") return CheckScenes(paths);
    // --level N must name a level of the game, before anything is stored: a refusal writes nothing.
    if (opts.level > 0) {
        const int count = LevelCount(paths.Asset("scenes"), error);
        if (count == 0) {
            eng::log::Error("cannot start: {}", error);
            return 1;
        }
        if (opts.level > count) {
            eng::log::Error("--level {}: there is no such level (the game has levels 1 to {})", opts.level,
                            count);
            return 2;
        }
    }
    if (opts.command == "verify-levels") return VerifyLevels(opts);
    // --replay: the recording is read and checked before anything runs; it plays on the save
    // data it began with, in memory (the player's own save data is not touched).
    std::unique_ptr<ReplayPlayer> replay;
    std::unique_ptr<eng::KeyValueStore> store;
    if (!opts.replay.empty()) {
        replay = ReplayPlayer::Load(opts.replay, error);
        if (!replay) {
            std::fprintf(stderr, "prankhouse: %s\n", error.c_str());
            return 2;
        }
        if (const std::string why = replay->Mismatch(BuildId(), ContentId(paths.assets)); !why.empty()) {
            std::fprintf(stderr, "prankhouse: replay %s cannot be played back exactly: it was %s\n",
                         opts.replay.c_str(), why.c_str());
            return 2;
        }
        auto memory = std::make_unique<eng::MemoryStore>();
        for (const auto& [k, v] : replay->start().save) memory->SetInt(k, v);
        store = std::move(memory);
    } else {
        // The save data lives for the whole run; every change is flushed as it is made.
        store = eng::OpenSaveStore(paths.data);
    }
    game::Preferences::SetStore(store.get());
    // --script: read and checked before anything runs.
    std::unique_ptr<InputScript> script;
    if (!opts.script.empty()) {
        script = InputScript::Load(opts.script, error);
        if (!script) {
            std::fprintf(stderr, "prankhouse: %s\n", error.c_str());
            return 2;
        }
    }
    if (!opts.headless && !windowed && !replay && !script)
        std::printf("No display found; running the headless demo instead.\n");
    const int rc = RunGame(opts, paths, windowed, replay.get(), script.get());
    game::Preferences::SetStore(nullptr);
    return rc;
}

}  // namespace app
