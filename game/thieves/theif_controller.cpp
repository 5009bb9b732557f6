#include "game/thieves/theif_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "game/level/game_manager.h"
#include "game/save/preferences.h"

PH_REGISTER_COMPONENT(game::TheifController);

namespace game {

void TheifController::Reflect(eng::TypeBuilder<TheifController>& t) {
    t.Field("RandomNumStoreInt", &TheifController::RandomNumStoreInt)
        .Field("PlayerTransforms", &TheifController::PlayerTransforms)
        .Field("DistanceRestrictionInt", &TheifController::DistanceRestrictionInt)
        .Field("AngleRestrictionInt", &TheifController::AngleRestrictionInt)
        .Field("IsPlayer", &TheifController::IsPlayer)
        .Field("TargetRangeOutBool", &TheifController::TargetRangeOutBool)
        .Field("PreviusInt", &TheifController::PreviusInt)
        .Field("TargetClass", &TheifController::TargetClass)
        .Field("agent", &TheifController::agent)
        .Field("NotFallen", &TheifController::NotFallen)
        .Field("camera", &TheifController::camera)
        .Field("displayName", &TheifController::displayName)
        .Field("graceSeconds", &TheifController::graceSeconds)
        .Op("TargetChangeFunction", &TheifController::TargetChangeFunction);
}

ViewCone::ViewCone(float range, float halfAngle) : range(range), halfAngle(halfAngle) {
    // The angle between two directions lies in [0, 180]: a half-angle outside it sees all or none.
    if (halfAngle > 180.f)
        cosHalf = -2.f;
    else if (!(halfAngle > 0.f))
        cosHalf = 2.f;
    else
        cosHalf = std::cos(glm::radians(halfAngle));
}

bool ViewCone::InRange(const eng::Vec3& eye, const eng::Vec3& at) const {
    const eng::Vec3 d = at - eye;
    const float dd = glm::dot(d, d);
    return range > 0.f && dd < range * range;
}

bool ViewCone::Sees(const eng::Vec3& eye, const eng::Vec3& forward, const eng::Vec3& at) const {
    const eng::Vec3 d = at - eye;
    const float dd = glm::dot(d, d);
    if (!InRange(eye, at)) return false;
    // angle(d, forward) < halfAngle  <=>  cos(angle) > cos(halfAngle): no acos per test.
    const float denom = std::sqrt(dd * glm::dot(forward, forward));
    if (denom < 1e-15f) return halfAngle > 0.f;  // no direction: the angle counts as 0
    return std::clamp(glm::dot(d, forward) / denom, -1.f, 1.f) > cosHalf;
}

bool InViewCone(const eng::Vec3& eye, const eng::Vec3& forward, const eng::Vec3& at, float range,
                float halfAngle) {
    return ViewCone(range, halfAngle).Sees(eye, forward, at);
}

bool TheifController::Sees(const eng::Vec3& at, float rangeMargin, float angleMargin) const {
    if (NotFallen) return false;
    if (rangeMargin == 0.f && angleMargin == 0.f) {
        // The cone's cosine is kept while the designer's fields stay as they are.
        if (cone_.range != DistanceRestrictionInt || cone_.halfAngle != AngleRestrictionInt)
            cone_ = ViewCone(DistanceRestrictionInt, AngleRestrictionInt);
        // Out of range (most tests): no forward direction worked out.
        const eng::Vec3 eye = transform().position();
        if (!cone_.InRange(eye, at)) return false;
        return cone_.Sees(eye, transform().forward(), at);
    }
    return InViewCone(transform().position(), transform().forward(), at, DistanceRestrictionInt + rangeMargin,
                      AngleRestrictionInt + angleMargin);
}

eng::Animator* TheifController::animator() {
    if (!animator_) animator_ = gameObject().GetComponentInChildren<eng::Animator>(true);
    return animator_;
}

void TheifController::Start() {
    TargetChangeFunction();
}

void TheifController::OnEnable() {
    caughtPlayer = false;
    graceUntil_ = world().time().time + std::max(0.0, double(graceSeconds));
}

bool TheifController::inGrace() const {
    return world().time().time < graceUntil_;
}

void TheifController::TargetChangeFunction() {
    eng::log::Debug("navemesh chnage tARGETfUNCTION");
    agent = gameObject().GetComponent<eng::NavMeshAgent>();
    if (!agent) return;
    if (IsPlayer) {
        if (PlayerTransforms) agent->SetDestination(PlayerTransforms->transform().position());
        return;
    }
    if (TargetClass.empty()) return;
    const int levels = static_cast<int>(TargetClass.size());
    const std::vector<eng::GameObject*>& set =
        TargetClass[Preferences::Instance().LevelIndex(levels)].TargetObj;
    const int n = static_cast<int>(set.size());
    // The draw repeats until it differs from the previous waypoint. With fewer than two
    // waypoints that could never end: stand still instead.
    if (n == 0 || (n == 1 && PreviusInt == 0)) {
        agent->ResetPath();
        return;
    }
    // In the grace after coming into play, a waypoint whose way (along the navigation mesh, else
    // straight) passes within sight of the player (plus kGraceMargin) is drawn again, a few times
    // at most: nobody walks up to the spawn, or stops where it sees it, in the first seconds.
    const bool spare = inGrace() && PlayerTransforms;
    const float clearance = DistanceRestrictionInt + kGraceMargin;
    const eng::Vec3 player = spare ? PlayerTransforms->transform().position() : eng::Vec3(0.f);
    eng::NavSystem* nav = nullptr;
    auto nearPlayer = [&](int i) {
        const eng::GameObject* w = set[static_cast<size_t>(i)];
        if (!spare || !w) return false;
        if (!nav) nav = world().services().Get<eng::NavSystem>();
        eng::NavPath path;
        if (!nav || !nav->CalculatePath(transform().position(), w->transform().position(), path) ||
            path.corners.size() < 2)
            path.corners = {transform().position(), w->transform().position()};
        const eng::Vec2 p(player.x, player.z);
        for (size_t k = 1; k < path.corners.size(); ++k) {
            const eng::Vec2 a(path.corners[k - 1].x, path.corners[k - 1].z);
            const eng::Vec2 ab = eng::Vec2(path.corners[k].x, path.corners[k].z) - a;
            const float len2 = glm::dot(ab, ab);
            const float u = len2 > 1e-8f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
            if (glm::length(a + ab * u - p) < clearance) return true;
        }
        return false;
    };
    int r = 0;
    int redraws = 0;
    do {
        r = world().random().Range(0, n);
    } while ((r == PreviusInt && n > 1) || (nearPlayer(r) && ++redraws < 4 * n));
    if (r == PreviusInt) {
        agent->ResetPath();
        return;
    }
    RandomNumStoreInt = r;
    eng::GameObject* wp = set[static_cast<size_t>(r)];
    if (!wp) return;
    if (auto* box = wp->GetComponent<eng::BoxCollider>()) box->SetEnabled(true);
    agent->SetDestination(wp->transform().position());
    PreviusInt = r;
}

const std::vector<eng::GameObject*>& TheifController::Waypoints() const {
    static const std::vector<eng::GameObject*> kNone;
    if (TargetClass.empty()) return kNone;
    return TargetClass[Preferences::Instance().LevelIndex(static_cast<int>(TargetClass.size()))].TargetObj;
}

void TheifController::GiveUpChase() {
    StopSequence("WaitOnPointDelay");
    if (TargetRangeOutBool) {
        agent = gameObject().GetComponent<eng::NavMeshAgent>();
        if (agent) agent->speed = kPatrolSpeedAfterChase;
        TargetRangeOutBool = false;
    }
    if (eng::Animator* a = animator()) {
        a->SetBool("a", false);
        a->SetBool("b", false);
    }
    IsPlayer = false;
    TargetChangeFunction();
}

void TheifController::OnTriggerEnter(eng::Collider& other) {
    eng::GameObject& o = other.gameObject();
    if (o.CompareTag("Point")) {
        if (auto* box = o.GetComponent<eng::BoxCollider>()) box->SetEnabled(false);
        StartSequence("WaitOnPointDelay", WaitOnPointDelay());
    }
    if (o.CompareTag("CamOn") && camera) camera->SetActive(true);
}

eng::Sequence TheifController::WaitOnPointDelay() {
    if (auto* a = animator()) a->SetBool("b", true);
    co_await eng::Seconds(kWaypointWait);
    if (auto* a = animator()) a->SetBool("b", false);
    TargetChangeFunction();
}

void TheifController::Update() {
    if (!PlayerTransforms) return;
    const eng::Vec3 self = transform().position();
    const eng::Vec3 player = PlayerTransforms->transform().position();
    direction = player - self;
    ChkDistanceForTest = glm::length(direction);
    // The angle itself only while the player is within range, where it can matter.
    if (ChkDistanceForTest < DistanceRestrictionInt) angle = eng::Angle(direction, transform().forward());

    const bool grace = inGrace();
    const bool detected = !grace && Sees(player);
    // Whether the waypoint wait runs, asked once a frame (this frame's own starts and stops kept).
    bool waiting = !detected && IsSequenceRunning("WaitOnPointDelay");
    if (detected) {
        StopSequence("WaitOnPointDelay");
        eng::Animator* a = animator();
        if (a) a->SetBool("b", false);
        IsPlayer = true;
        TargetChangeFunction();
        TargetRangeOutBool = true;
        if (agent) agent->speed = kChaseSpeed;
        if (a) a->SetBool("a", true);
    } else {
        IsPlayer = false;
        if (TargetRangeOutBool) {
            if (agent) agent->speed = kPatrolSpeedAfterChase;
            if (eng::Animator* a = animator()) a->SetBool("a", false);
            TargetChangeFunction();
            TargetRangeOutBool = false;
        } else if (!NotFallen && !waiting && agent && agent->hasDestination()) {
            // At its destination, but its waypoint's volume was disarmed by someone else passing.
            // (The distance first: it is the test that rules most thieves out.)
            const eng::Vec3 to = agent->destination() - self;
            // (hypot is never below either axis: most thieves are ruled out without it.)
            if (std::fabs(to.x) < kArrivedDistance && std::fabs(to.z) < kArrivedDistance &&
                std::hypot(to.x, to.z) < kArrivedDistance && std::fabs(to.y) < 1.f && !agent->pathPending()) {
                StartSequence("WaitOnPointDelay", WaitOnPointDelay());
                waiting = IsSequenceRunning("WaitOnPointDelay");
            }
        }
    }
    // Walking to a waypoint without headway: another way.
    const double now = world().time().time;
    const bool walking = !IsPlayer && !NotFallen && agent && agent->enabled() && agent->hasDestination() &&
                         agent->speed > 0.f && !waiting;
    if (!walking || glm::length(self - headwayFrom_) > kStuckDistance) {
        headwayFrom_ = self;
        headwayAt_ = now;
    } else if (now - headwayAt_ > kStuckSeconds) {
        eng::log::Debug("thief made no headway: another waypoint");
        TargetChangeFunction();
        headwayAt_ = now;
    }
    // No catch while play stands still (a pause, the briefing) or once the level's outcome has
    // begun (the win banner runs): the first outcome holds.
    GameManager* gm = GameManager::_instance;
    if (ChkDistanceForTest <= kCatchDistance && !grace && (!gm || gm->CaptureAllowed())) {
        caughtPlayer = true;
        PlayerTransforms->SetActive(false);
        if (GameManager::_instance) GameManager::_instance->GameOver();
    }
}

}  // namespace game
