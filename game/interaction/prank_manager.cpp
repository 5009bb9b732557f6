/*
 * Carries out the current level's prank when the action button is pressed. The handler looks up
 * the level's record, starts the player's action, then swaps the scene objects in an order that
 * depends on the level. Every level's path leads to RunMessage, either directly or through a
 * sequence that waits first. The sequences look the record up again through Entry instead of
 * keeping a pointer across the wait.
 */
#include "game/interaction/prank_manager.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/interaction/object_manager.h"
#include "game/interaction/player_controller.h"
#include "game/save/preferences.h"

namespace game {

namespace {
void Show(eng::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

// Levels count from 1 and records from 0, so level 10 needs at least ten records and reads index
// 9. The pointer goes into ObjectsClassScript and is valid only until that vector is resized.
const ObjectsClass* PrankManager::Entry() const {
    const int level = Preferences::Instance().Level();
    if (level < 1 || static_cast<size_t>(level) > ObjectsClassScript.size()) return nullptr;
    return &ObjectsClassScript[static_cast<size_t>(level - 1)];
}

void PrankManager::PlayAction() {
    const ObjectsClass* e = Entry();
    // A missing record, player or parameter name skips the clip silently; the object swap in the
    // caller still goes ahead.
    if (!e || !Player || e->PlayerAnmWhenActionPerform.empty()) return;
    if (auto* pc = Player->GetComponent<PlayerController>())
        pc->PlayAction(e->PlayerAnmWhenActionPerform);
    else
        eng::log::Warn("PrankManager: {} has no PlayerController to play '{}'", Player->Path(),
                       e->PlayerAnmWhenActionPerform);
}

void PrankManager::RunMessage() {
    StartSequence("TExtShowToRunFromActionPlace", TExtShowToRunFromActionPlace());
}

void PrankManager::SlotButtonOff() {
    if (ObjectManager::_instance) ObjectManager::_instance->ButtonIntractiveFalseIfActionPerform();
}

void PrankManager::ActionPerformBtnFunction() {
    const int level = Preferences::Instance().Level();
    if (level < 1 || level > 10) return;
    const ObjectsClass* e = Entry();
    // Levels outside 1 to 10 have already returned quietly, so the warning means that a level with
    // a prank lacks its record.
    if (!e) {
        eng::log::Warn("PrankManager: no prank record for level {}", level);
        return;
    }
    PlayAction();
    switch (level) {
        // The one level that leaves the slot button alone. Its extra object is shown and, unlike
        // level 4's, not hidden again afterwards.
        case 1:
            Show(e->nonActiveObj, false);
            Show(e->ActiveORActionPerformObject, true);
            StartSequence("ChangeAnmDElay", ChangeAnmDElay());
            Show(e->ObjToactiveWhenActionPerformIfNeeded, true);
            break;
        case 2:
            Show(e->nonActiveObj, false);
            Show(e->ActiveORActionPerformObject, true);
            // The local position is copied, so the object lands exactly on the destination only if
            // both parents share the same space.
            if (e->ActiveORActionPerformObject && e->ObjectTogiveDestination)
                e->ActiveORActionPerformObject->transform().SetLocalPosition(
                    e->ObjectTogiveDestination->transform().localPosition());
            RunMessage();
            SlotButtonOff();
            break;
        case 3:
        case 6:
        case 7:
            Show(e->nonActiveObj, false);
            Show(e->ActiveORActionPerformObject, true);
            RunMessage();
            SlotButtonOff();
            break;
        case 4:
            // ActiveORActionPerformObject is not shown in this case, because the sequence reveals
            // it after its 3 s wait.
            StartSequence("ChangeAnmDElayWithWaterEffects", ChangeAnmDElayWithWaterEffects());
            Show(e->nonActiveObj, false);
            SlotButtonOff();
            break;
        case 5:
            Show(e->nonActiveObj, false);
            Show(e->ActiveORActionPerformObject, true);
            StartSequence("ChangeAnmDElay", ChangeAnmDElay());
            SlotButtonOff();
            break;
        case 8:
        case 9:
            Show(e->ActiveORActionPerformObject, true);
            Show(e->nonActiveObj, false);
            RunMessage();
            SlotButtonOff();
            break;
        case 10:
            Show(e->ActiveORActionPerformObject, true);
            Show(e->nonActiveObj, false);
            StartSequence("ChangeAnmDElay", ChangeAnmDElay());
            SlotButtonOff();
            break;
        default:
            break;
    }
}

eng::Sequence PrankManager::ChangeAnmDElay() {
    co_await eng::Seconds(2.0);
    RunMessage();
}

eng::Sequence PrankManager::ChangeAnmDElayWithWaterEffects() {
    if (const ObjectsClass* e = Entry()) Show(e->ObjToactiveWhenActionPerformIfNeeded, true);
    co_await eng::Seconds(3.0);
    // Index 3 is the record of level 4, the only level that starts this sequence.
    if (ObjectsClassScript.size() > 3) Show(ObjectsClassScript[3].ActiveORActionPerformObject, true);
    if (const ObjectsClass* e = Entry()) Show(e->ObjToactiveWhenActionPerformIfNeeded, false);
    RunMessage();
}

eng::Sequence PrankManager::TExtShowToRunFromActionPlace() {
    // The box is reached through its label, so with no label assigned there is no box to show and
    // only the instruction is hidden.
    eng::GameObject* box = InstructionForRunText ? InstructionForRunText->gameObject().parent() : nullptr;
    // The run message replaces the instruction to perform the action: never both on screen.
    if (ObjectManager::_instance) ObjectManager::_instance->HideInstruction();
    Show(box, true);
    if (InstructionForRunText) InstructionForRunText->text = kRunText;
    co_await eng::Seconds(4.0);
    Show(box, false);
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::PrankManager, "PrankManager");
