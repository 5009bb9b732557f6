/*
 * Keeps a navigation mesh in step with the scene and walks the registered agents over it in one or
 * more Detour crowds. Queries, placements, destination requests and the frame update call
 * EnsureMesh first, which rebuilds when the geometry is marked dirty. A new mesh means new crowds,
 * so RebuildCrowd puts the agents back in and their destinations are sent again. Update detects
 * transforms moved by others, steps the groups that are due, takes over their results in AfterStep
 * and blends the poses into the transforms in Show. An agent stays in agents_ while registered but
 * has a slot only while it is on the mesh.
 */
#include "engine/nav/nav_system.h"

#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/nav/nav_crowd.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_scene_geometry.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace eng {

namespace {

// A transform further than this from where the system left it was moved by someone else: a warp.
constexpr float kWarpTolerance = 1e-3f;
// An agent closer than this (metres along its path) to the end has arrived.
constexpr float kArriveDistance = 0.05f;
// Nearest-mesh-point searches widen step by step (half extents, metres).
constexpr float kSearchSteps[] = {0.5f, 2.f, 8.f, 32.f};

// Tries small boxes first and stops at the first hit, so the wide, costly search runs only for
// points far from the mesh. A point 5 m to the side is missed at 0.5 and 2 and found at 8. The
// vertical half extent is never below 2 m. A successful query can still have found no polygon,
// which is why ref is checked too.
bool FindNearest(const NavMesh& mesh, const Vec3& p, dtPolyRef& ref, Vec3& nearest) {
    dtNavMeshQuery* q = mesh.detourQuery();
    if (!q) return false;
    dtQueryFilter filter;
    for (float e : kSearchSteps) {
        const float ext[3] = {e, std::max(e, 2.f), e};
        ref = 0;
        if (dtStatusSucceed(q->findNearestPoly(&p.x, ext, &filter, &ref, &nearest.x)) && ref) return true;
    }
    return false;
}

Vec3 ToVec3(const float* f) {
    return Vec3(f[0], f[1], f[2]);
}

// Root objects (the usual walker) are read and written through their local pose: no matrix.
Vec3 WorldPos(const Transform& t) {
    return t.gameObject().parent() ? t.position() : t.localPosition();
}
void SetWorldPos(Transform& t, const Vec3& p) {
    if (t.gameObject().parent())
        t.SetPosition(p);
    else
        t.SetLocalPosition(p);
}

// Largest crowd step, seconds: a longer frame (a stall) is walked in one step of this length.
constexpr float kMaxStep = 0.25f;

// Walks from the agent through the corners the crowd currently knows. From the origin with corners
// (3,0,0) and (3,0,4) that is 3 + 4 = 7 m. With no corners it takes the horizontal distance to the
// corridor's target and ignores height.
float RemainingOf(const dtCrowdAgent& ag) {
    const Vec3 pos = ToVec3(ag.npos);
    if (ag.ncorners == 0) {
        const float* t = ag.corridor.getTarget();
        return std::hypot(t[0] - pos.x, t[2] - pos.z);
    }
    float d = 0.f;
    Vec3 prev = pos;
    for (int i = 0; i < ag.ncorners; ++i) {
        const Vec3 c = ToVec3(&ag.cornerVerts[i * 3]);
        d += Distance(prev, c);
        prev = c;
    }
    // The crowd holds just the next few corners. When the last one is not the path's end, the rest
    // is taken as a straight line, so the result can be shorter than the real way but not longer.
    if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
        d += Distance(prev, ToVec3(ag.corridor.getTarget()));
    return d;
}

}  // namespace

NavSystem::NavSystem(World& world, NavSettings settings) : world_(world), settings_(std::move(settings)) {
    if (settings_.useCache && settings_.cacheDir.empty()) settings_.cacheDir = DefaultNavCacheDir();
    // An empty folder is what turns caching off in NavMesh::Build.
    if (!settings_.useCache) settings_.cacheDir.clear();
    world_.AddSystem(*this, SystemOrder::Navigation);
    world_.services().Set<NavSystem>(this);
    // Agents enabled before this system existed found no service in OnEnable, so they are picked
    // up here.
    for (NavMeshAgent* a : world_.FindObjectsOfType<NavMeshAgent>())
        if (a->isActiveAndEnabled() && !a->system_) Register(*a);
}

NavSystem::~NavSystem() {
    // Clearing the back pointers lets agents outlive the system: their later OnDisable finds no
    // system and does nothing.
    for (NavMeshAgent* a : agents_) {
        a->system_ = nullptr;
        a->slot_ = -1;
        a->index_ = -1;
    }
    agents_.clear();
    crowds_.clear();
    world_.RemoveSystem(*this);
    if (world_.services().Get<NavSystem>() == this) world_.services().Set<NavSystem>(nullptr);
}

// ---- the mesh ---------------------------------------------------------------------------------------

NavBuildReport NavSystem::BuildTriangles(const NavTriangles& tris) {
    lastBuild_ = mesh_.Build(tris, settings_.build, settings_.cacheDir);
    // Needed after a failed build as well, because the old mesh is gone and the crowds were set up
    // on it.
    RebuildCrowd();
    return lastBuild_;
}

NavBuildReport NavSystem::Build(const NavGeometrySource& source) {
    // Geometry handed in explicitly must not be replaced by a later automatic build from the
    // scene.
    settings_.autoBuild = false;
    geometryDirty_ = false;
    NavTriangles tris;
    source.CollectTriangles(tris);
    // Forgets the scene's digest, so a later BuildFromScene does not take this mesh for the
    // scene's own.
    sceneKey_ = 0;
    return BuildTriangles(tris);
}

NavBuildReport NavSystem::BuildFromScene() {
    geometryDirty_ = false;
    NavTriangles tris;
    NavSceneGeometry(world_).CollectTriangles(tris);
    const uint64_t key = NavMesh::KeyOf(tris, settings_.build);
    // A dirty mark does not prove a change: a box switched off and on again gives the same digest,
    // and the mesh and crowds are kept. A non-empty scene whose last build failed is tried again.
    if (key == sceneKey_ && (mesh_.valid() || tris.empty())) return lastBuild_;  // nothing changed
    sceneKey_ = key;
    WarnAboutAgentColliders();
    if (tris.empty()) {
        // A scene without static geometry (a menu): no mesh, agents wait off the mesh.
        NavBuildReport none;
        none.error = "no static geometry in the scene";
        lastBuild_ = none;
        mesh_.Build(tris);  // drops the old mesh
        RebuildCrowd();
        return lastBuild_;
    }
    return BuildTriangles(tris);
}

void NavSystem::WarnAboutAgentColliders() {
    for (NavMeshAgent* a : agents_) {
        if (a->warnedCollider_) continue;
        for (const Collider* c : a->gameObject().GetComponents<Collider>()) {
            // Mirrors what makes a collider count as level geometry; character controllers are
            // left out. Each agent is reported once, however often the mesh is rebuilt.
            if (c->registered() && c->navigationStatic && !c->isTrigger &&
                !dynamic_cast<const CharacterController*>(c)) {
                log::Warn(
                    "navmesh: the collider on walker '{}' is taken as level geometry until it moves, which "
                    "cuts "
                    "the mesh where it stands; set its navigationStatic to false",
                    a->gameObject().Path());
                a->warnedCollider_ = true;
                break;
            }
        }
    }
}

void NavSystem::EnsureMesh() {
    // With automatic building off, the dirty mark stays set but has no effect here.
    if (!settings_.autoBuild) return;
    // The physics world's static geometry changed (triggers and walkers coming and going do not).
    if (world_.services().version() != servicesVersion_) {
        // The PhysicsWorld pointer is kept between calls and looked up again only when the service
        // registry's version changes.
        servicesVersion_ = world_.services().version();
        physics_ = world_.services().Get<PhysicsWorld>();
    }
    if (physics_ && physics_->staticGeometryEpoch() != physicsEpoch_) {
        physicsEpoch_ = physics_->staticGeometryEpoch();
        geometryDirty_ = true;
    }
    if (geometryDirty_) BuildFromScene();
}

bool NavSystem::CalculatePath(const Vec3& from, const Vec3& to, NavPath& out) {
    // Building here lets a query see geometry changed earlier in the same frame, without waiting
    // for Update.
    EnsureMesh();
    return mesh_.CalculatePath(from, to, out);
}

bool NavSystem::SamplePosition(const Vec3& p, float maxDistance, Vec3& out) {
    EnsureMesh();
    return mesh_.SamplePosition(p, maxDistance, out);
}

// ---- the crowd --------------------------------------------------------------------------------------

int NavSystem::GroupsFor(size_t agents) const {
    const auto& cs = settings_.crowd;
    const size_t size = static_cast<size_t>(std::max(cs.groupSize, 1));
    // With no interval between steps all groups would step every frame, so splitting would spread
    // no work.
    if (agents <= size || StepInterval() <= 0.f) return 1;
    // Rounds up: 120 agents in groups of 50 give (120 + 49) / 50 = 3 groups, unless maxGroups is
    // lower.
    return static_cast<int>(std::clamp<size_t>((agents + size - 1) / size, 1, std::max(cs.maxGroups, 1)));
}

// Seconds between two steps of a group; 0 means a step every frame. Above hugeCrowd the rate falls
// in proportion to the agent count, which holds the agent steps per second level: at a rate of 20
// and a hugeCrowd of 200, 400 agents step 10 times a second, every 0.1 s. The floor is min(rate,
// minStepRate), so a high minStepRate cannot raise the rate.
float NavSystem::StepInterval() const {
    const auto& cs = settings_.crowd;
    const int n = static_cast<int>(agents_.size());
    float rate = n > cs.smallCrowd ? cs.largeCrowdStepRate : cs.stepRate;
    if (cs.hugeCrowd > 0 && n > cs.hugeCrowd && rate > 0.f)
        rate = std::max(rate * static_cast<float>(cs.hugeCrowd) / static_cast<float>(n),
                        std::min(rate, cs.minStepRate));
    return rate > 0.f ? 1.f / rate : 0.f;
}

int NavSystem::crowdCapacity() const {
    int n = 0;
    for (const auto& c : crowds_) n += c->capacity;
    return n;
}

dtCrowd* NavSystem::CrowdOf(const NavMeshAgent& a) const {
    return a.group_ >= 0 && a.group_ < static_cast<int>(crowds_.size()) ? crowds_[a.group_]->crowd : nullptr;
}

// Null while the agent is off the mesh, so callers must check it or have tested slot_ first.
dtCrowdAgent* NavSystem::CrowdAgent(const NavMeshAgent& a) const {
    dtCrowd* c = a.slot_ >= 0 ? CrowdOf(a) : nullptr;
    return c ? c->getEditableAgent(a.slot_) : nullptr;
}

void NavSystem::RebuildCrowd() {
    // Polygon references belong to one mesh; raising the epoch makes every agent's remembered
    // nearest point stale.
    ++meshEpoch_;
    for (NavMeshAgent* a : agents_) a->slot_ = a->group_ = -1;
    // The time already waited is carried over, so repeated rebuilds do not keep putting off the
    // next step.
    if (!crowds_.empty()) sinceStep_ = crowds_[0]->sinceStep;
    crowds_.clear();
    if (!mesh_.valid()) return;
    // Groups times capacity must cover every registered agent. AddToCrowd below calls back into
    // this method when a group is full or the groups are too few, and this sizing keeps that from
    // happening during the refill. With capacity 64, 3 groups and 250 agents, 192 is too small, so
    // the capacity becomes 128.
    const int groups = GroupsFor(agents_.size());
    int capacity = std::max({settings_.crowd.initialCapacity, capacityHint_, 1});
    while (static_cast<size_t>(capacity) * static_cast<size_t>(groups) < agents_.size()) capacity *= 2;
    const float interval = StepInterval();
    for (int g = 0; g < groups; ++g) {
        auto c = std::make_unique<Crowd>();
        if (!c->crowd || !c->crowd->init(capacity, settings_.crowd.maxAgentRadius, mesh_.detourMesh())) {
            log::Error("navmesh: the crowd of {} agents could not be set up", capacity);
            crowds_.clear();
            return;
        }
        // Avoidance presets, from cheap to thorough (adaptive sampling: divisions, rings, depth).
        static const unsigned char kPresets[3][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}};
        for (int i = 0; i < 3; ++i) {
            dtObstacleAvoidanceParams p = *c->crowd->getObstacleAvoidanceParams(0);
            p.velBias = 0.5f;
            p.adaptiveDivs = kPresets[i][0];
            p.adaptiveRings = kPresets[i][1];
            p.adaptiveDepth = kPresets[i][2];
            c->crowd->setObstacleAvoidanceParams(i, &p);
        }
        c->capacity = capacity;
        // The groups' steps are spread evenly over the interval.
        c->sinceStep = sinceStep_ + interval * static_cast<float>(g) / static_cast<float>(groups);
        crowds_.push_back(std::move(c));
    }
    for (NavMeshAgent* a : agents_) {
        std::fill(std::begin(a->pushed_), std::end(a->pushed_), -1.f);
        // Agents re-enter where they are shown, which may trail the position the old crowd had
        // reached.
        AddToCrowd(*a, a->transform().position());
    }
}

namespace {

void FillParams(const NavMeshAgent& a, const NavCrowdSettings& cs, dtCrowdAgentParams& p) {
    p = {};
    // The crowd was initialised with maxAgentRadius, so no agent may be larger than that.
    p.radius = std::clamp(a.radius, 0.01f, cs.maxAgentRadius);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.f);
    p.maxSpeed = std::max(a.speed, 0.f);
    p.collisionQueryRange = p.radius * std::max(cs.collisionQueryFactor, 0.1f);
    p.pathOptimizationRange = p.radius * 30.f;
    p.separationWeight = cs.separation ? 2.f : 0.f;
    unsigned char flags = 0;
    if (cs.anticipateTurns) flags |= DT_CROWD_ANTICIPATE_TURNS;
    if (cs.avoidanceQuality > 0) flags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    if (cs.separation) flags |= DT_CROWD_SEPARATION;
    if (cs.optimizeVisibility) flags |= DT_CROWD_OPTIMIZE_VIS;
    if (cs.optimizeTopology) flags |= DT_CROWD_OPTIMIZE_TOPO;
    p.updateFlags = flags;
    // Quality 1 to 3 selects presets 0 to 2 set up in RebuildCrowd. Quality 0 also gives index 0,
    // but the avoidance flag is then off.
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(cs.avoidanceQuality, 1, 3) - 1);
    p.queryFilterType = 0;
    p.userData = const_cast<NavMeshAgent*>(&a);
}

}  // namespace

// Puts a registered agent into a crowd at the mesh point nearest `position`, moves its transform
// there and sends its destination again. False means it has no slot. The agent must already be in
// agents_, because both the group count and a rebuild go by that list.
bool NavSystem::AddToCrowd(NavMeshAgent& a, const Vec3& position) {
    if (crowds_.empty()) return false;
    // The group with the fewest agents takes it (the first of equals).
    Crowd* group = crowds_[0].get();
    int groupIndex = 0;
    for (int g = 1; g < static_cast<int>(crowds_.size()); ++g)
        if (crowds_[g]->used < group->used) {
            group = crowds_[g].get();
            groupIndex = g;
        }
    if (group->used >= group->capacity || GroupsFor(agents_.size()) > static_cast<int>(crowds_.size())) {
        // Full, or grown past its groups: built again (every registered agent, `a` among them).
        if (group->used >= group->capacity) capacityHint_ = group->capacity * 2;
        RebuildCrowd();
        // The rebuild has already added this agent, so its slot tells whether that worked.
        return a.slot_ >= 0;
    }
    dtPolyRef ref = 0;
    Vec3 nearest = position;
    if (!FindNearest(mesh_, position, ref, nearest)) {
        // Nowhere near the mesh: the agent waits, off the mesh, until it is placed elsewhere.
        a.slot_ = -1;
        // Remembering the position makes Update search again only once the transform has moved,
        // instead of running the widest search every frame.
        a.written_ = position;
        return false;
    }
    dtCrowdAgentParams p;
    FillParams(a, settings_.crowd, p);
    const int slot = group->crowd->addAgent(&nearest.x, &p);
    if (slot < 0) return false;
    ++group->used;
    a.slot_ = slot;
    a.group_ = groupIndex;
    a.pushed_[0] = a.speed;
    a.pushed_[1] = a.acceleration;
    a.pushed_[2] = a.radius;
    a.pushed_[3] = a.height;
    SetWorldPos(a.transform(), nearest);
    // Read back rather than copied: a child's position goes through its parent's transform and may
    // return slightly changed, which must not look like a warp.
    a.written_ = WorldPos(a.transform());
    a.from_ = a.to_ = a.written_;
    a.arrived_ = false;
    a.remaining_ = 0.f;
    // A new slot starts without a target, so a destination kept across a warp, a disable or a
    // rebuild has to be requested anew.
    if (a.hasDestination_) a.requestDirty_ = true;
    if (a.requestDirty_) RequestDestination(a);
    return true;
}

void NavSystem::RemoveFromCrowd(NavMeshAgent& a) {
    // Once the agent has left the crowd, Show no longer runs for it, so a deferred move report has
    // to go out now.
    if (a.syncDeferred_) SettleDeferred(a);
    if (dtCrowd* c = a.slot_ >= 0 ? CrowdOf(a) : nullptr) {
        c->removeAgent(a.slot_);
        --crowds_[a.group_]->used;
    }
    a.slot_ = a.group_ = -1;
}

void NavSystem::Register(NavMeshAgent& a) {
    if (a.system_ == this) return;
    a.system_ = this;
    a.index_ = static_cast<int>(agents_.size());
    agents_.push_back(&a);
    a.slot_ = -1;
    a.written_ = WorldPos(a.transform());
    // Without crowds the agent is only listed; the next RebuildCrowd on a valid mesh adds it.
    if (!crowds_.empty()) AddToCrowd(a, a.written_);
}

void NavSystem::Unregister(NavMeshAgent& a) {
    if (a.system_ != this) return;
    RemoveFromCrowd(a);
    const int i = a.index_;
    if (i >= 0 && i < static_cast<int>(agents_.size()) && agents_[i] == &a) {
        // The last agent fills the gap, so removal takes constant time but the list's order
        // changes. Removing the last agent swaps it with itself, which is why its index is reset
        // only afterwards.
        agents_[i] = agents_.back();
        agents_[i]->index_ = i;
        agents_.pop_back();
    }
    a.system_ = nullptr;
    a.index_ = -1;
}

// Sends destination_ to the crowd. False means that no mesh point was found near it, or that there
// is no mesh and automatic building is off. A registered agent off the mesh gets true, and its
// request waits.
bool NavSystem::RequestDestination(NavMeshAgent& a) {
    EnsureMesh();
    if (!mesh_.valid()) {
        a.requestDirty_ = true;  // sent once a mesh exists
        return settings_.autoBuild;
    }
    dtPolyRef ref = 0;
    Vec3 nearest;
    // Both the exact target and the mesh epoch must match, since a reference from an earlier mesh
    // would name the wrong polygon.
    if (a.nearestEpoch_ == meshEpoch_ && a.nearestFor_ == a.destination_) {
        ref = static_cast<dtPolyRef>(a.nearestRef_);
        nearest = a.nearest_;
    } else {
        if (!FindNearest(mesh_, a.destination_, ref, nearest)) return false;
        a.nearestFor_ = a.destination_;
        a.nearest_ = nearest;
        a.nearestRef_ = ref;
        a.nearestEpoch_ = meshEpoch_;
    }
    a.requestDirty_ = false;
    a.arrived_ = false;
    dtCrowdAgent* ag = CrowdAgent(a);
    if (!ag) {
        // Stays marked, so the request goes out when the agent gets a slot.
        a.requestDirty_ = true;
        return true;
    }
    // A target that moved within the polygon the corridor already ends in (a chase re-aimed every
    // frame): slide the corridor's end instead of searching the path again.
    dtCrowd* crowd = CrowdOf(a);
    // The order matters: the cheap tests come first, as moveTargetPosition changes the corridor.
    // The last polygon is tested again afterwards because the slide may have ended in a neighbour,
    // and then a full request follows.
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial && ag->targetRef == ref &&
        ag->corridor.getLastPoly() == ref &&
        ag->corridor.moveTargetPosition(&nearest.x, mesh_.detourQuery(), crowd->getFilter(0)) &&
        ag->corridor.getLastPoly() == ref) {
        // The crowd keeps its own copy of the target for replanning, which has to follow the moved
        // corridor end.
        dtVcopy(ag->targetPos, ag->corridor.getTarget());
        return true;
    }
    crowd->requestMoveTarget(a.slot_, ref, &nearest.x);
    return true;
}

void NavSystem::ClearRequest(NavMeshAgent& a) {
    a.requestDirty_ = false;
    a.arrived_ = false;
    a.remaining_ = 0.f;
    if (dtCrowdAgent* ag = CrowdAgent(a)) {
        CrowdOf(a)->resetMoveTarget(a.slot_);
        // resetMoveTarget leaves the current velocity, and the agent would coast on while braking
        // at its acceleration.
        dtVset(ag->vel, 0.f, 0.f, 0.f);
    }
}

bool NavSystem::Place(NavMeshAgent& a, const Vec3& position) {
    EnsureMesh();
    // With no crowd there is nothing to snap to, so the position is taken as given; RebuildCrowd
    // snaps it later.
    if (crowds_.empty()) {
        SetWorldPos(a.transform(), position);
        a.written_ = WorldPos(a.transform());
        return true;
    }
    dtPolyRef ref = 0;
    Vec3 nearest;
    // Searched before the agent is removed, so a failed warp leaves its slot and path untouched.
    if (!FindNearest(mesh_, position, ref, nearest)) return false;
    RemoveFromCrowd(a);
    return AddToCrowd(a, nearest);
}

// Needs an agent with a slot. The raw fields are compared, not the clamped values: a speed of -2
// is sent once as 0 and then matches itself.
void NavSystem::SyncParams(NavMeshAgent& a) {
    if (a.pushed_[0] == a.speed && a.pushed_[1] == a.acceleration && a.pushed_[2] == a.radius &&
        a.pushed_[3] == a.height)
        return;
    dtCrowdAgentParams p;
    FillParams(a, settings_.crowd, p);
    CrowdOf(a)->updateAgentParameters(a.slot_, &p);
    a.pushed_[0] = a.speed;
    a.pushed_[1] = a.acceleration;
    a.pushed_[2] = a.radius;
    a.pushed_[3] = a.height;
}

// ---- the frame --------------------------------------------------------------------------------------

void NavSystem::Update(World& world) {
    // Comes before everything else, because a rebuild replaces the crowds and slots the rest of
    // the frame works with.
    EnsureMesh();
    if (crowds_.empty() || agents_.empty()) return;
    const float dt = world.time().deltaTime;
    // A paused frame ends here, so a transform moved during a pause is noticed on the first
    // running frame.
    if (!(dt > 0.f)) return;
    const float interval = StepInterval();
    const bool interpolate = interval > 0.f;

    // Transforms set by others since the last frame are warps.
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent& a = *agents_[i];
        const Vec3 d = WorldPos(a.transform()) - a.written_;
        if (glm::dot(d, d) > kWarpTolerance * kWarpTolerance) {
            const Vec3 pos = WorldPos(a.transform());
            if (!Place(a, pos)) {
                RemoveFromCrowd(a);  // left off the mesh: it waits there
                a.written_ = a.from_ = a.to_ = pos;
            }
        }
    }
    // The groups whose step is due.
    const size_t groups = crowds_.size();
    stepping_.assign(groups, 0);
    fracs_.assign(groups, 1.f);
    bool any = false;
    for (size_t g = 0; g < groups; ++g) {
        Crowd& c = *crowds_[g];
        c.sinceStep += dt;
        // The small tolerance absorbs rounding: six frames of 1/60 s may add up to just under 0.1
        // s, and the step would otherwise slip to the seventh frame.
        stepping_[g] = !interpolate || c.sinceStep >= interval * 0.999f;
        any = any || stepping_[g];
    }
    if (any) {
        for (NavMeshAgent* a : agents_) {
            if (a->slot_ < 0 || !stepping_[static_cast<size_t>(a->group_)]) continue;
            if (a->requestDirty_) RequestDestination(*a);
            SyncParams(*a);
            // Speed 0 alone would let the crowd brake the agent gradually; clearing the velocity
            // before the step holds it at once.
            if (a->speed <= 0.f) dtVset(CrowdAgent(*a)->vel, 0.f, 0.f, 0.f);
        }
        for (size_t g = 0; g < groups; ++g) {
            if (!stepping_[g]) continue;
            Crowd& c = *crowds_[g];
            c.crowd->update(std::min(c.sinceStep, kMaxStep), nullptr);
            // The step covered all the time waited, not one interval, so no remainder is carried
            // over.
            c.sinceStep = 0.f;
        }
        for (NavMeshAgent* a : agents_)
            if (a->slot_ >= 0 && stepping_[static_cast<size_t>(a->group_)]) AfterStep(*a, interpolate);
    }
    // Adding dt makes the blend reach its end on the frame before the next step. With an interval
    // of 0.1 s and frames of 0.025 s, the step frame shows 0.25, followed by 0.5, 0.75 and 1.
    if (interpolate)
        for (size_t g = 0; g < groups; ++g)
            fracs_[g] = std::min(1.f, (crowds_[g]->sinceStep + dt) / interval);
    // In a crowd of groups, the poses shown between two steps of an agent's group are reported
    // to the pose mirrors (physics) as deferrable: its collider follows the agent once per step.
    const bool deferSync = groups > 1;
    for (NavMeshAgent* a : agents_) {
        if (a->slot_ < 0) continue;
        const size_t g = static_cast<size_t>(a->group_);
        GameObject& o = a->gameObject();
        // A report still waiting from an earlier in-between frame (a frame on which the physics
        // world took no step) stays deferrable too; the write clears the mark, so it is set again.
        const bool wasReported = o.moveReported() && !o.moveReportDeferred();
        Show(*a, fracs_[g], dt);
        if (deferSync && !stepping_[g]) {
            // Only a report raised by this write is deferred; one already waiting to go out
            // normally is left alone.
            if (!wasReported && o.moveReported()) {
                o.DeferMoveReport();
                a->syncDeferred_ = true;
            }
        } else if (a->syncDeferred_) {
            SettleDeferred(*a);
        }
    }
}

void NavSystem::SettleDeferred(NavMeshAgent& a) {
    a.syncDeferred_ = false;
    // Unregistering can happen while the object is being destroyed, and then no move is reported.
    if (!a.gameObject().destroyed()) a.gameObject().ReportMoved();
}

void NavSystem::AfterStep(NavMeshAgent& a, bool interpolate) {
    dtCrowdAgent* ag = CrowdAgent(a);
    if (!ag || !ag->active || ag->state == DT_CROWDAGENT_STATE_INVALID) return;
    if (a.speed <= 0.f) dtVset(ag->vel, 0.f, 0.f, 0.f);
    // Starts from the position on screen, not the last step's result, so there is no jump if the
    // blend had not finished.
    a.from_ = interpolate ? a.written_ : ToVec3(ag->npos);
    a.to_ = ToVec3(ag->npos);
    const float vx = ag->vel[0], vz = ag->vel[2];
    // Below 0.01 m/s the direction is mostly noise, so the old heading is kept. Headings count
    // from +Z: a velocity along +X gives a quarter turn.
    if (vx * vx + vz * vz > 1e-4f) {
        a.wantYaw_ = std::atan2(vx, vz);
        a.turning_ = true;
    }
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && !a.arrived_) {
        a.remaining_ = RemainingOf(*ag);
        // With stoppingDistance 0 the agent arrives within 0.05 m. The end of a partial path
        // counts as well. hasDestination_ stays set and remaining_ keeps the distance that was
        // left.
        if (a.remaining_ <= std::max(a.stoppingDistance, kArriveDistance)) {
            a.arrived_ = true;
            CrowdOf(a)->resetMoveTarget(a.slot_);
            dtVset(ag->vel, 0.f, 0.f, 0.f);
        }
    }
}

// Writes the pose for this frame: the position blended by `frac` between the last two step points,
// and the heading turned by at most angularSpeed * dt.
void NavSystem::Show(NavMeshAgent& a, float frac, float dt) {
    if (a.speed <= 0.f) {
        a.from_ = a.to_ = a.written_;  // held where it is shown, at once
        return;
    }
    const Vec3 p = a.from_ + (a.to_ - a.from_) * frac;
    const Vec3 moved = p - a.written_;
    // Moves under a thousandth of a millimetre are not written, so a standing agent does not touch
    // its transform.
    const bool move = glm::dot(moved, moved) > 1e-12f;
    Transform& t = a.transform();
    const bool root = !t.gameObject().parent();
    // The new heading, from the rotation shown now (a move does not change it).
    bool turn = a.updateRotation && a.turning_;
    Quat q;
    if (turn) {
        const Quat now = root ? t.localRotation() : t.rotation();
        if (now != a.shownRot_) {  // turned by someone else: start from there
            const Vec3 f = now * kForward;
            a.yaw_ = std::atan2(f.x, f.z);
        }
        // The remainder picks the shorter way round: from 3.0 to -3.0 rad the plain difference is
        // -6.0, but the turn is about +0.28. It also copes with yaw_ growing past a full turn.
        float diff = std::remainder(a.wantYaw_ - a.yaw_, 2.f * glm::pi<float>());
        // At 120 degrees/s and a frame of 0.025 s this allows 3 degrees.
        const float stepMax = glm::radians(a.angularSpeed) * dt;
        if (a.angularSpeed > 0.f && std::fabs(diff) > stepMax)
            diff = diff > 0.f ? stepMax : -stepMax;
        else
            a.turning_ = false;
        a.yaw_ += diff;
        // The rotation is built from the heading alone, so any tilt the object had is lost once it
        // turns.
        q = glm::angleAxis(a.yaw_, kUp);
    }
    // One change of the pose for both.
    if (move && turn) {
        if (root)
            t.SetLocalPose(p, q);
        else
            t.SetPositionAndRotation(p, q);
    } else if (move) {
        SetWorldPos(t, p);
    } else if (turn) {
        if (root)
            t.SetLocalRotation(q);
        else
            t.SetRotation(q);
    }
    if (move) a.written_ = WorldPos(t);
    // Read back through the same path as the comparison above, which is exact; a rounded copy
    // would look like a turn by someone else.
    if (turn) a.shownRot_ = root ? t.localRotation() : t.rotation();
}

// Takes the agents of a destroyed object out of the list and the crowd. If OnDisable or OnDestroy
// got there first, system_ is already null and the agent is skipped.
void NavSystem::ObjectDestroyed(World&, GameObject& obj) {
    if (agents_.empty()) return;
    for (NavMeshAgent* a : obj.GetComponents<NavMeshAgent>())
        if (a->system_ == this) Unregister(*a);
}

}  // namespace eng
