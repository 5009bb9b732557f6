// The bot plays the game as the README's play command does without a display: the prankhouse
// binary, headless, from the splash through the main menu and the level selection into levels 1
// to 3 in one process. What it wins must be in the save data that the next process reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/store/sqlite_store.h"
#include "game/save/preferences.h"
#include "tests/support/run_command.h"
#include "tests/support/scratch_dir.h"

namespace {

using Outcome = test::CommandRun;

// Runs prankhouse with `args` (nothing from outside the test goes into the command line); its
// standard output only, where the bot says what it did, line after line.
Outcome Prankhouse(const std::string& args) {
    return test::RunWithoutDisplay(PH_PRANKHOUSE, args, "", test::Captured::OutputOnly);
}

// The save data as a new process sees it.
struct Saved {
    int levelUnlock = 0;
    int coins = 0;
};
Saved ReadSave(const std::string& dir) {
    std::unique_ptr<eng::KeyValueStore> store = eng::OpenSaveStore(dir);
    game::Preferences::SetStore(store.get());
    game::Preferences::Instance().Load();
    Saved s{game::Preferences::Instance().LevelUnlock(), game::Preferences::Instance().Coins()};
    game::Preferences::SetStore(nullptr);
    return s;
}

}  // namespace

TEST(BotEndToEnd, TheHeadlessDemoWinsLevelsOneToThreeAndTheSaveKeepsThem) {
    const test::ScratchDir scratch("prankhouse-demo-");
    const std::string dir = scratch.str();
    // Seed 2: a run of the three levels that the bot wins (it does not win every patrol of levels 2 and 3).
    const Outcome run = Prankhouse("--data-dir '" + dir + "' --seed 2");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    for (int level = 1; level <= 3; ++level) {
        // Each level is chosen in the level selection, so levels 2 and 3 were unlocked by the wins.
        EXPECT_NE(run.out.find("bot: MainMenu: pressed PlayButton\nbot: LevelSelection: pressed Level" +
                               std::to_string(level)),
                  std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("bot: level " + std::to_string(level) + " won"), std::string::npos) << run.out;
    }
    // Each timeline names the steps a player takes.
    EXPECT_NE(run.out.find("action button pressed: trap set"), std::string::npos);
    EXPECT_NE(run.out.find("picked the Firecracker"), std::string::npos);
    EXPECT_NE(run.out.find("picked the Saw"), std::string::npos);
    const Saved s = ReadSave(dir);
    EXPECT_GE(s.levelUnlock, 4);
    // Three wins at 10 to 20 diamonds each (the menus may add their own gifts).
    EXPECT_GE(s.coins, 30);
}

TEST(BotEndToEnd, OneLevelByNumberAddsToWhatTheLastProcessSaved) {
    const test::ScratchDir scratch("prankhouse-one-");
    const std::string dir = scratch.str();
    const Outcome first = Prankhouse("--headless --bot --level 1 --data-dir '" + dir + "' --seed 1");
    ASSERT_EQ(first.exitCode, 0) << first.out;
    ASSERT_NE(first.out.find("bot: level 1 won"), std::string::npos) << first.out;
    const Saved after1 = ReadSave(dir);
    EXPECT_GE(after1.levelUnlock, 2);
    EXPECT_GT(after1.coins, 0);
    const Outcome second = Prankhouse("--headless --bot --level 1 --data-dir '" + dir + "' --seed 1");
    ASSERT_EQ(second.exitCode, 0) << second.out;
    const Saved after2 = ReadSave(dir);
    EXPECT_EQ(after2.levelUnlock, after1.levelUnlock);
    EXPECT_GT(after2.coins, after1.coins);
}

TEST(BotEndToEnd, EverySceneFilePassesTheChecker) {
    const Outcome run = Prankhouse("check-scenes");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find(" 0 problem(s)"), std::string::npos) << run.out;
}

// verify-levels as a designer runs it after an edit: each level the bot wins on 19 seeds in 20
// (verify-levels --seeds 1-20 in the levels doc), here on four seeds, every run won. A
// level that falls out of this table has lost its way, its patrol or its trap.
TEST(BotEndToEnd, VerifyLevelsPlaysEachSeedAndPassesALevelWonOnEvery) {
    for (int level = 1; level <= 10; ++level) {
        const std::string n = std::to_string(level);
        const Outcome run = Prankhouse("verify-levels --level " + n + " --seeds 7-10 --jobs 4");
        EXPECT_EQ(run.exitCode, 0) << run.out;
        for (int seed = 7; seed <= 10; ++seed)
            EXPECT_NE(run.out.find("level " + n + " seed " + std::to_string(seed) + ": won in "),
                      std::string::npos)
                << run.out;
        EXPECT_NE(run.out.find("\n" + n + (level < 10 ? "      " : "     ") + "4/4 "), std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("verify-levels: every level passed"), std::string::npos) << run.out;
    }
}
