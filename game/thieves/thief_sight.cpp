/*
 * Sizes a thief's view wedge once at Start, then switches the wedge and the chase mark on and off.
 * The mark needs both shown_ and chasing_, so LateUpdate and SetShown each reapply it when their
 * own half changes.
 */
#include "game/thieves/thief_sight.h"

#include <cmath>

#include "engine/core/world.h"
#include "game/save/preferences.h"
#include "game/thieves/theif_controller.h"

PH_REGISTER_COMPONENT(game::ThiefSight);

namespace game {

void ThiefSight::Start() {
    if (!thief) thief = gameObject().GetComponentInParent<TheifController>();
    eng::KeyValueStore* store = Preferences::Store();
    shown_ = !store || store->GetInt(kOptionKey, 1) != 0;
    if (sight) {
        sight->SetActive(shown_);
        if (thief) {
            // Width of the wedge at its far end follows the half-angle of the cone.
            const float range = thief->DistanceRestrictionInt;
            // The clamp keeps the tangent above zero and finite, short of 90 degrees. Range 5 at
            // 45 degrees gives half = 1, a wedge 10 wide and 5 long.
            const float half = std::tan(glm::radians(glm::clamp(thief->AngleRestrictionInt, 1.f, 80.f)));
            sight->transform().SetLocalScale({2.f * range * half, 1.f, range});
        }
    }
    if (alertMark) alertMark->SetActive(false);
}

void ThiefSight::LateUpdate() {
    const bool chasing = thief && thief->IsPlayer && !thief->NotFallen;
    // Acts only when the chase starts or ends.
    if (chasing == chasing_) return;
    chasing_ = chasing;
    if (alertMark) alertMark->SetActive(chasing && shown_);
}

void ThiefSight::SetShown(bool shown) {
    if (eng::KeyValueStore* store = Preferences::Store()) {
        store->SetInt(kOptionKey, shown ? 1 : 0);
        store->Flush();
    }
    shown_ = shown;
    if (sight) sight->SetActive(shown_);
    if (alertMark) alertMark->SetActive(chasing_ && shown_);
}

}  // namespace game
