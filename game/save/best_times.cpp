/*
 * Keeps each level's fewest seconds under its own key in the handed-in store, outside the
 * ten-entry Preferences record.
 */
#include "game/save/best_times.h"

#include <string>

#include "game/save/preferences.h"

namespace game {

namespace {
std::string Key(int level) {
    return "bestTime" + std::to_string(level);
}
}  // namespace

bool BestTimes::Record(int level, int seconds) {
    eng::KeyValueStore* store = Preferences::Store();
    if (!store || level < 1 || seconds < 0) return false;
    const int best = Get(level);
    // Get returns -1 when there is no time yet, so a first result passes; with a best of 40,
    // another 40 is refused and 39 is kept.
    if (best >= 0 && best <= seconds) return false;
    store->SetInt(Key(level), seconds);
    store->Flush();
    return true;
}

int BestTimes::Get(int level) {
    const eng::KeyValueStore* store = Preferences::Store();
    if (!store || level < 1) return -1;
    const int v = store->GetInt(Key(level), -1);
    return v < 0 ? -1 : v;
}

int BestTimes::Stars(int seconds) {
    if (seconds < 0) return 0;
    if (seconds <= 30) return 3;
    if (seconds <= 60) return 2;
    return 1;
}

}  // namespace game
