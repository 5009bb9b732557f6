/*
 * Holds ten integers in memory and reads or writes them through the current store: the one handed
 * in, or a memory store when there is none. Load repairs out-of-range values in memory only, so a
 * repaired number reaches the store with the next Save. The instance and the store pointer are
 * process-wide state without locking, and replacing the store resets an instance that already
 * exists.
 */
#include "game/save/preferences.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/store/memory_store.h"

namespace game {

namespace {
eng::KeyValueStore* g_store = nullptr;  // handed in by the application

eng::KeyValueStore& FallbackStore() {
    static eng::MemoryStore s;
    return s;
}
}  // namespace

Preferences* Preferences::_instance = nullptr;

Preferences& Preferences::Instance() {
    if (!_instance) {
        _instance = new Preferences();  // lives until the process ends
        _instance->Load();
    }
    return *_instance;
}

void Preferences::SetStore(eng::KeyValueStore* s) {
    g_store = s;
    // The fields must go back to their defaults first: with a null store Load is skipped, and
    // nothing else would clear the old values.
    if (_instance) {
        *_instance = Preferences();
        if (s) _instance->Load();
    }
}

eng::KeyValueStore* Preferences::Store() {
    return g_store;
}

eng::KeyValueStore& Preferences::store() {
    if (!g_store) {
        // The flag is static, so the warning appears once per process although every Load and Save
        // without a store comes through here.
        static bool warned = false;
        if (!warned)
            eng::log::Warn("Preferences used before a save store was set; progress will not be kept");
        warned = true;
        return FallbackStore();
    }
    return *g_store;
}

void Preferences::Load() {
    eng::KeyValueStore& s = store();
    _level = s.GetInt("level", 1);
    _levelUnlock = s.GetInt("levelUnlock", 1);
    _score = s.GetInt("score", 0);
    _rateUs = s.GetInt("rateUs", 1);
    _SwordSelected = s.GetInt("swordSelected", 1);
    _Sword1Unlock = s.GetInt("sword1Unlock", 0);
    _Sword2Unlock = s.GetInt("sword2Unlock", 0);
    _Coins = s.GetInt("coins", 0);
    _control = s.GetInt("control", 1);
    _firstTimeReward = s.GetInt("firstTimeReward", 0);
    // A stored -5 becomes 0 and 1,000,000,000 becomes 999,999,999; the warning is logged before
    // the assignment so that it still shows the stored number.
    if (_Coins < 0 || _Coins > kMaxCoins) {
        eng::log::Warn("stored diamond balance {} outside 0..{}; reading it as {}", _Coins, kMaxCoins,
                       std::clamp(_Coins, 0, kMaxCoins));
        _Coins = std::clamp(_Coins, 0, kMaxCoins);
    }
    if (_score < 0) {
        eng::log::Warn("stored score {} below 0; reading it as 0", _score);
        _score = 0;
    }
    if (_level < 1 || _levelUnlock < 1) {
        eng::log::Warn("stored level {} / unlocked level {} below 1; reading them as 1", _level,
                       _levelUnlock);
        _level = std::max(_level, 1);
        _levelUnlock = std::max(_levelUnlock, 1);
    }
}

void Preferences::Save() {
    eng::KeyValueStore& s = store();
    s.SetInt("level", _level);
    s.SetInt("levelUnlock", _levelUnlock);
    s.SetInt("score", _score);
    s.SetInt("rateUs", _rateUs);
    s.SetInt("swordSelected", _SwordSelected);
    s.SetInt("sword1Unlock", _Sword1Unlock);
    s.SetInt("sword2Unlock", _Sword2Unlock);
    s.SetInt("coins", _Coins);
    s.SetInt("control", _control);
    s.SetInt("firstTimeReward", _firstTimeReward);
    s.Flush();
}

void Preferences::Reset() {
    eng::KeyValueStore& s = store();
    // Best times kept in this store go too. Load then finds no keys and falls back to its
    // defaults.
    s.DeleteAll();
    s.Flush();
    Load();
}

void Preferences::SetCoins(int v) {
    _Coins = std::clamp(v, 0, kMaxCoins);
    Save();
}

void Preferences::AddCoins(int delta) {
    // Widened before adding: 999,999,999 plus 2,000,000,000 does not fit a 32-bit int, and the
    // clamp can act only on a correct sum.
    const long long sum = static_cast<long long>(_Coins) + delta;
    SetCoins(static_cast<int>(std::clamp<long long>(sum, 0, kMaxCoins)));
}

int Preferences::LevelIndex(int levelCount) const {
    if (levelCount < 1) return 0;
    return std::clamp(_level, 1, levelCount) - 1;
}

void Preferences::ClampLevels(int levelCount) {
    // std::clamp needs a lower bound no greater than the upper one, so a count below 1 has to
    // leave before the calls below.
    if (levelCount < 1) return;
    const int level = std::clamp(_level, 1, levelCount);
    const int unlock = std::clamp(_levelUnlock, 1, levelCount);
    if (level == _level && unlock == _levelUnlock) return;
    eng::log::Warn("stored level {} / unlocked level {} outside 1..{}; clamped", _level, _levelUnlock,
                   levelCount);
    _level = level;
    _levelUnlock = unlock;
    Save();
}

}  // namespace game
