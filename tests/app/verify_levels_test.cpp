// verify-levels: reading a run's report and the per-level table with its 19-in-20 threshold.
#include "app/verify_levels.h"

#include <gtest/gtest.h>

namespace {

using app::VerifyRun;
using End = VerifyRun::End;

TEST(VerifyLevels, ReadsWhatARunPrinted) {
    struct Case {
        const char* out;
        End end;
        int seconds, diamonds;
    } cases[] = {
        {"  4.0 s  x\nbot: level 3 won\nbot: level 3 time 21 s, 20 diamonds\n", End::Won, 21, 20},
        {"bot: level 3 won\nbot: level 3 time 62 s, 10 diamonds, after a lure\n", End::Won, 62, 10},
        {"bot: level 3 lost\n", End::Lost, -1, -1},
        {"bot: level 3 unfinished\n", End::Unfinished, -1, -1},
        // Another level's lines, a crash with no report, a time without a win: not a win.
        {"bot: level 13 won\n", End::Unfinished, -1, -1},
        {"", End::Unfinished, -1, -1},
        {"bot: level 3 time 5 s, 20 diamonds\n", End::Unfinished, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        const VerifyRun r = app::ParseVerifyRun(3, 7, c.out);
        EXPECT_EQ(r.end, c.end);
        EXPECT_EQ(r.seconds, c.seconds);
        EXPECT_EQ(r.diamonds, c.diamonds);
        EXPECT_EQ(r.seed, 7);
    }
}

TEST(VerifyLevels, TableSumsUpEachLevelAndFailsBelowNineteenInTwenty) {
    std::vector<VerifyRun> runs;
    // Level 1: 19 wins in 20 passes; level 2: 18 fails; level 3: no runs fails.
    for (int s = 1; s <= 20; ++s) {
        runs.push_back(
            {1, s, s == 20 ? End::Lost : End::Won, s == 20 ? -1 : s, s == 20 ? -1 : (s <= 10 ? 20 : 15)});
        runs.push_back({2, s, s >= 19 ? (s == 19 ? End::Lost : End::Unfinished) : End::Won,
                        s >= 19 ? -1 : 40 + s, s >= 19 ? -1 : 15});
    }
    std::vector<int> failed;
    const std::string t = app::VerifyTable({1, 2, 3}, runs, failed);
    EXPECT_EQ(failed, (std::vector<int>{2, 3}));
    // Level 1: wins 1..19 s: median the 10th fastest, bands 20 and 15, one catch.
    EXPECT_NE(t.find("1      19/20     10 s    1 s     19 s    20/15      1        0"), std::string::npos)
        << t;
    EXPECT_NE(t.find("2      18/20     50 s    41 s    58 s    15         1        1"), std::string::npos)
        << t;
    EXPECT_NE(t.find("3      0/0       -       -       -       -          0        0"), std::string::npos)
        << t;
}

}  // namespace
