#pragma once
// Internal to engine/nav: the Detour crowd behind NavSystem. Not for game code.
#include <DetourCrowd.h>

#include "engine/nav/nav_system.h"

namespace eng {

// One group of the crowd: a Detour crowd of its own, stepped on its own frames.
struct NavSystem::Crowd {
    dtCrowd* crowd = nullptr;
    int capacity = 0;
    int used = 0;
    float sinceStep = 0.f;  // seconds of scaled time since this group last stepped
    Crowd() : crowd(dtAllocCrowd()) {}
    ~Crowd() { dtFreeCrowd(crowd); }
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;
    const dtCrowdAgent* Agent(int slot) const { return crowd->getAgent(slot); }
    dtCrowdAgent* EditableAgent(int slot) const { return crowd->getEditableAgent(slot); }
};

}  // namespace eng
