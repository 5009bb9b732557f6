#pragma once
// IkSolver: a two-bone limb (an arm: shoulder, elbow, hand) that reaches for a target. On the
// root bone's object. Every LateUpdate while enabled, the root and middle bones are turned
// (cyclic coordinate descent, a few passes) so that the end bone's position comes as close to the
// target as the bone lengths allow. Disabled, it leaves the bones as animation or code put them:
// the limb is released.
//
// Designer fields:
//   middle      the middle bone (elbow), a descendant of this object
//   end         the end bone (hand), a descendant of `middle`
//   target      the object to reach for; none: the solver does nothing
//   iterations  passes per frame, default 4 (1..32)
//   weight      0..1, how far towards the solved pose each frame turns, default 1
#include "engine/core/component.h"

namespace eng {

class IkSolver : public Component {
public:
    GameObject* middle = nullptr;
    GameObject* end = nullptr;
    GameObject* target = nullptr;
    int iterations = 4;
    float weight = 1.f;

    void LateUpdate() override;
    // One solve now (what LateUpdate does while enabled).
    void Solve();

    static void Reflect(TypeBuilder<IkSolver>& t) {
        t.Field("middle", &IkSolver::middle)
            .Field("end", &IkSolver::end)
            .Field("target", &IkSolver::target)
            .Field("iterations", &IkSolver::iterations)
            .Field("weight", &IkSolver::weight);
    }
};

}  // namespace eng
