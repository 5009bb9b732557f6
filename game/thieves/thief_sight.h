#pragma once
// ThiefSight: shows the player what a thief sees. `sight` (a faint cone or wedge laid out in the
// scene under the thief, scaled here to the thief's range) is shown while the option allows it;
// `alertMark` (an "!" over the head) is shown while the thief chases the player.
// The option is the store key "showThiefSight" (1 shown, 0 hidden; default 1), read at Start
// and whenever SetShown is called.
#include "engine/core/component.h"

namespace game {

class TheifController;

class ThiefSight : public eng::Component {
public:
    static constexpr const char* kOptionKey = "showThiefSight";

    TheifController* thief = nullptr;  // the thief watched; found on the parent objects when unset
    eng::GameObject* sight = nullptr;  // scaled so its local z = 1 reaches the detection range
    eng::GameObject* alertMark = nullptr;

    void Start() override;
    void LateUpdate() override;
    // Stores the option and applies it.
    void SetShown(bool shown);
    bool shown() const { return shown_; }

    static void Reflect(eng::TypeBuilder<ThiefSight>& t) {
        t.Field("thief", &ThiefSight::thief)
            .Field("sight", &ThiefSight::sight)
            .Field("alertMark", &ThiefSight::alertMark);
    }

private:
    bool shown_ = true;
    bool chasing_ = false;
};

}  // namespace game
