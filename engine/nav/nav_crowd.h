#pragma once
// Internal to engine/nav: the Detour crowd behind NavSystem. Not for game code.
#include <DetourCrowd.h>

#include "engine/nav/nav_system.h"

namespace eng {

struct NavSystem::Crowd {
    dtCrowd* crowd = nullptr;
    Crowd() : crowd(dtAllocCrowd()) {}
    ~Crowd() { dtFreeCrowd(crowd); }
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;
    const dtCrowdAgent* Agent(int slot) const { return crowd->getAgent(slot); }
    dtCrowdAgent* EditableAgent(int slot) const { return crowd->getEditableAgent(slot); }
};

}  // namespace eng
