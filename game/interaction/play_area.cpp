/*
 * Turns a ground collider or two corners into a box and keeps it as the physics bounds while the
 * component is enabled.
 */
#include "game/interaction/play_area.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

PH_REGISTER_COMPONENT(game::PlayArea);

namespace game {

bool PlayArea::Area(eng::Vec3& lo, eng::Vec3& hi) const {
    if (ground) {
        const auto* c = ground->GetComponent<eng::Collider>();
        if (!c) {
            eng::log::Warn("PlayArea on {}: the ground {} has no collider", gameObject().Path(),
                           ground->Path());
            return false;
        }
        const eng::WorldShape s = c->ComputeWorldShape();
        lo = s.aabbMin;
        hi = s.aabbMax;
        // Only the top is raised: a ground spanning y -0.5 to 0 with height 20 gives -0.5 to 20.
        hi.y += height;
        return true;
    }
    if (min == max) return false;
    // The corners may be given in any order, as each axis is sorted separately.
    lo = glm::min(min, max);
    hi = glm::max(min, max);
    return true;
}

void PlayArea::OnEnable() {
    auto* physics = world().services().Get<eng::PhysicsWorld>();
    eng::Vec3 lo, hi;
    if (!physics || !Area(lo, hi)) return;
    physics->SetBounds(lo, hi);
    set_ = true;
}

void PlayArea::OnDisable() {
    // Bounds are cleared only if this component set them.
    if (!set_) return;
    set_ = false;
    if (auto* physics = world().services().Get<eng::PhysicsWorld>()) physics->ClearBounds();
}

}  // namespace game
