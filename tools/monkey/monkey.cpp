// monkey: random input into every scene of the game, headless, in the world the application
// builds (ads, UI, physics, tweens, navigation, sound on the null device, save data in memory).
// For each scene file it loads the scene and feeds EVENTS random events (taps and holds of every
// action, movement, look, clicks and pointer drags anywhere on a 1280x720 screen), one to three
// frames apart; whatever scene the events lead to plays on. Prints one line per scene. Meant for
// a build with the sanitizers (scripts/campaign-monkey.sh), which end the run on any report.
//   monkey [--events N] [--seed S] [--assets DIR] [SCENE...]
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/store/memory_store.h"
#include "engine/ui/ui_system.h"
#include "game/save/preferences.h"

namespace fs = std::filesystem;

namespace {

const char* const kActions[] = {"Sprint",   "Use",    "Action",  "View",    "Hint",    "Guide",
                                "Briefing", "Replay", "Menu",    "Video",   "Pause",   "Cancel",
                                "Submit",   "NavUp",  "NavDown", "NavLeft", "NavRight"};

struct Counts {
    long events = 0, frames = 0, loads = 0;
};

// Runs `events` random events from scene `name` on. Returns false when the scene did not load.
bool Monkey(const std::string& scenesDir, const std::string& name, long events, std::mt19937& rng,
            Counts& counts, std::string& last) {
    eng::Paths paths = eng::UserFolders(eng::PathsEnvironment::FromProcess());
    paths.assets = fs::path(scenesDir).parent_path().string();
    eng::MemoryStore store;
    game::Preferences::SetStore(&store);
    game::Preferences::Instance().Load();
    game::Preferences::Instance().SetLevel(1 + static_cast<int>(rng() % 10));
    bool ok = false;
    {
        eng::HostConfig config = eng::HostConfig::Game();
        config.paths = &paths;
        config.scenes = scenesDir;
        config.adSettings.autoClose = true;
        config.seed = rng();
        eng::Host host(config);
        eng::World& world = host.world();
        eng::input::Input& input = *host.input();
        host.ui()->SetScreenSize({1280.f, 720.f});
        ok = world.scenes().LoadScene(name);
        if (ok) {
            const uint64_t loads0 = world.scenes().loadCount();
            std::uniform_real_distribution<float> x(0.f, 1280.f), y(0.f, 720.f), unit(-1.f, 1.f);
            for (long e = 0; e < events; ++e) {
                const char* action = kActions[rng() % std::size(kActions)];
                switch (rng() % 8) {
                    case 0:
                    case 1:
                        input.Press(action);
                        break;
                    case 2:
                        input.SetHeld(action, rng() % 2 == 0);
                        break;
                    case 3:
                        input.SetMove(rng() % 4 == 0 ? eng::Vec2(0.f) : eng::Vec2(unit(rng), unit(rng)));
                        break;
                    case 4:
                        input.AddLook({unit(rng) * 30.f, unit(rng) * 30.f});
                        break;
                    case 5:
                    case 6:
                        input.Click({x(rng), y(rng)});
                        break;
                    default:
                        if (rng() % 2)
                            input.PointerDown({x(rng), y(rng)});
                        else
                            input.PointerUp({x(rng), y(rng)});
                        input.PointerMove({x(rng), y(rng)});
                }
                ++counts.events;
                const int frames = 1 + static_cast<int>(rng() % 3);
                for (int f = 0; f < frames; ++f) {
                    world.Frame(1.f / 60.f);
                    // Frames here take far less than the 1/60 s they stand for: a background
                    // load (the loading screen's) gets real time to prepare on its worker.
                    if (world.scenes().loading()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                counts.frames += frames;
            }
            counts.loads += static_cast<long>(world.scenes().loadCount() - loads0);
            last = world.scenes().activeSceneName();
        }
    }
    game::Preferences::SetStore(nullptr);
    return ok;
}

bool ParseLong(std::string_view s, long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    long events = 10000, seed = 1;
    std::string assets = eng::AssetRoot();
    std::vector<std::string> scenes;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if ((a == "--events" || a == "--seed" || a == "--assets") && i + 1 < argc) {
            const char* v = argv[++i];
            if (a == "--assets") {
                assets = v;
            } else if (!ParseLong(v, a == "--events" ? events : seed)) {
                std::fprintf(stderr, "monkey: %s: not a number: %s\n", argv[i - 1], v);
                return 2;
            }
        } else if (a.starts_with("--")) {
            std::fprintf(stderr, "usage: monkey [--events N] [--seed S] [--assets DIR] [SCENE...]\n");
            return 2;
        } else {
            scenes.emplace_back(a);
        }
    }
    eng::log::Init("");
    eng::SetAssetRoot(assets);
    const std::string dir = assets + "/scenes";
    if (scenes.empty()) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.path().extension() == ".json") scenes.push_back(e.path().stem().string());
        std::sort(scenes.begin(), scenes.end());
    }
    if (scenes.empty()) {
        std::fprintf(stderr, "monkey: no scene files in %s\n", dir.c_str());
        return 1;
    }
    int failed = 0;
    for (const std::string& name : scenes) {
        std::mt19937 rng(static_cast<unsigned>(seed) * 7919u +
                         static_cast<unsigned>(std::hash<std::string>{}(name)));
        Counts c;
        std::string last;
        if (!Monkey(dir, name, events, rng, c, last)) {
            std::printf("monkey: %s: did not load\n", name.c_str());
            ++failed;
            continue;
        }
        std::printf("monkey: %s: %ld events, %ld frames, %ld scene changes, ended in %s\n", name.c_str(),
                    c.events, c.frames, c.loads, last.c_str());
        std::fflush(stdout);
    }
    return failed == 0 ? 0 : 1;
}
