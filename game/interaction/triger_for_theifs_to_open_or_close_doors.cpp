/*
 * Drives one door from a thief's crossings of a trigger volume: entry acts at once, while exit
 * hands the closing to a timed sequence. The flags decide which parts of an entry apply.
 */
#include "game/interaction/triger_for_theifs_to_open_or_close_doors.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "game/interaction/interactive_object.h"

namespace game {

namespace {
bool IsThief(const eng::Collider& c) {
    return c.tag() == "Theif";
}
}  // namespace

void TrigerForTheifsToOpenORCloseDoors::OnTriggerEnter(eng::Collider& other) {
    if (!DoorScript) return;  // a volume without its door does nothing
    if (BigCollider && IsThief(other)) DoorScript->openDoor();
    // With both flags set the next line wins, leaving PositionChoice true.
    if (FrontBool && IsThief(other)) DoorScript->PositionChoice = false;
    if (BackBool && IsThief(other)) DoorScript->PositionChoice = true;
}

void TrigerForTheifsToOpenORCloseDoors::OnTriggerExit(eng::Collider& other) {
    if (!DoorScript || !BigCollider || !IsThief(other)) return;
    eng::log::Debug("exit Collider");
    StartSequence("DelayDoorClose", DelayDoorClose());
    DoorScript->PositionChoice = false;
}

eng::Sequence TrigerForTheifsToOpenORCloseDoors::DelayDoorClose() {
    co_await eng::Seconds(1.0);
    // DoorScript is read again because the field may have changed during the wait.
    if (DoorScript) DoorScript->closeDoor();
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::TrigerForTheifsToOpenORCloseDoors, "TrigerForTheifsToOpenORCloseDoors");
