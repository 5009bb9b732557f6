/*
 * Applies one rotation per chosen axis in turn, so later turns build on the orientation left by
 * earlier ones.
 */
#include "game/interaction/wheel_mover.h"

#include "engine/core/object.h"

namespace game {

void WheelMover::Update() {
    const float a = direction * turnSpeed;
    if (X) transform().Rotate({a, 0.f, 0.f});
    if (Y) transform().Rotate({0.f, a, 0.f});
    if (Z) transform().Rotate({0.f, 0.f, a});
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::WheelMover, "WheelMover");
