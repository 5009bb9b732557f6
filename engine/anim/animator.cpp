/*
 * Stores named bools in the order they were first set and stamps each change with world time, so a
 * pose and its blend progress can be read back from that state.
 */
#include "engine/anim/animator.h"

#include "engine/core/world.h"

PH_REGISTER_COMPONENT_AS(eng::Animator, "Animator");

namespace eng {

void Animator::Awake() {
    for (const auto& n : defaultBools) SetBool(n, true);
}

void Animator::SetBool(std::string_view name, bool value) {
    for (auto& p : params_)
        if (p.name == name) {
            // Writing the value already held leaves the stamp and counter alone, so setting it
            // every frame does not restart a blend.
            if (p.value != value) {
                p.value = value;
                changedAt_ = world().time().time;
                ++changes_;
            }
            return;
        }
    // A new name counts as a change even when set to false.
    params_.push_back({std::string(name), value});
    changedAt_ = world().time().time;
    ++changes_;
}

bool Animator::GetBool(std::string_view name) const {
    for (const auto& p : params_)
        if (p.name == name) return p.value;
    return false;
}

std::string_view Animator::activePose() const {
    for (const auto& p : params_)
        if (p.value) return p.name;
    return {};
}

double Animator::sinceChange() const {
    return world().time().time - changedAt_;
}

void Animator::Play(std::string_view clipName) {
    playing_ = clipName.empty() ? clip : std::string(clipName);
    clipStart_ = world().time().time;
}

double Animator::clipTime() const {
    return world().time().time - clipStart_;
}

}  // namespace eng
