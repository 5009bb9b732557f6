#pragma once
// WheelMover: spins its object every frame about the chosen local axes (x, then y, then z, each
// by the full angle). The angle is per frame: it follows the frame rate and goes on at time
// scale 0.
//
// Designer fields:
//   turnSpeed  degrees per frame, default 10
//   X, Y, Z    spin about that local axis, default false
//   direction  factor of the angle, default 1 (-1 reverses)
#include "engine/core/component.h"

namespace game {

class WheelMover : public eng::Component {
public:
    float turnSpeed = 10.f;
    bool X = false;
    bool Y = false;
    bool Z = false;
    float direction = 1.f;

    void Update() override;

    static void Reflect(eng::TypeBuilder<WheelMover>& t) {
        t.Field("turnSpeed", &WheelMover::turnSpeed)
            .Field("X", &WheelMover::X)
            .Field("Y", &WheelMover::Y)
            .Field("Z", &WheelMover::Z)
            .Field("direction", &WheelMover::direction);
    }
};

}  // namespace game
