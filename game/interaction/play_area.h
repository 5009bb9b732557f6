#pragma once
// PlayArea: where the player can walk. Sets the physics world's bounds (PhysicsWorld::SetBounds),
// which a CharacterController never leaves, to the ground's extent seen from above: the player
// can walk to the very edge of the garden but never off it, so no place exists from which no
// direction leads back (past an edge a player would drop beside the ground and stand on air).
// Set while the component is active; cleared again when it goes.
//
// Designer fields:
//   ground  the object whose collider is the outermost walkable ground (the lawn); its world
//           bounds give the area across, and its bottom the lowest a player's feet may go
//   min, max  world corners used when there is no ground (default: none; nothing is set)
//   height  metres the area reaches above the ground's top, default 20 (above every floor)
#include "engine/core/component.h"

namespace game {

class PlayArea : public eng::Component {
public:
    eng::GameObject* ground = nullptr;
    eng::Vec3 min{0.f};
    eng::Vec3 max{0.f};
    float height = 20.f;

    void OnEnable() override;
    void OnDisable() override;
    // The area as set now; false when there is none (no ground and min == max).
    bool Area(eng::Vec3& lo, eng::Vec3& hi) const;

    static void Reflect(eng::TypeBuilder<PlayArea>& t) {
        t.Field("ground", &PlayArea::ground)
            .Field("min", &PlayArea::min)
            .Field("max", &PlayArea::max)
            .Field("height", &PlayArea::height);
    }

private:
    bool set_ = false;
};

}  // namespace game
