#pragma once
// The player's keys: which actions the settings let the player give a key of their choice, how a
// chosen key is taken from the action that had it, and how the choice is kept in the save store.
//
// Each rebindable action has one key of the player's choice (its first key, the one the badges and
// the controls card show). The other keys it has by default stay with it while no action has
// chosen them: the arrows keep moving (they also drive the menus), Escape keeps pausing (it also
// cancels), Right Shift sprints until some action takes it.
//
// Keys kept for the game itself cannot be chosen: Enter (Submit), Escape (Cancel; it also ends
// the wait for a key), the arrows (menu navigation), the number row (numbered buttons and the
// inventory), F3 (the developer overlay), F12 (screenshots); Alt frees the cursor and never
// reaches the menus. A key no name is known for cannot be chosen either (it could not be shown).
//
// Store: "key" + action ("keyMoveForward", "keyHint", ...) holds the chosen key's USB HID usage
// (the same physical key on every layout). A change writes every rebindable action's key and
// flushes. At start a stored set that is not whole and sound (a key that is not a key with a
// name, one kept for the game, one chosen twice) is not used: the defaults are, with a log line;
// the stored values are left as they are.
#include <string>
#include <vector>

#include "engine/input/bindings.h"
#include "engine/store/key_value_store.h"

namespace eng {
class World;
}

namespace game::keys {

struct Rebindable {
    const char* action;
    const char* label;  // as the controls page shows it
};
// In the order the controls page lists them.
const std::vector<Rebindable>& RebindableActions();
// The store key of an action's chosen key ("keyMoveForward").
std::string StoreKey(const std::string& action);

// Why `k` cannot be chosen ("Enter is kept for the menus"), or "" when it can.
std::string Refusal(eng::input::Key k);

// The bindings with each rebindable action's chosen key as given in `chosen` (action -> key;
// actions not in it keep their default): the defaults, with every rebindable action's keys made
// its chosen key followed by its further default keys (and a first one the game keeps) that no
// action has chosen.
eng::input::Bindings Compose(const std::vector<std::pair<std::string, eng::input::Key>>& chosen);

// The chosen key of every rebindable action in `b`, in the order of RebindableActions().
std::vector<std::pair<std::string, eng::input::Key>> Chosen(const eng::input::Bindings& b);

struct Outcome {
    bool taken = false;   // false: refused (nothing changed)
    std::string message;  // what the player is told: the refusal, or where a clash went
};
// Gives `action` the key `k` in `b`. A key that another rebindable action has chosen is swapped:
// that action gets the key `action` had. A refused key (Refusal) or an action that is not
// rebindable changes nothing.
Outcome Rebind(eng::input::Bindings& b, const std::string& action, eng::input::Key k);

// The bindings the store holds (the defaults when it holds none, or a set that is not sound: see
// the top; `problem` then says why when given).
eng::input::Bindings Load(const eng::KeyValueStore* store, std::string* problem = nullptr);
// Writes every rebindable action's chosen key and flushes.
void Store(eng::KeyValueStore& store, const eng::input::Bindings& b);

// The world's input layer gets the stored bindings (logged when the stored set is not used).
void ApplyStored(eng::World& world);

}  // namespace game::keys
