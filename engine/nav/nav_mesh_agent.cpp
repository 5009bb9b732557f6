/*
 * Keeps an agent's walking request and passes the work to the NavSystem it is registered with.
 * While system_ is null, destinations and warps act on the component alone and wait for OnEnable
 * to register it. Path state and velocity are read live from the agent's crowd entry, so without
 * one they give false or zero.
 */
#include "engine/nav/nav_mesh_agent.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_crowd.h"
#include "engine/nav/nav_system.h"

namespace eng {

// RequestDestination reads destination_ from the agent, so the new target is stored before the
// call and the old one put back when it returns false.
bool NavMeshAgent::SetDestination(const Vec3& target) {
    const Vec3 oldDest = destination_;
    const bool oldHas = hasDestination_;
    destination_ = target;
    hasDestination_ = true;
    if (!system_) {
        requestDirty_ = true;  // sent when the agent is enabled
        arrived_ = false;
        return true;
    }
    if (system_->RequestDestination(*this)) return true;
    destination_ = oldDest;
    hasDestination_ = oldHas;
    return false;
}

Vec3 NavMeshAgent::destination() const {
    return hasDestination_ ? destination_ : transform().position();
}

void NavMeshAgent::ResetPath() {
    hasDestination_ = false;
    if (system_) system_->ClearRequest(*this);
    requestDirty_ = false;
    arrived_ = false;
    remaining_ = 0.f;
}

bool NavMeshAgent::Warp(const Vec3& position) {
    if (!system_) {
        transform().SetPosition(position);
        return true;
    }
    return system_->Place(*this, position);
}

bool NavMeshAgent::pathPending() const {
    if (!system_ || !hasDestination_) return false;
    // Not yet sent to the crowd still counts as pending, so a caller polling after SetDestination
    // sees no gap.
    if (requestDirty_) return true;
    const dtCrowdAgent* ag = system_->CrowdAgent(*this);
    if (!ag) return false;
    const unsigned char s = ag->targetState;
    return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavMeshAgent::hasPath() const {
    const dtCrowdAgent* ag = system_ && !arrived_ ? system_->CrowdAgent(*this) : nullptr;
    return ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavMeshAgent::pathPartial() const {
    const dtCrowdAgent* ag = system_ ? system_->CrowdAgent(*this) : nullptr;
    return ag && ag->partial;
}

Vec3 NavMeshAgent::velocity() const {
    const dtCrowdAgent* ag = system_ && speed > 0.f ? system_->CrowdAgent(*this) : nullptr;
    if (!ag) return Vec3(0.f);
    const float* v = ag->vel;
    return Vec3(v[0], v[1], v[2]);
}

void NavMeshAgent::OnEnable() {
    if (auto* nav = world().services().Get<NavSystem>()) nav->Register(*this);
}

void NavMeshAgent::OnDisable() {
    if (system_) system_->Unregister(*this);
}

void NavMeshAgent::OnDestroy() {
    // After OnDisable this does nothing, as Unregister has already cleared system_.
    if (system_) system_->Unregister(*this);
}

}  // namespace eng

PH_REGISTER_COMPONENT_AS(eng::NavMeshAgent, "NavMeshAgent");
