/*
 * Lets the player give actions other keys or pad buttons, and keeps those choices in the key-value
 * store. Only one chosen code per action and column is stored; Compose rebuilds the full bindings
 * from these choices and the defaults. Rebind changes live bindings by listing the choices,
 * swapping codes where actions collide and composing again. Load runs the stored choices through
 * the same Refusal and Compose, and leaves a column at its defaults when something in it is
 * unsound. RebindableActions is the table behind all of this: an action outside it cannot be
 * changed, and its default codes are refused to others.
 */
#include "game/frontend/key_bindings.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/save/preferences.h"

namespace game::keys {

namespace in = eng::input;

namespace {

constexpr Column kColumns[] = {Column::Keys, Column::Pad};

// Null means the action cannot be changed in this column: it is not in the table, or the column is
// Pad and its pad flag is false, as for the four move actions. The pointer stays valid because the
// table is static.
const Rebindable* FindRebindable(const std::string& action, Column c) {
    for (const Rebindable& r : RebindableActions())
        if (action == r.action) return c == Column::Pad && !r.pad ? nullptr : &r;
    return nullptr;
}

// Where an action is pressed: in play, or on the panels over it (the level's end, pause, the
// menus); a pad button is one action's among those that meet there.
enum : unsigned { kPlay = 1, kPanels = 2 };
// The result is a bit mask. Pause gives 3 (play and panels), Replay gives 2, and anything not
// named here, such as Sprint, gives 1.
unsigned Contexts(const std::string& action) {
    if (action == in::kReplay || action == in::kMenu || action == in::kVideo || action == in::kSettings)
        return kPanels;
    if (action == in::kPause) return kPlay | kPanels;
    return kPlay;
}
// Two actions that meet may not share a code. Keys always meet; pad buttons only when the masks
// overlap: Sprint and Replay give 1 & 2 = 0 and can share a button, while Pause (3) meets both.
bool Meet(Column c, const std::string& a, const std::string& b) {
    return c == Column::Keys || (Contexts(a) & Contexts(b)) != 0;
}

Code NoCode(Column c) {
    return c == Column::Keys ? 0 : int(in::PadButton::None);
}

// Key codes must lie in 1 to 255, and a KeyName that begins with "Key " counts as no name. The
// range is tested first, so a stray stored number is turned down before its name is looked up.
bool HasName(Code code, Column c) {
    if (c == Column::Pad) return code >= 0 && *in::PadButtonName(in::PadButton(code)) != '\0';
    return code > 0 && code < 256 && in::KeyName(code).rfind("Key ", 0) != 0;
}

// The order is kept, and Compose relies on it: it treats the first default code differently from
// the rest.
std::vector<Code> Codes(const in::Bindings& b, const std::string& action, Column c) {
    if (c == Column::Keys) return b.Keys(action);
    std::vector<Code> out;
    for (in::PadButton p : b.Pad(action)) out.push_back(int(p));
    return out;
}

void SetCodes(in::Bindings& b, const std::string& action, Column c, const std::vector<Code>& codes) {
    if (c == Column::Keys) {
        b.SetKeys(action, codes);
        return;
    }
    std::vector<in::PadButton> pad;
    for (Code k : codes) pad.push_back(in::PadButton(k));
    b.SetPad(action, std::move(pad));
}

std::vector<std::string> ActionsOf(const in::Bindings& b, Code code, Column c) {
    return c == Column::Keys ? b.ActionsOfKey(code) : b.ActionsOfPad(in::PadButton(code));
}

const char* Thing(Column c) {
    return c == Column::Keys ? "key" : "pad button";
}

}  // namespace

// The table order is also the order of Chosen, and so of the labels in messages and of the pairs
// LoadColumn checks.
const std::vector<Rebindable>& RebindableActions() {
    static const std::vector<Rebindable> all = {
        {in::kMoveForward, "Move forward", false},
        {in::kMoveBack, "Move back", false},
        {in::kMoveLeft, "Move left", false},
        {in::kMoveRight, "Move right", false},
        {in::kSprint, "Sprint", true},
        {in::kUse, "Pick up, open", true},
        {in::kAction, "Set the trap", true},
        {in::kView, "First person", true},
        {in::kPause, "Pause", true},
        {in::kHint, "Hint", true},
        {in::kGuide, "Guide", true},
        {in::kBriefing, "Briefing", true},
        {in::kCamera, "Thief camera", true},
        {in::kCameraNext, "Next thief", true},
        {in::kReplay, "Replay", true},
        {in::kMenu, "Menu", true},
        {in::kVideo, "Video", true},
        {in::kSettings, "Settings", true},
    };
    return all;
}

// These strings are what the store holds. With another prefix or action name, earlier choices are
// no longer found and the defaults apply.
std::string StoreKey(const std::string& action, Column c) {
    return (c == Column::Keys ? "key" : "pad") + action;
}

std::string CodeName(Code code, Column c) {
    if (!HasName(code, c)) return code == NoCode(c) ? "(none)" : in::KeyName(code);
    return c == Column::Keys ? in::KeyName(code) : std::string(in::PadButtonName(in::PadButton(code)));
}

Code Primary(const in::Bindings& b, const std::string& action, Column c) {
    return c == Column::Keys ? b.PrimaryKey(action) : int(b.PrimaryPad(action));
}

// An empty result means the code is free to choose. The name is checked first because the other
// messages are built from it.
std::string Refusal(Code code, Column c) {
    if (!HasName(code, c))
        return c == Column::Keys ? "That key cannot be used" : "That button cannot be used";
    const std::string name = CodeName(code, c);
    if (c == Column::Keys) {
        if (code == in::key::F12) return name + " is kept for screenshots";
        if (code == in::key::LeftAlt || code == in::key::RightAlt)
            return name + " is kept for freeing the cursor";
    } else {
        if (code == int(in::PadButton::Guide)) return name + " is kept for the system";
        if (code == int(in::PadButton::LeftStick)) return name + " is kept for sprinting with the stick";
    }
    // Looks at the defaults and not at the current bindings, so what the game keeps does not shift
    // with the player's choices. A code is kept as soon as one of its default actions cannot be
    // changed in this column.
    for (const std::string& a : ActionsOf(in::Bindings::Defaults(), code, c)) {
        if (FindRebindable(a, c)) continue;
        if (a.rfind("Slot", 0) == 0) return name + " is kept for the numbered buttons";
        if (a == in::kDebug) return name + " is kept for the developer overlay";
        return name + " is kept for the menus";
    }
    return {};
}

// Sets column c of every action that can be changed there and leaves the rest of base as it is.
// The extra codes come from the defaults, not from base, so repeated rebinding does not pile them
// up, and an extra that had given way returns once nobody has chosen it.
in::Bindings Compose(const Choice& chosen, Column c, const in::Bindings& base) {
    in::Bindings b = base;
    const in::Bindings defaults = in::Bindings::Defaults();
    auto choice = [&](const std::string& action) {
        for (const auto& [a, k] : chosen)
            if (a == action) return k;
        // An action missing from the choices counts as choosing its default, so a partial list is
        // enough.
        return Primary(defaults, action, c);
    };
    for (const Rebindable& r : RebindableActions()) {
        if (!FindRebindable(r.action, c)) continue;
        const Code mine = choice(r.action);
        std::vector<Code> codes{mine};
        // The default first one gives way to the chosen one unless the game keeps it (Escape).
        const std::vector<Code> own = Codes(defaults, r.action, c);
        // With defaults {A, B}, A free to choose, and C chosen, the result is {C, B}: A gives way
        // and B stays as an extra. If B is chosen, the result is just {B}.
        for (size_t i = 0; i < own.size(); ++i) {
            const Code k = own[i];
            if (i == 0 && Refusal(k, c).empty()) continue;
            // An extra is dropped when an action that meets this one has chosen it, or one press
            // would trigger both.
            const bool taken =
                std::any_of(RebindableActions().begin(), RebindableActions().end(), [&](const Rebindable& o) {
                    return FindRebindable(o.action, c) && Meet(c, o.action, r.action) &&
                           choice(o.action) == k;
                });
            if (k != mine && !taken) codes.push_back(k);
        }
        SetCodes(b, r.action, c, codes);
    }
    return b;
}

Choice Chosen(const in::Bindings& b, Column c) {
    Choice out;
    for (const Rebindable& r : RebindableActions())
        if (FindRebindable(r.action, c)) out.emplace_back(r.action, Primary(b, r.action, c));
    return out;
}

// On a refusal b is left untouched. Otherwise the code goes to the action, and an action that had
// chosen it gets the old one: with Sprint on A and Use on B, giving B to Sprint moves Use to A.
Outcome Rebind(in::Bindings& b, const std::string& action, Code code, Column c) {
    const Rebindable* r = FindRebindable(action, c);
    if (!r) return {false, action + " cannot be given a " + Thing(c)};
    // One the game keeps is refused, unless it is the action's own default (Escape pauses).
    if (std::string why = Refusal(code, c);
        !why.empty() && code != Primary(in::Bindings::Defaults(), action, c))
        return {false, why};
    const std::string name = CodeName(code, c);
    Choice chosen = Chosen(b, c);
    Code old = NoCode(c);
    for (const auto& [a, k] : chosen)
        if (a == action) old = k;
    if (old == code) return {true, std::string(r->label) + " stays on " + name};
    std::string message = std::string(r->label) + ": " + name;
    std::string moved;  // the actions that get `old` ("Set the trap and Replay": Pause meets both)
    for (auto& [a, k] : chosen) {
        if (a == action) {
            k = code;
        } else if (k == code && Meet(c, a, action)) {
            // On the pad several actions can get the old code, since actions that do not meet may
            // have shared the button.
            k = old;
            moved += (moved.empty() ? "" : " and ") + std::string(FindRebindable(a, c)->label);
        }
    }
    if (!moved.empty())
        message = name + " is now " + r->label + "; " + moved + " moved to " +
                  (old != NoCode(c) ? CodeName(old, c) : "no " + std::string(Thing(c)));
    // One another action had besides its own chosen one (Right Shift sprints) leaves it.
    for (const std::string& a : ActionsOf(b, code, c))
        if (a != action && FindRebindable(a, c) && Meet(c, a, action) && Primary(b, a, c) != code)
            message = name + " is now " + r->label + " (no longer " + FindRebindable(a, c)->label + ")";
    // Done last, because the messages above read the bindings as they were. Compose also takes the
    // code away from actions that held it as an extra and meet this one.
    b = Compose(chosen, c, b);
    return {true, message};
}

namespace {

// The column `c` of the store over `b`, or why it is not sound ("" when it is).
std::string LoadColumn(const eng::KeyValueStore& store, Column c, in::Bindings& b) {
    const in::Bindings defaults = in::Bindings::Defaults();
    Choice chosen;
    for (const Rebindable& r : RebindableActions()) {
        if (!FindRebindable(r.action, c)) continue;
        const std::string key = StoreKey(r.action, c);
        // Nothing stored is no error: Compose fills in the default.
        if (!store.HasKey(key)) continue;
        const int v = store.GetInt(key, 0);
        if (!HasName(v, c)) return key + " holds " + std::to_string(v) + ", no " + Thing(c) + " with a name";
        // The exception matches Rebind: an action may hold a kept code that is its own default.
        if (std::string refused = Refusal(v, c); !refused.empty() && v != Primary(defaults, r.action, c))
            return key + " holds " + CodeName(v, c) + ": " + refused;
        chosen.emplace_back(r.action, v);
    }
    // Composed apart from b, which is assigned only after the check below, so a column is taken
    // whole or not at all.
    const in::Bindings composed = Compose(chosen, c, b);
    // Each chosen once among the actions that meet (a stored one can also meet a default one).
    const Choice all = Chosen(composed, c);
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            if (all[i].second == all[j].second && Meet(c, all[i].first, all[j].first))
                return CodeName(all[i].second, c) + " is stored for both " + all[i].first + " and " +
                       all[j].first;
    b = composed;
    return {};
}

}  // namespace

// Each column stands alone: a bad key entry does not cost the player the pad choices. Either
// problem pointer may be null, and its string is written only on failure, so callers pass empty
// strings.
in::Bindings Load(const eng::KeyValueStore* store, std::string* problem, std::string* padProblem) {
    in::Bindings b = in::Bindings::Defaults();
    if (!store) return b;
    for (Column c : kColumns) {
        const std::string why = LoadColumn(*store, c, b);
        if (std::string* out = c == Column::Keys ? problem : padProblem; out && !why.empty()) *out = why;
    }
    return b;
}

// Extra codes are not written, since Load derives them again. The defaults are written out too, so
// a later change of a default does not reach a player who has stored.
void Store(eng::KeyValueStore& store, const in::Bindings& b) {
    for (Column c : kColumns)
        for (const auto& [action, k] : Chosen(b, c)) store.SetInt(StoreKey(action, c), k);
    store.Flush();
}

void ApplyStored(eng::World& world) {
    auto* input = world.services().Get<in::Input>();
    if (!input) return;
    std::string problem, padProblem;
    // Replaces the live bindings in one go, also when a column was unsound; the reasons are only
    // logged afterwards.
    input->bindings() = Load(Preferences::Store(), &problem, &padProblem);
    if (!problem.empty()) eng::log::Warn("key bindings: {}; the default keys are used", problem);
    if (!padProblem.empty()) eng::log::Warn("pad bindings: {}; the default pad buttons are used", padProblem);
}

}  // namespace game::keys
