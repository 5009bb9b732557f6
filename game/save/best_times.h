#pragma once
// Best times: the fewest whole seconds a level was won in, kept per level in the save store
// (keys "bestTime1", "bestTime2", ...; absent: never won), and the stars they earn. The stars
// follow the bands of the level's diamond reward (GameManager::LevelReward): 3 stars up to 30 s
// (20 diamonds), 2 up to 60 s (15), 1 above (10).
//
// The store is Preferences::Store() (nothing is kept without one). Every record is flushed at
// once, so a best time survives an abrupt end of the process.
namespace game {

class BestTimes {
public:
    // Keeps `seconds` as level `level`'s best time when it is the first or a better one. A level
    // below 1 or a negative time is ignored. Returns whether it was kept.
    static bool Record(int level, int seconds);
    // The best time of `level` in seconds, or -1 when it was never won.
    static int Get(int level);
    // Stars of a win in `seconds`: 3, 2 or 1 (0 for a negative time: no win).
    static int Stars(int seconds);
};

}  // namespace game
