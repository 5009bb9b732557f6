#pragma once
// The player's keys and pad buttons: which actions the settings let the player give a key and a
// pad button of their choice, how a choice is taken from the action that had it, and how it is
// kept in the save store. The keyboard and the pad are two columns of the same rules (Column).
//
// Each rebindable action has one key (and, except movement, which the left stick does, one pad
// button) of the player's choice: its first one, the one the badges and the controls card show.
// The others it has by default stay with it while no action has chosen them: the arrows keep
// moving (they also drive the menus), Escape keeps pausing (it also cancels), Right Shift sprints
// until some action takes it, pad A keeps Use and B keeps Sprint (they are also Submit and Cancel).
//
// Keys kept for the game itself cannot be chosen: Enter (Submit), Escape (Cancel; it also ends
// the wait for a key), the arrows (menu navigation), the number row (numbered buttons and the
// inventory), F3 (the developer overlay), F12 (screenshots); Alt frees the cursor and never
// reaches the menus. A key no name is known for cannot be chosen either (it could not be shown).
// Pad buttons kept: A (Submit), B (Cancel; it ends the wait for a button), the D-pad (menu
// navigation), L3 (sprint with the stick), Home (the system's).
//
// One key presses one rebindable action. On the pad some actions share a button by default, as
// they never meet: the actions of play (Sprint ... Next thief) and those of the panels (Replay,
// Menu, Video, Settings) are pressed under different screens; Pause is both (it also resumes). A
// pad button is one action's among the actions that meet.
//
// Store: "key" + action ("keyMoveForward", "keyHint", ...) holds the chosen key's USB HID usage
// (the same physical key on every layout), "pad" + action ("padHint") the chosen pad button's
// number (eng::input::PadButton). A change writes every rebindable action's key and button and
// flushes. At start a stored column that is not whole and sound (a key or button that has no
// name, one kept for the game, one chosen twice) is not used: its defaults are, with a log line;
// the stored values are left as they are.
#include <string>
#include <vector>

#include "engine/input/bindings.h"
#include "engine/store/key_value_store.h"

namespace eng {
class World;
}

namespace game::keys {

enum class Column { Keys, Pad };

struct Rebindable {
    const char* action;
    const char* label;  // as the controls page shows it
    bool pad;           // has a pad button of choice (movement is the left stick)
};
// In the order the controls page lists them.
const std::vector<Rebindable>& RebindableActions();
// The store key of an action's chosen key ("keyMoveForward") or pad button ("padMoveForward").
std::string StoreKey(const std::string& action, Column c = Column::Keys);

// A key (HID usage) or a pad button (eng::input::PadButton) by its number.
using Code = int;
// Its name as shown ("Space", "RB"), "(none)" for no key or button.
std::string CodeName(Code code, Column c);
// The chosen key or button of `action` (0 or PadButton::None when it has none).
Code Primary(const eng::input::Bindings& b, const std::string& action, Column c);

// Why `code` cannot be chosen ("Enter is kept for the menus"), or "" when it can.
std::string Refusal(Code code, Column c = Column::Keys);

using Choice = std::vector<std::pair<std::string, Code>>;
// `base` with each rebindable action's key (or pad button) of `c` as given in `chosen` (action ->
// code; actions not in it keep their default): every rebindable action's keys made its chosen one
// followed by its further defaults (and a first one the game keeps) that no action it meets has
// chosen. The other column stays as in `base`.
eng::input::Bindings Compose(const Choice& chosen, Column c = Column::Keys,
                             const eng::input::Bindings& base = eng::input::Bindings::Defaults());

// The chosen key (or pad button) of every rebindable action of the column in `b`, in the order of
// RebindableActions().
Choice Chosen(const eng::input::Bindings& b, Column c = Column::Keys);

struct Outcome {
    bool taken = false;   // false: refused (nothing changed)
    std::string message;  // what the player is told: the refusal, or where a clash went
};
// Gives `action` the key (or pad button) `code` in `b`. One that another rebindable action it
// meets has chosen is swapped: that action gets the one `action` had. A refused code (Refusal) or
// an action that is not rebindable in the column changes nothing.
Outcome Rebind(eng::input::Bindings& b, const std::string& action, Code code, Column c = Column::Keys);

// The bindings the store holds (each column's defaults when it holds none of it, or a set that is
// not sound: see the top; `problem` and `padProblem` then say why when given).
eng::input::Bindings Load(const eng::KeyValueStore* store, std::string* problem = nullptr,
                          std::string* padProblem = nullptr);
// Writes every rebindable action's chosen key and pad button and flushes.
void Store(eng::KeyValueStore& store, const eng::input::Bindings& b);

// The world's input layer gets the stored bindings (logged when a stored column is not used).
void ApplyStored(eng::World& world);

}  // namespace game::keys
