/*
 * Decides on entry who shows the action button, this component itself or the ObjectManager
 * instance, according to the saved level. Leaving hides the button whichever of them showed it,
 * and may switch the whole place off.
 */
#include "game/interaction/player_destination_obj_script.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "game/interaction/object_manager.h"
#include "game/save/preferences.h"

namespace game {

void PlayerDestinationObjScript::OnTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    const int level = Preferences::Instance().Level();
    if (level == 1) {
        if (ActionBtn) ActionBtn->SetActive(true);
    } else if (level >= 2 && level <= 10) {
        // Without an ObjectManager instance, entering in these levels has no effect.
        if (ObjectManager::_instance) ObjectManager::_instance->ChkIfDesireObjectIsCollectedOrNot();
    }
}

void PlayerDestinationObjScript::OnTriggerExit(eng::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    if (ActionBtn) ActionBtn->SetActive(false);
    if (IFobjHave) gameObject().SetActive(false);
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::PlayerDestinationObjScript, "PlayerDestinationObjScript");
