// soak: the bot plays LEVELS levels one after another in one process (levels 1 to the game's
// last, over and over), headless, in the world the game builds, with the save data in a file as
// the game keeps it. After each level it prints the level's outcome and the process's resident
// memory, so growth over a long session shows; the last line gives the first and last figures.
//   soak [--levels N] [--seed S] [--data-dir DIR] [--assets DIR]
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/bot.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/store/sqlite_store.h"
#include "game/game.h"
#include "game/level/level_manager.h"
#include "game/save/preferences.h"

namespace {

// The process's resident set (VmRSS of /proc/self/status), in KiB; -1 when unknown.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

bool ParseLong(std::string_view s, long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

const char* OutcomeName(app::Bot::Outcome o) {
    return o == app::Bot::Outcome::Won ? "won" : o == app::Bot::Outcome::Lost ? "lost" : "unfinished";
}

}  // namespace

int main(int argc, char** argv) {
    long levels = 200, seed = 2;
    std::string dataDir, assets = eng::AssetRoot();
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if ((a == "--levels" || a == "--seed") && i + 1 < argc) {
            if (!ParseLong(argv[++i], a == "--levels" ? levels : seed)) {
                std::fprintf(stderr, "soak: %s: not a number: %s\n", argv[i - 1], argv[i]);
                return 2;
            }
        } else if (a == "--data-dir" && i + 1 < argc) {
            dataDir = argv[++i];
        } else if (a == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else {
            std::fprintf(stderr, "usage: soak [--levels N] [--seed S] [--data-dir DIR] [--assets DIR]\n");
            return 2;
        }
    }
    eng::log::Init("");
    eng::SetAssetRoot(assets);
    eng::Paths paths = eng::UserFolders(eng::PathsEnvironment::FromProcess());
    paths.assets = assets;
    if (!dataDir.empty()) paths.data = dataDir;
    std::unique_ptr<eng::KeyValueStore> store = eng::OpenSaveStore(paths.data);
    if (!store) {
        std::fprintf(stderr, "soak: cannot open the save data in %s\n", paths.data.c_str());
        return 1;
    }
    game::Preferences::SetStore(store.get());
    game::Preferences::Instance().Load();
    int failed = 0;
    {
        eng::HostConfig config = eng::HostConfig::Game();
        config.paths = &paths;
        config.scenes = paths.Asset("scenes");
        config.adSettings.autoClose = true;  // nobody is there to close an ad
        config.seed = static_cast<unsigned long long>(seed);
        eng::Host host(config);
        eng::World& world = host.world();
        // The number of levels, from the level scene itself.
        if (!world.scenes().LoadScene(game::kLevelScene)) {
            std::fprintf(stderr, "soak: the level scene does not load\n");
            return 1;
        }
        const auto* manager = world.FindObjectOfType<game::LevelManager>(true);
        const int count = manager ? manager->levelCount() : 0;
        if (count < 1) {
            std::fprintf(stderr, "soak: the level scene holds no levels\n");
            return 1;
        }
        long first = -1, peak = 0, last = -1;
        for (long i = 0; i < levels; ++i) {
            const int level = 1 + static_cast<int>(i % count);
            std::vector<app::BotRun> runs;
            app::RunBotLevels(world, {level}, 240.0, false, &runs, false);
            const long rss = ResidentKiB();
            if (first < 0) first = rss;
            last = rss;
            peak = std::max(peak, rss);
            const app::BotRun& r = runs.back();
            if (r.outcome != app::Bot::Outcome::Won) ++failed;
            std::printf("soak: %ld (level %d): %s in %.0f s of game time, RSS %.1f MB\n", i + 1, level,
                        OutcomeName(r.outcome), r.sceneSeconds, rss / 1024.0);
            std::fflush(stdout);
        }
        std::printf(
            "soak: %ld levels (%d not won), RSS %.1f MB after the first, %.1f MB after the last, "
            "%.1f MB at most\n",
            levels, failed, first / 1024.0, last / 1024.0, peak / 1024.0);
    }
    game::Preferences::SetStore(nullptr);
    return 0;
}
