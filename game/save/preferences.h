#pragma once
// The save data: one process-wide record of integers (progress, diamonds, a few options),
// mirrored one to one in the persistent key-value store. Every set writes all ten entries and
// flushes the store, so the record and the store never differ and a change survives an abrupt
// end of the process. Main thread only.
//
// The store is handed in by the application (or a test) with SetStore before first use. Without
// one, Instance() logs once and works on a private in-memory store (nothing is kept).
//
// Ranges on load: a stored `coins` outside 0..kMaxCoins or a negative `score` is read clamped (and
// logged); additions to the balance saturate.
//
// Level range: values are taken as stored, with one repair. A stored `Level` or `LevelUnlock`
// below 1 (which no level count makes valid and which would index per-level arrays at -1) is
// read as 1. The upper bound is the level scene's level count, unknown here: code that indexes
// per-level arrays uses LevelIndex(count), which clamps into the array, and the level setup calls
// ClampLevels(count) once it knows the count (a stored 999 then becomes the last level).
#include "engine/store/key_value_store.h"

namespace game {

class Preferences {
public:
    // The shared instance, created on first use with the defaults and then loaded from the store.
    static Preferences& Instance();
    // The store to use from now on (not owned; must outlive its use). When the instance exists
    // already it is loaded again from the new store. nullptr detaches the store: the instance
    // goes back to the defaults and later use works on the private memory store.
    static void SetStore(eng::KeyValueStore* store);
    // The store handed in (nullptr before SetStore): for the game's own option keys outside the
    // record, such as "showThiefSight".
    static eng::KeyValueStore* Store();

    // Reads every field from the store, each key with its default, in table order.
    void Load();
    // Writes all ten fields in table order, then flushes the store.
    void Save();
    // Deletes every entry of the store (not only ours), flushes, then loads the defaults.
    void Reset();

    // Properties: each setter assigns and then saves (all ten keys, then flush).
    int Level() const { return _level; }  // "level", default 1; 1-based level being played
    void SetLevel(int v) {
        _level = v;
        Save();
    }
    int LevelUnlock() const { return _levelUnlock; }  // "levelUnlock", default 1; highest open level
    void SetLevelUnlock(int v) {
        _levelUnlock = v;
        Save();
    }
    int Score() const { return _score; }  // "score", default 0
    void SetScore(int v) {
        _score = v;
        Save();
    }
    int RateUs() const { return _rateUs; }  // "rateUs", default 1
    void SetRateUs(int v) {
        _rateUs = v;
        Save();
    }
    int SwordSelected() const { return _SwordSelected; }  // "swordSelected", default 1
    void SetSwordSelected(int v) {
        _SwordSelected = v;
        Save();
    }
    int Sword1Unlock() const { return _Sword1Unlock; }  // "sword1Unlock", default 0
    void SetSword1Unlock(int v) {
        _Sword1Unlock = v;
        Save();
    }
    int Sword2Unlock() const { return _Sword2Unlock; }  // "sword2Unlock", default 0
    void SetSword2Unlock(int v) {
        _Sword2Unlock = v;
        Save();
    }
    int Coins() const { return _Coins; }  // "coins", default 0; the diamond balance, 0..kMaxCoins
    // Stores `v` clamped into 0..kMaxCoins.
    void SetCoins(int v);
    // Adds `delta` (a reward, or minus a price), saturating at 0 and kMaxCoins: never wraps.
    void AddCoins(int delta);
    int Control() const { return _control; }  // "control", default 1
    void SetControl(int v) {
        _control = v;
        Save();
    }
    int FirstTimeReward() const { return _firstTimeReward; }  // "firstTimeReward", default 0; 1 once paid
    void SetFirstTimeReward(int v) {
        _firstTimeReward = v;
        Save();
    }

    // `Level - 1` clamped into 0..levelCount-1: the safe index into a per-level array of
    // `levelCount` entries (0 when levelCount < 1).
    int LevelIndex(int levelCount) const;
    // Clamps `Level` and `LevelUnlock` into 1..levelCount; saves only when one changed.
    void ClampLevels(int levelCount);

    // The largest diamond balance kept; a stored balance beyond it (or below 0) is read clamped.
    static constexpr int kMaxCoins = 999'999'999;

private:
    Preferences() = default;
    eng::KeyValueStore& store();

    static Preferences* _instance;

    int _level = 1;
    int _levelUnlock = 1;
    int _score = 0;
    int _rateUs = 1;
    int _SwordSelected = 1;
    int _Sword1Unlock = 0;
    int _Sword2Unlock = 0;
    int _Coins = 0;
    int _control = 1;
    int _firstTimeReward = 0;
};

}  // namespace game
