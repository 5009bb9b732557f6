#include "game/save/best_times.h"

#include <gtest/gtest.h>

#include "engine/store/memory_store.h"
#include "engine/store/sqlite_store.h"
#include "game/save/preferences.h"
#include "tests/support/abrupt_process.h"

namespace game {
namespace {

TEST(BestTimes, KeepsTheFastestWinPerLevelAndItsStarsFollowTheDiamondBands) {
    eng::MemoryStore store;
    Preferences::SetStore(&store);
    EXPECT_EQ(BestTimes::Get(2), -1);
    EXPECT_TRUE(BestTimes::Record(2, 75));
    EXPECT_FALSE(BestTimes::Record(2, 80)) << "slower";
    EXPECT_FALSE(BestTimes::Record(2, 75)) << "as fast";
    EXPECT_TRUE(BestTimes::Record(2, 41));
    EXPECT_EQ(BestTimes::Get(2), 41);
    EXPECT_EQ(BestTimes::Get(1), -1) << "other levels untouched";
    EXPECT_FALSE(BestTimes::Record(0, 10));
    EXPECT_FALSE(BestTimes::Record(3, -1));
    // The bands of the level reward: 20 diamonds up to 30 s, 15 up to 60 s, 10 above.
    struct Case {
        int seconds, stars;
    };
    for (const Case c :
         {Case{-1, 0}, Case{0, 3}, Case{30, 3}, Case{31, 2}, Case{60, 2}, Case{61, 1}, Case{900, 1}})
        EXPECT_EQ(BestTimes::Stars(c.seconds), c.stars) << c.seconds;
    Preferences::SetStore(nullptr);
}

// A process that records a best time and ends abruptly (no destructors run); the next process
// finds it in the save folder.
TEST(BestTimes, SurviveTheEndOfTheProcess) {
    const test::ScratchDir dir("prankhouse-best-");
    ASSERT_TRUE(test::RunInAbruptlyEndingProcess([&] {
        auto store = eng::OpenSaveStore(dir.str());
        Preferences::SetStore(store.get());
        return BestTimes::Record(3, 28);
    }));
    auto store = eng::OpenSaveStore(dir.str());
    ASSERT_TRUE(store);
    Preferences::SetStore(store.get());
    EXPECT_EQ(BestTimes::Get(3), 28);
    EXPECT_EQ(BestTimes::Stars(BestTimes::Get(3)), 3);
    Preferences::SetStore(nullptr);
}

}  // namespace
}  // namespace game
