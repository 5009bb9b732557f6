// A run that cannot do what it was asked says so and exits non-zero: the prankhouse binary with
// assets whose scenes are missing or broken, and with a level number the game does not have.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "engine/store/sqlite_store.h"
#include "game/save/preferences.h"
#include "tests/support/run_command.h"

namespace fs = std::filesystem;

namespace {

using Outcome = test::CommandRun;

// Runs prankhouse with `args`, `env` (NAME=value ...) added to its environment.
Outcome Prankhouse(const std::string& env, const std::string& args) {
    // Both strings are passed on as command text, so callers put single quotes round paths to keep
    // one with a space in it whole.
    return test::RunWithoutDisplay(PH_PRANKHOUSE, args, env);
}

// The game's own assets folder (a link beside the binary in the build tree).
fs::path GameAssets() {
    return fs::path(PH_PRANKHOUSE).parent_path() / "assets";
}

// A file that cannot be opened reads as empty text.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const fs::path& p, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the program under test opens the file. An existing file is replaced.
    std::ofstream(p, std::ios::binary) << text;
}

// A fresh folder for one case: <dir>/assets/scenes/ (empty) and <dir>/data/ (not made).
fs::path CaseDir(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("prankhouse-start-" + std::to_string(::getpid())) / name;
    // Cases share a folder name, so what the last one left must go first. remove_all deletes a
    // symbolic link without following it, so the game's own scenes linked into the folder are not
    // touched.
    fs::remove_all(dir);
    fs::create_directories(dir / "assets" / "scenes");
    return dir;
}

// The game's templates and one real scene file linked into a case's scenes folder.
void LinkFromGame(const fs::path& scenes, const std::string& file) {
    // Only `file` is linked, so any other scene stays missing. The link needs an absolute target,
    // as a relative one would be looked up from the case's folder. It throws if the name is
    // already there, so the folder must be fresh.
    fs::create_symlink(GameAssets() / "scenes" / file, scenes / file);
}

}  // namespace

TEST(StartErrors, AssetsWithoutTheScenesARunNeedsStopWithTheFileNamed) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& scenes)> make;
        const char* args;
        const char* scene;    // the file the message must name, under scenes/
        const char* message;  // and what it must say about it
    };
    // The cases go from no file at all, through text that does not parse, to a scene that parses
    // but cannot be used. The demo needs both scenes: with an empty folder it names Splash.json,
    // and with that one linked it names Level.json. The case of raw bytes gives its length, 8,
    // because a C string would end at the zero byte inside it.
    const Case cases[] = {
        {"empty scenes folder, the demo", [](const fs::path&) {}, "--headless --bot", "Splash.json",
         "is missing or not a file"},
        {"empty scenes folder, one level", [](const fs::path&) {}, "--headless --bot --level 2", "Level.json",
         "is missing or not a file"},
        {"empty scenes folder, frames of the start scene", [](const fs::path&) {}, "--headless --frames 5",
         "Splash.json", "is missing or not a file"},
        {"start scene is a folder", [](const fs::path& s) { fs::create_directory(s / "Splash.json"); },
         "--headless --frames 5", "Splash.json", "is missing or not a file"},
        {"start scene cut short", [](const fs::path& s) { Write(s / "Splash.json", "{\"objects\": ["); },
         "--headless --frames 5", "Splash.json", "syntax error"},
        {"start scene of bytes that are no text",
         [](const fs::path& s) { Write(s / "Splash.json", std::string("\xff\xfe\x00\x01\x89PNG", 8)); },
         "--headless --frames 5", "Splash.json", "syntax error"},
        {"start scene uses a missing template library",
         [](const fs::path& s) { Write(s / "Splash.json", R"({"uses": ["nowhere"], "objects": []})"); },
         "--headless --frames 5", "Splash.json", "nowhere"},
        {"level scene missing for the demo", [](const fs::path& s) { LinkFromGame(s, "Splash.json"); },
         "--headless --bot", "Level.json", "is missing or not a file"},
        {"level scene broken, one level",
         [](const fs::path& s) {
             // With the real start scene in place, Level.json is the only file that can be at
             // fault.
             LinkFromGame(s, "Splash.json");
             Write(s / "Level.json", R"({"objects": [{"name": "X", "components": {"Nope": {}}}]})");
         },
         "--headless --bot --level 1", "Level.json", "Nope"},
        {"level scene without levels",
         [](const fs::path& s) {
             // This scene is valid and its object needs no component, so it can be refused only
             // for having no levels to play.
             LinkFromGame(s, "Splash.json");
             Write(s / "Level.json", R"({"objects": [{"name": "Empty"}]})");
         },
         "--headless --bot --level 1", "Level.json", "no LevelManager with levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = CaseDir("scenes");
        c.make(dir / "assets" / "scenes");
        const Outcome run = Prankhouse("PH_ASSETS='" + (dir / "assets").string() + "'",
                                       std::string(c.args) + " --data-dir '" + (dir / "data").string() + "'");
        EXPECT_EQ(run.exitCode, 1) << run.out;
        const std::string file = (dir / "assets" / "scenes" / c.scene).string();
        const auto at = run.out.find("cannot start: ");
        ASSERT_NE(at, std::string::npos) << run.out;
        // The file and the reason must stand on the same line, so only the line with "cannot
        // start: " is searched. If the output ends without a line end, the length is larger than
        // what is left and substr takes the rest.
        const std::string line = run.out.substr(at, run.out.find('\n', at) - at);
        EXPECT_NE(line.find(file), std::string::npos) << line;
        EXPECT_NE(line.find(c.message), std::string::npos) << line;
        // Nothing was played.
        EXPECT_EQ(run.out.find("headless: "), std::string::npos) << run.out;
        // A run that printed the error and then played on would fail here.
        EXPECT_EQ(run.out.find("bot: level"), std::string::npos) << run.out;
    }
}

TEST(StartErrors, ALevelBeyondTheLastIsRefusedAndTheSaveKeepsItsLevel) {
    const fs::path dir = CaseDir("level");
    const fs::path data = dir / "data";
    fs::create_directories(data);
    {
        // The store is closed at the end of this block, before its files are read as bytes.
        // Preferences is handed a bare pointer, so that is cleared while the store still exists.
        std::unique_ptr<eng::KeyValueStore> store = eng::OpenSaveStore(data.string());
        game::Preferences::SetStore(store.get());
        game::Preferences::Instance().Load();
        game::Preferences::Instance().SetLevel(3);
        game::Preferences::Instance().SetLevelUnlock(3);
        game::Preferences::SetStore(nullptr);
    }
    // Names are joined with contents, so a file that is added, removed or renamed counts as a
    // change just as an edited one does.
    const auto saved = [&] {
        std::string all;
        for (const auto& e : fs::directory_iterator(data))
            all += e.path().filename().string() + ":" + Slurp(e.path());
        return all;
    };
    const std::string before = saved();
    // Without this, a save that was never written would compare equal to itself and the test would
    // prove nothing.
    ASSERT_NE(before.find("save.db:"), std::string::npos);
    struct Case {
        const char* args;
    };
    // Level 11 is the first one past the end and 1000 is far beyond it. The bot, a plain run of
    // frames and verify-levels must each refuse it.
    const Case cases[] = {{"--headless --bot --level 11"},
                          {"--headless --level 11 --frames 5"},
                          {"--headless --bot --level 1000"},
                          {"verify-levels --level 11 --seeds 1-1 --jobs 1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome run = Prankhouse("", std::string(c.args) + " --data-dir '" + data.string() + "'");
        // A bad request exits with 2, while assets that cannot be used exit with 1 in the test
        // above.
        EXPECT_EQ(run.exitCode, 2) << run.out;
        EXPECT_NE(run.out.find("there is no such level (the game has levels 1 to 10)"), std::string::npos)
            << run.out;
        EXPECT_EQ(saved(), before) << "the save data changed";
    }
    // The last level is one the game has.
    const Outcome last =
        Prankhouse("", "--headless --level 10 --frames 2 --data-dir '" + data.string() + "'");
    // This guards the other side of the limit: a check that refused 10 as well would pass every
    // case above. It runs after the comparisons, so anything it writes to the save cannot upset
    // them.
    EXPECT_EQ(last.exitCode, 0) << last.out;
    // The parent is the folder of this process, so what the scene cases left there goes too.
    fs::remove_all(dir.parent_path());
}
