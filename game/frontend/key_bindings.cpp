#include "game/frontend/key_bindings.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/save/preferences.h"

namespace game::keys {

namespace in = eng::input;

namespace {

const Rebindable* FindRebindable(const std::string& action) {
    for (const Rebindable& r : RebindableActions())
        if (action == r.action) return &r;
    return nullptr;
}

bool HasName(in::Key k) {
    return k > 0 && k < 256 && in::KeyName(k).rfind("Key ", 0) != 0;
}

}  // namespace

const std::vector<Rebindable>& RebindableActions() {
    static const std::vector<Rebindable> all = {
        {in::kMoveForward, "Move forward"},
        {in::kMoveBack, "Move back"},
        {in::kMoveLeft, "Move left"},
        {in::kMoveRight, "Move right"},
        {in::kSprint, "Sprint"},
        {in::kUse, "Pick up, open"},
        {in::kAction, "Set the trap"},
        {in::kView, "First person"},
        {in::kPause, "Pause"},
        {in::kHint, "Hint"},
        {in::kGuide, "Guide"},
        {in::kBriefing, "Briefing"},
        {in::kCamera, "Thief camera"},
        {in::kCameraNext, "Next thief"},
        {in::kReplay, "Replay"},
        {in::kMenu, "Menu"},
        {in::kVideo, "Video"},
        {in::kSettings, "Settings"},
    };
    return all;
}

std::string StoreKey(const std::string& action) {
    return "key" + action;
}

std::string Refusal(in::Key k) {
    if (!HasName(k)) return "That key cannot be used";
    const std::string name = in::KeyName(k);
    if (k == in::key::F12) return name + " is kept for screenshots";
    if (k == in::key::LeftAlt || k == in::key::RightAlt) return name + " is kept for freeing the cursor";
    for (const std::string& a : in::Bindings::Defaults().ActionsOfKey(k)) {
        if (FindRebindable(a)) continue;
        if (a.rfind("Slot", 0) == 0) return name + " is kept for the numbered buttons";
        if (a == in::kDebug) return name + " is kept for the developer overlay";
        return name + " is kept for the menus";
    }
    return {};
}

in::Bindings Compose(const std::vector<std::pair<std::string, in::Key>>& chosen) {
    in::Bindings b = in::Bindings::Defaults();
    const in::Bindings defaults = b;
    auto choice = [&](const std::string& action) {
        for (const auto& [a, k] : chosen)
            if (a == action) return k;
        return defaults.PrimaryKey(action);
    };
    std::vector<in::Key> taken;
    for (const Rebindable& r : RebindableActions()) taken.push_back(choice(r.action));
    for (const Rebindable& r : RebindableActions()) {
        const in::Key mine = choice(r.action);
        std::vector<in::Key> keys{mine};
        // The default first key gives way to the chosen one unless the game keeps it (Escape).
        const std::vector<in::Key>& own = defaults.Keys(r.action);
        for (size_t i = 0; i < own.size(); ++i) {
            const in::Key k = own[i];
            if (i == 0 && Refusal(k).empty()) continue;
            if (k != mine && std::find(taken.begin(), taken.end(), k) == taken.end()) keys.push_back(k);
        }
        b.SetKeys(r.action, std::move(keys));
    }
    return b;
}

std::vector<std::pair<std::string, in::Key>> Chosen(const in::Bindings& b) {
    std::vector<std::pair<std::string, in::Key>> out;
    for (const Rebindable& r : RebindableActions()) out.emplace_back(r.action, b.PrimaryKey(r.action));
    return out;
}

Outcome Rebind(in::Bindings& b, const std::string& action, in::Key k) {
    const Rebindable* r = FindRebindable(action);
    if (!r) return {false, action + " cannot be given a key"};
    // A key the game keeps is refused, unless it is the action's own default (Escape pauses).
    if (std::string why = Refusal(k); !why.empty() && k != in::Bindings::Defaults().PrimaryKey(action))
        return {false, why};
    const std::string name = in::KeyName(k);
    auto chosen = Chosen(b);
    in::Key old = 0;
    for (const auto& [a, key] : chosen)
        if (a == action) old = key;
    if (old == k) return {true, std::string(r->label) + " stays on " + name};
    std::string message = std::string(r->label) + ": " + name;
    for (auto& [a, key] : chosen) {
        if (a == action) {
            key = k;
        } else if (key == k) {
            key = old;
            message = name + " is now " + r->label + "; " + FindRebindable(a)->label + " moved to " +
                      (old ? in::KeyName(old) : std::string("no key"));
        }
    }
    // A key another action had besides its own chosen one (Right Shift sprints) leaves it.
    for (const std::string& a : b.ActionsOfKey(k))
        if (a != action && FindRebindable(a) && b.PrimaryKey(a) != k)
            message = name + " is now " + r->label + " (no longer " + FindRebindable(a)->label + ")";
    b = Compose(chosen);
    return {true, message};
}

in::Bindings Load(const eng::KeyValueStore* store, std::string* problem) {
    std::vector<std::pair<std::string, in::Key>> chosen;
    if (store) {
        for (const Rebindable& r : RebindableActions()) {
            const std::string key = StoreKey(r.action);
            if (!store->HasKey(key)) continue;
            const int v = store->GetInt(key, 0);
            std::string why;
            if (!HasName(v))
                why = key + " holds " + std::to_string(v) + ", no key with a name";
            else if (std::string refused = Refusal(v);
                     !refused.empty() && v != in::Bindings::Defaults().PrimaryKey(r.action))
                why = key + " holds " + in::KeyName(v) + ": " + refused;
            if (!why.empty()) {
                if (problem) *problem = why;
                return in::Bindings::Defaults();
            }
            chosen.emplace_back(r.action, v);
        }
    }
    in::Bindings b = Compose(chosen);
    // Each key chosen once (a stored key can also meet a default one).
    const auto all = Chosen(b);
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            if (all[i].second == all[j].second) {
                if (problem)
                    *problem = in::KeyName(all[i].second) + " is stored for both " + all[i].first + " and " +
                               all[j].first;
                return in::Bindings::Defaults();
            }
    return b;
}

void Store(eng::KeyValueStore& store, const in::Bindings& b) {
    for (const auto& [action, k] : Chosen(b)) store.SetInt(StoreKey(action), k);
    store.Flush();
}

void ApplyStored(eng::World& world) {
    auto* input = world.services().Get<in::Input>();
    if (!input) return;
    std::string problem;
    input->bindings() = Load(Preferences::Store(), &problem);
    if (!problem.empty()) eng::log::Warn("key bindings: {}; the default keys are used", problem);
}

}  // namespace game::keys
