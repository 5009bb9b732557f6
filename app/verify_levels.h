#pragma once
// prankhouse verify-levels: the bot plays each level on a range of seeds, one headless run of this
// program per (level, seed), several at once, and the results are summed up per level: wins, the
// median, fastest and slowest win time (the level timer's seconds), the diamonds those times pay,
// catches (lost to a thief) and runs that neither won nor lost within the time limit.
#include <string>
#include <vector>

#include "app/options.h"

namespace app {

struct VerifyRun {
    int level = 0;
    int seed = 0;
    enum class End { Won, Lost, Unfinished } end = End::Unfinished;
    int seconds = -1;   // win time, -1 unless won
    int diamonds = -1;  // what the win paid
};

// What one run printed (the bot's report lines) as a result.
VerifyRun ParseVerifyRun(int level, int seed, const std::string& out);

// The table of `runs` (any order), one row per level in `levels`; `failed` gets the levels won on
// fewer than 95 % of their runs (19 of 20).
std::string VerifyTable(const std::vector<int>& levels, const std::vector<VerifyRun>& runs,
                        std::vector<int>& failed);

// The command: 0 when every level passed, 1 otherwise.
int VerifyLevels(const Options& opts);

}  // namespace app
