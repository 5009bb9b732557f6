/*
 * Checks how the Preferences singleton loads, limits and saves its ten integer entries through a
 * key-value store. Most tests put an in-memory store behind the singleton, preloaded where stored
 * values matter, then compare the getters with what the store holds afterwards. The last one uses
 * the on-disk save store and a second process that is killed. Since the singleton is shared by all
 * tests, each one attaches its own store before reading, and the fixture detaches it at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/store/memory_store.h"
#include "engine/store/sqlite_store.h"
#include "game/save/preferences.h"
#include "tests/support/abrupt_process.h"

using game::Preferences;

namespace {

struct Expected {
    const char* key;
    // Pointer to a const getter, called as (p.*e.get)(), so one loop can check every entry.
    int (Preferences::*get)() const;
    int def;
};
// The ten entries in table order, with their defaults.
const Expected kTable[] = {
    {"level", &Preferences::Level, 1},
    {"levelUnlock", &Preferences::LevelUnlock, 1},
    {"score", &Preferences::Score, 0},
    {"rateUs", &Preferences::RateUs, 1},
    {"swordSelected", &Preferences::SwordSelected, 1},
    {"sword1Unlock", &Preferences::Sword1Unlock, 0},
    {"sword2Unlock", &Preferences::Sword2Unlock, 0},
    {"coins", &Preferences::Coins, 0},
    {"control", &Preferences::Control, 1},
    {"firstTimeReward", &Preferences::FirstTimeReward, 0},
};

class PreferencesTest : public ::testing::Test {
protected:
    void TearDown() override { Preferences::SetStore(nullptr); }
    // Preferences gets a bare pointer, so the caller keeps ownership and the store has to live as
    // long as the test uses it. The returned reference is the same singleton whichever store is
    // attached.
    Preferences& Use(eng::KeyValueStore& s) {
        Preferences::SetStore(&s);
        return Preferences::Instance();
    }
};

}  // namespace

TEST_F(PreferencesTest, FirstStartYieldsTheDefaults) {
    eng::MemoryStore store;
    Preferences& p = Use(store);
    for (const auto& e : kTable) EXPECT_EQ((p.*e.get)(), e.def) << e.key;
    EXPECT_EQ(store.setCount(), 0);  // loading writes nothing
    EXPECT_EQ(&Preferences::Instance(), &p);
}

TEST_F(PreferencesTest, EverySetWritesAllTenKeysAndFlushes) {
    eng::MemoryStore store;
    Preferences& p = Use(store);
    p.SetCoins(35);
    // One changed property still writes the whole table, hence ten sets but a single flush.
    EXPECT_EQ(store.setCount(), 10);
    EXPECT_EQ(store.flushCount(), 1);
    EXPECT_EQ(store.unflushedSets(), 0);
    for (const auto& e : kTable) EXPECT_TRUE(store.HasKey(e.key)) << e.key;
    EXPECT_EQ(store.GetInt("coins", 0), 35);
    EXPECT_EQ(store.GetInt("level", 0), 1);

    // Each property reaches its own key.
    struct Setter {
        void (Preferences::*set)(int);
        const char* key;
    };
    const Setter setters[] = {{&Preferences::SetLevel, "level"},
                              {&Preferences::SetLevelUnlock, "levelUnlock"},
                              {&Preferences::SetScore, "score"},
                              {&Preferences::SetRateUs, "rateUs"},
                              {&Preferences::SetSwordSelected, "swordSelected"},
                              {&Preferences::SetSword1Unlock, "sword1Unlock"},
                              {&Preferences::SetSword2Unlock, "sword2Unlock"},
                              {&Preferences::SetCoins, "coins"},
                              {&Preferences::SetControl, "control"},
                              {&Preferences::SetFirstTimeReward, "firstTimeReward"}};
    // Distinct values expose a setter wired to the wrong key: level gets 101, levelUnlock 102, up
    // to firstTimeReward with 110. The second loop restarts at 100 to produce the same sequence.
    int v = 100;
    for (const auto& s : setters) (p.*s.set)(++v);
    v = 100;
    for (const auto& s : setters) EXPECT_EQ(store.GetInt(s.key, -1), ++v) << s.key;
    // One flush from SetCoins above plus one for each of the ten setters.
    EXPECT_EQ(store.flushCount(), 11);
}

TEST_F(PreferencesTest, AStoreWithOnlyCoinsGivesDefaultsForTheRest) {
    eng::MemoryStore store;
    store.SetInt("coins", 480);
    Preferences& p = Use(store);
    for (const auto& e : kTable)
        EXPECT_EQ((p.*e.get)(), std::string(e.key) == "coins" ? 480 : e.def) << e.key;
}

TEST_F(PreferencesTest, ResetClearsEveryKeyOfTheStore) {
    eng::MemoryStore store;
    store.SetInt("faderScene", 3);  // not one of ours: goes too
    store.SetInt("coins", 50);
    store.SetInt("level", 4);
    Preferences& p = Use(store);
    EXPECT_EQ(p.Level(), 4);
    // Only the difference counts, so flushes made before the reset don't matter.
    const int flushes = store.flushCount();
    p.Reset();
    // Reset leaves the store empty rather than writing defaults back; the getters still return
    // them.
    EXPECT_TRUE(store.values().empty());
    EXPECT_EQ(store.flushCount(), flushes + 1);
    for (const auto& e : kTable) EXPECT_EQ((p.*e.get)(), e.def) << e.key;
}

TEST_F(PreferencesTest, StoredBalanceAndScoreAreRangeCheckedAndAdditionsSaturate) {
    struct Case {
        int stored;
        int add;
        int loaded;
        int after;
    };
    const int kMax = Preferences::kMaxCoins;
    // In the first row 2147483640 + 20 would pass the int maximum of 2147483647, so the balance
    // has to be limited on load as well as on adding. In the second, kMax - 5 loads unchanged and
    // the sum stops at kMax.
    const Case cases[] = {
        {2147483640, 20, kMax, kMax},  // a balance no play reaches: clamped, and a win cannot wrap it
        {kMax - 5, 20, kMax - 5, kMax},
        {-50, 10, 0, 10},
        {100, -300, 100, 0},  // a price beyond the balance leaves 0, not a debt
        {35, 15, 35, 50},
    };
    for (const auto& c : cases) {
        eng::MemoryStore store;
        store.SetInt("coins", c.stored);
        store.SetInt("score", -4);
        Preferences& p = Use(store);
        EXPECT_EQ(p.Coins(), c.loaded) << c.stored;
        EXPECT_EQ(p.Score(), 0);
        p.AddCoins(c.add);
        EXPECT_EQ(p.Coins(), c.after) << c.stored << " + " << c.add;
        // The fallback of -1 tells a missing key from a saved 0.
        EXPECT_EQ(store.GetInt("coins", -1), c.after);
    }
}

TEST_F(PreferencesTest, LevelsBelowOneReadAsOneAndIndexingIsClamped) {
    struct Case {
        int stored;
        int level;
        int index10;
    };
    // The index is the level minus one, held within the count: 10 gives 9, and 999 also gives 9
    // for ten levels.
    const Case cases[] = {{0, 1, 0}, {-7, 1, 0}, {1, 1, 0}, {10, 10, 9}, {999, 999, 9}};
    for (const auto& c : cases) {
        eng::MemoryStore store;
        store.SetInt("level", c.stored);
        store.SetInt("levelUnlock", c.stored);
        Preferences& p = Use(store);
        EXPECT_EQ(p.Level(), c.level) << c.stored;
        EXPECT_EQ(p.LevelUnlock(), c.level) << c.stored;
        EXPECT_EQ(p.LevelIndex(10), c.index10) << c.stored;
        // A count of zero still yields index 0, not -1.
        EXPECT_EQ(p.LevelIndex(0), 0);
        p.ClampLevels(10);
        EXPECT_EQ(p.Level(), std::min(c.level, 10)) << c.stored;
        // A stored -7 reads as 1, already within the limit, so nothing is written and the store
        // keeps -7; 999 is lowered to 10 and saved.
        EXPECT_EQ(store.GetInt("levelUnlock", -1), c.stored > 10 ? 10 : c.stored);  // saved only when changed
    }
}

TEST_F(PreferencesTest, RoundTripThroughARealFileAndAKilledProcess) {
    const test::ScratchDir scratch("ph_prefs_");
    const std::string dir = scratch.str();
    {
        auto store = eng::OpenSaveStore(dir);
        Preferences& p = Use(*store);
        p.SetLevel(3);
        p.SetLevelUnlock(4);
        p.SetFirstTimeReward(1);
        // Detached before the block ends, because the store is destroyed there.
        Preferences::SetStore(nullptr);
    }
    // A child sets the balance and is killed right after the set.
    ASSERT_TRUE(test::RunInAbruptlyEndingProcess(
        [&] {
            auto store = eng::OpenSaveStore(dir);
            Preferences::SetStore(store.get());
            // This set rewrites all ten keys, so the level values checked below survive only if
            // the child loaded them from the file first.
            Preferences::Instance().SetCoins(777);
            return true;
        },
        test::Ending::Kill));
    auto store = eng::OpenSaveStore(dir);
    Preferences& p = Use(*store);
    EXPECT_EQ(p.Coins(), 777);
    EXPECT_EQ(p.Level(), 3);
    EXPECT_EQ(p.LevelUnlock(), 4);
    EXPECT_EQ(p.FirstTimeReward(), 1);
    EXPECT_EQ(p.RateUs(), 1);
    // TearDown runs only after the body, so the singleton must let go of the store here, before
    // the reset destroys it.
    Preferences::SetStore(nullptr);
    store.reset();
}
