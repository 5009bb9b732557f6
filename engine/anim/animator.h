#pragma once
// Animation controller: named bool parameters that a character's or prop's pose follows.
// Headless it is pure state; the renderer reads `pose()` and the parameters to pose the model.
//
// Designer fields:
//   defaultBools  names of parameters that start true (e.g. "Idle")
//   clip          name of a one-shot clip played while `playing` (fades, door swings); optional
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace eng {

class Animator : public Component {
public:
    std::vector<std::string> defaultBools;
    std::string clip;  // clip the renderer plays from the start when Play() is called

    void SetBool(std::string_view name, bool value);
    // Unknown parameters read false.
    bool GetBool(std::string_view name) const;
    // The first parameter that is true, in the order they were first set: what the pose shows.
    std::string_view activePose() const;
    // Seconds since the last parameter change (scaled time): lets a pose blend in.
    double sinceChange() const;
    // Restarts `clip` (or the named clip) from its first frame.
    void Play(std::string_view clipName = {});
    const std::string& playingClip() const { return playing_; }
    double clipTime() const;
    // Number of parameter changes so far; renderers and tests can watch it.
    uint64_t changes() const { return changes_; }
    // Number of times the controller became active-and-enabled; lets a follower (a fade) notice
    // a restart even when it was disabled and enabled again within one frame.
    uint64_t enableCount() const { return enables_; }

    void Awake() override;
    void OnEnable() override { ++enables_; }

    static void Reflect(TypeBuilder<Animator>& t) {
        t.Field("defaultBools", &Animator::defaultBools).Field("clip", &Animator::clip);
    }

private:
    struct Param {
        std::string name;
        bool value;
    };
    std::vector<Param> params_;
    double changedAt_ = 0.0;
    double clipStart_ = 0.0;
    std::string playing_;
    uint64_t changes_ = 0;
    uint64_t enables_ = 0;
};

}  // namespace eng
