#pragma once
// A walker on the navigation mesh. The NavSystem steers every enabled agent (World frame step 8,
// systems' Update; the crowd steps at NavCrowdSettings::stepRate and the transforms are
// interpolated in between) and writes its position into the object's transform every frame,
// turning the object about +Y to face where it walks.
//
// Enabled flag (Component::SetEnabled, or the object's activity): a disabled agent is taken off
// the mesh and stays where it is; its transform may be set freely. When it is enabled again it
// snaps to the mesh point nearest its transform and walks on to its destination, if it had one.
// Setting the transform of an enabled agent is a Warp to that point.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class NavSystem;

class NavMeshAgent : public Component {
public:
    // Designer fields. They may be changed at any time; the crowd picks changes up each frame.
    float speed = 3.5f;          // top walking speed, m/s, >= 0; 0 holds the agent where it stands
    float angularSpeed = 120.f;  // turning speed towards the walking direction, degrees/s; <= 0 turns at once
    float acceleration = 8.f;    // m/s^2, > 0
    float stoppingDistance =
        0.f;  // the agent stops this far (metres, along the path) short of its destination
    float radius =
        0.3f;  // metres, keeps agents apart (the mesh itself is built for NavBuildSettings::agentRadius)
    float height = 1.8f;         // metres
    bool updateRotation = true;  // turn the object to face the walking direction

    // Asks the agent to walk to `target` (world metres). The target is taken to the nearest mesh
    // point; an unreachable target makes the agent walk to the nearest reachable point.
    // A disabled agent keeps the destination for when it is enabled again. Returns false when no
    // mesh point lies near `target` (or no mesh is loaded); the agent then keeps its old request.
    bool SetDestination(const Vec3& target);
    // The last destination asked for (as given), or the agent's position when it has none.
    Vec3 destination() const;
    bool hasDestination() const { return hasDestination_; }
    // Forgets the destination; the agent stops.
    void ResetPath();
    // Moves the agent to `position` without walking: an enabled agent lands on the nearest mesh
    // point (false, and nothing moves, when there is none); a disabled one is simply placed there.
    // The destination is kept.
    bool Warp(const Vec3& position);

    // Path state, as of the last NavSystem update.
    bool pathPending() const;  // a path is being searched
    bool hasPath() const;      // walking, or standing at the end of a path short of arrival
    bool isOnNavMesh() const { return slot_ >= 0; }
    bool pathPartial() const;  // the destination is unreachable; walking to the nearest point
    // Metres along the path to its end (the destination, or the nearest reachable point); at
    // arrival the distance that was left (<= stoppingDistance); 0 without a path.
    float remainingDistance() const { return remaining_; }
    // World velocity, m/s (zero for a disabled agent).
    Vec3 velocity() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(TypeBuilder<NavMeshAgent>& t) {
        t.Field("speed", &NavMeshAgent::speed)
            .Field("angularSpeed", &NavMeshAgent::angularSpeed)
            .Field("acceleration", &NavMeshAgent::acceleration)
            .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
            .Field("radius", &NavMeshAgent::radius)
            .Field("height", &NavMeshAgent::height)
            .Field("updateRotation", &NavMeshAgent::updateRotation);
    }

private:
    friend class NavSystem;
    NavSystem* system_ = nullptr;  // set while registered (enabled and a NavSystem is installed)
    int slot_ = -1;                // crowd agent index (in its group) while on the mesh
    int group_ = -1;               // the crowd group holding it
    int index_ = -1;               // position in the system's agent list
    Vec3 destination_{0.f};
    bool hasDestination_ = false;
    bool requestDirty_ = false;  // destination to be sent to the crowd
    bool arrived_ = false;
    float remaining_ = 0.f;
    Vec3 written_{0.f};  // the position the system last wrote (tells a Warp by transform)
    float pushed_[5] = {-1.f, -1.f, -1.f, -1.f,
                        -1.f};           // speed, acceleration, radius, height, stopping as last sent
    Quat shownRot_{1.f, 0.f, 0.f, 0.f};  // the rotation the system last wrote
    float yaw_ = 0.f;                    // heading of shownRot_, radians about +Y from +Z
    float wantYaw_ = 0.f;                // heading of the crowd velocity at the last step
    bool turning_ = false;               // wantYaw_ not reached yet
    bool warnedCollider_ = false;
    bool syncDeferred_ = false;  // an in-between pose's move report was deferred (large crowds)
    Vec3 from_{0.f},
        to_{0.f};  // shown position is interpolated between these when the crowd steps slower than frames
    // The mesh point nearest to the destination last asked for, on the mesh of `nearestEpoch_`:
    // a target asked for again (a chase of someone standing still) needs no new search.
    Vec3 nearestFor_{0.f}, nearest_{0.f};
    uint64_t nearestRef_ = 0;
    uint64_t nearestEpoch_ = 0;  // 0: none
};

}  // namespace eng
