#pragma once
// TheifController: a thief's patrol between the level's waypoints, its view cone and the catch.
//
// The thief walks to a random waypoint of the current level (never the one it came from), stands
// there 10 s ("b" true), and walks on. Every frame it tests the player against its view cone:
// distance < DistanceRestrictionInt and 3D angle to its forward < AngleRestrictionInt (both
// strict; walls do not hide the player). While the player is inside it chases ("a" true, speed
// 1.5, destination = the player, every frame); when the player gets out it goes back to patrol at
// speed 0.8. Whatever it is doing, a thief within 1.0 of the player catches the player: the
// player object is deactivated and GameManager::GameOver ends the level.
//
// Designer fields:
//   PlayerTransforms        the player object
//   DistanceRestrictionInt  detection range, metres (a float)
//   AngleRestrictionInt     half-angle of the view cone, degrees (a float)
//   PreviusInt              waypoint index the first draw must avoid; default 0
//   TargetClass             one waypoint set per level (index Level - 1); each waypoint is an
//                           object tagged "Point" with a trigger BoxCollider
//   agent                   the thief's NavMeshAgent (fetched again at every target change)
//   NotFallen               true once the thief has fallen into a trap: it never detects again
//   camera                  object switched on when the thief enters a volume tagged "CamOn"
//   displayName             how the game names this thief to the player ("the thief in black"),
//                           e.g. on the game-over panel; default empty: "a thief"
//   graceSeconds            default 5: for this long after the thief comes into play (its object
//                           becomes active: play begins, or a revive sends it back) it neither
//                           sees nor catches the player, so nobody is caught at the spawn before
//                           they could move; nor does it set out in that time for a waypoint
//                           whose way (along the navigation mesh) passes within
//                           DistanceRestrictionInt + 0.5 m of the player (it draws again, at most
//                           4 x the set's size)
// Maintained by the code: RandomNumStoreInt, direction, angle, IsPlayer, TargetRangeOutBool,
// ChkDistanceForTest (`angle` is updated while the player is within DistanceRestrictionInt),
// caughtPlayer (set when this thief caught the player, until it is enabled again).
//
// Any armed "Point" volume counts as an arrival, so a thief walking through the volume another
// thief is heading for disarms it, and that thief would then stand at its destination for ever.
// A thief that stands within kArrivedDistance of its waypoint destination, not waiting and not
// chasing, therefore begins its wait there as if it had arrived. And a thief that walks to a
// waypoint but makes no headway (under kStuckDistance in kStuckSeconds: two thieves meeting in a
// door too narrow for both) draws a new waypoint, so the two never stand face to face for good.
//
// A waypoint set with fewer than two usable waypoints cannot give a new destination each time:
// the thief then stands still instead of drawing forever (the scene checker reports such sets).
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/nav/nav_mesh_agent.h"

namespace game {

// The view cone of a thief standing at `eye` and facing `forward`: `at` is seen when it is nearer
// than `range` and the unsigned 3D angle between `at - eye` and `forward` is below `halfAngle`
// degrees (both strict; walls do not hide). TheifController's detection is this test with its own
// range and half-angle; the bot asks it too, with margins, for where thieves will be.
bool InViewCone(const eng::Vec3& eye, const eng::Vec3& forward, const eng::Vec3& at, float range,
                float halfAngle);

// The same test with the half-angle's cosine worked out once, for a cone tested many times.
struct ViewCone {
    float range = 0.f, halfAngle = 0.f;
    float cosHalf = 2.f;  // nothing is seen until the cone is made
    ViewCone() = default;
    ViewCone(float range, float halfAngle);
    bool Sees(const eng::Vec3& eye, const eng::Vec3& forward, const eng::Vec3& at) const;
    // The range part of Sees alone (no direction needed).
    bool InRange(const eng::Vec3& eye, const eng::Vec3& at) const;
};

struct TargetClass {
    std::vector<eng::GameObject*> TargetObj;
    static void Reflect(eng::TypeBuilder<TargetClass>& t) { t.Field("TargetObj", &TargetClass::TargetObj); }
};

class TheifController : public eng::Component {
public:
    static constexpr float kCatchDistance = 1.0f;
    static constexpr float kChaseSpeed = 1.5f;
    static constexpr float kGraceMargin = 0.5f;
    static constexpr float kPatrolSpeedAfterChase = 0.8f;
    static constexpr double kWaypointWait = 10.0;
    static constexpr float kArrivedDistance = 0.6f;  // horizontally; within 1 m in height
    static constexpr double kStuckSeconds = 4.0;
    static constexpr float kStuckDistance = 0.15f;

    int RandomNumStoreInt = 0;
    eng::GameObject* PlayerTransforms = nullptr;
    eng::Vec3 direction{0.f};
    float angle = 0.f;
    float DistanceRestrictionInt = 6.f;
    float AngleRestrictionInt = 45.f;
    bool IsPlayer = false;
    bool TargetRangeOutBool = false;
    int PreviusInt = 0;
    std::vector<game::TargetClass> TargetClass;
    eng::NavMeshAgent* agent = nullptr;
    float ChkDistanceForTest = 0.f;
    bool NotFallen = false;
    eng::GameObject* camera = nullptr;
    std::string displayName;
    float graceSeconds = 5.f;
    bool caughtPlayer = false;

    void TargetChangeFunction();
    // Whether this thief detects a player standing at `at` now: the view cone of its pose with
    // DistanceRestrictionInt + rangeMargin and AngleRestrictionInt + angleMargin, and not fallen.
    // With no margins this is the test of Update (which also waits out graceSeconds).
    bool Sees(const eng::Vec3& at, float rangeMargin = 0.f, float angleMargin = 0.f) const;
    // "Caught by ..." names: displayName, or "a thief".
    std::string nameForPlayer() const { return displayName.empty() ? "a thief" : displayName; }
    // Whether the grace after coming into play still holds (see graceSeconds).
    bool inGrace() const;
    // Ends a chase as losing sight of the player does (patrol speed after a chase, the chase
    // animation off) and heads for a new waypoint. Used by the revive.
    void GiveUpChase();
    // The waypoints of the current level (empty when the level has none).
    const std::vector<eng::GameObject*>& Waypoints() const;

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;

    static void Reflect(eng::TypeBuilder<TheifController>& t);

    // The thief's animation controller (on its object or its model below it).
    eng::Animator* animator();

private:
    eng::Sequence WaitOnPointDelay();
    eng::Animator* animator_ = nullptr;
    mutable ViewCone cone_;  // of DistanceRestrictionInt and AngleRestrictionInt
    double graceUntil_ = 0.0;
    eng::Vec3 headwayFrom_{1e9f};  // where it stood when it last made headway, and when
    double headwayAt_ = 0.0;
};

}  // namespace game
