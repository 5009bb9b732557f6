#pragma once
// The navigation system: owns the level's navigation mesh and the crowd that steers every enabled
// NavMeshAgent, in the systems' Update step (World frame step 8), on scaled time (time scale 0
// freezes the agents). The crowd steps at a capped rate (NavCrowdSettings) and agents' transforms
// are written every frame, interpolated between steps.
//
// Set-up: construct it after the World and before loading scenes; it adds itself to the world as
// a system and as the NavSystem service, and removes itself again when destroyed (it must not
// outlive the World).
//
// The mesh: with `autoBuild` (the default) the mesh follows the scene's static geometry
// (NavSceneGeometry: NavStaticBox components and the physics world's static colliders). When a
// box is enabled, disabled or destroyed, or the number of colliders in the physics world changes,
// the geometry is gathered again at the next nav update (or the next destination, warp or query)
// and, if it differs from the mesh's, the mesh is rebuilt or loaded from the cache and every agent
// is placed on it again. Build() sets the geometry by hand and switches this off.
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_path.h"

class dtCrowd;
struct dtCrowdAgent;

namespace eng {

class NavMeshAgent;
class NavGeometrySource;
class PhysicsWorld;

// Crowd tuning. The defaults are the cheap ones that keep a frame of 1,000 agents small; see
// docs/navigation.md for what each one costs.
struct NavCrowdSettings {
    int initialCapacity = 64;     // agents; the crowd doubles its capacity when full
    float maxAgentRadius = 0.5f;  // metres; larger agent radii are clamped to this (sizes the neighbour grid)
    // Obstacle avoidance between agents: 0 off (agents only push each other apart), 1 low,
    // 2 medium, 3 high. Each level costs several times the one below.
    int avoidanceQuality = 0;
    bool separation = false;          // steer agents apart (costly with many neighbours)
    bool anticipateTurns = true;      // round corners (cheap)
    bool optimizeVisibility = false;  // shortcut the corridor by ray casts every frame (costly)
    bool optimizeTopology = true;     // re-plan corridors locally, one agent per update (cheap)
    // Neighbour search range = radius * this; > 0. 2.5 covers touching agents, all that pushing
    // apart needs; with avoidance or separation on, ~8 lets agents see each other coming.
    float collisionQueryFactor = 2.5f;
    // Stepping rate (Hz of scaled time). The crowd steps `stepRate` times a second, or
    // `largeCrowdStepRate` times when it holds more than `smallCrowd` agents; between steps the
    // transforms are interpolated, so agents are shown one step behind the crowd (33 ms at 30 Hz,
    // 0.1 s at 10 Hz) and the frame on which the crowd steps carries the whole step's cost.
    // A rate of 0 (or one above the frame rate) steps every frame.
    float stepRate = 30.f;
    int smallCrowd = 16;
    float largeCrowdStepRate = 10.f;
    // Huge crowds (far past any level's few thieves): past `hugeCrowd` agents the rate falls in
    // proportion, so the crowd takes as many agent steps a second as `hugeCrowd` agents at
    // `largeCrowdStepRate` (1,000 agents: 6 Hz, shown 0.17 s behind), but not below
    // `minStepRate`. 0 turns this off.
    int hugeCrowd = 600;
    float minStepRate = 5.f;
    // Groups: a crowd of more than `groupSize` agents is split into groups of about that many
    // (at most `maxGroups`), each a crowd of its own stepped on its own frames, staggered over the
    // step interval, so no frame carries the whole crowd and each step's neighbour searches see a
    // fraction of the agents. Agents push apart only agents of their own group. (1,000 agents: 10
    // groups at 6 Hz, one group's step a frame at 60 Hz.)
    int groupSize = 100;
    int maxGroups = 12;
};

struct NavSettings {
    NavBuildSettings build;
    NavCrowdSettings crowd;
    // Cache folder for built meshes; empty = DefaultNavCacheDir(). Set `useCache` false for none.
    std::filesystem::path cacheDir;
    bool useCache = true;
    bool autoBuild = true;
};

class NavSystem : public System {
public:
    // Ticks in the world's Navigation slot (SystemOrder: after physics and input) until destroyed.
    explicit NavSystem(World& world, NavSettings settings = {});
    ~NavSystem() override;
    NavSystem(const NavSystem&) = delete;
    NavSystem& operator=(const NavSystem&) = delete;

    // Builds (or loads from the cache) the mesh from `source` and places every agent on it.
    // Turns `autoBuild` off: the mesh stays until Build is called again.
    NavBuildReport Build(const NavGeometrySource& source);
    // Rebuilds from the scene's NavStaticBox components now (as autoBuild does at the next update).
    NavBuildReport BuildFromScene();
    // The report of the latest build.
    const NavBuildReport& lastBuild() const { return lastBuild_; }
    // Called by NavStaticBox: the scene's geometry changed.
    void MarkGeometryDirty() { geometryDirty_ = true; }

    const NavMesh& navMesh() const { return mesh_; }
    bool hasMesh() const { return mesh_.valid(); }
    const NavSettings& settings() const { return settings_; }

    // Path and point queries for the game (the footprint guide, spawn checks).
    // Both bring a pending automatic rebuild forward, so they see the current scene.
    bool CalculatePath(const Vec3& from, const Vec3& to, NavPath& out);
    bool SamplePosition(const Vec3& p, float maxDistance, Vec3& out);

    size_t agentCount() const { return agents_.size(); }
    int crowdCapacity() const;  // agents the crowd's groups hold together before they grow
    size_t crowdGroups() const { return crowds_.size(); }

    void Update(World& world) override;
    void ObjectDestroyed(World& world, GameObject& obj) override;

    // Agents (called by NavMeshAgent).
    void Register(NavMeshAgent& a);
    void Unregister(NavMeshAgent& a);
    bool RequestDestination(NavMeshAgent& a);
    bool Place(NavMeshAgent& a, const Vec3& position);
    void ClearRequest(NavMeshAgent& a);

    struct Crowd;

private:
    friend class NavMeshAgent;
    void EnsureMesh();
    // Logs once per agent whose own solid collider counts as static geometry (it cuts the mesh).
    void WarnAboutAgentColliders();
    void RebuildCrowd();
    int GroupsFor(size_t agents) const;
    float StepInterval() const;  // seconds between two steps of one group; 0: every frame
    dtCrowd* CrowdOf(const NavMeshAgent& a) const;
    dtCrowdAgent* CrowdAgent(const NavMeshAgent& a) const;  // null when off the crowd
    bool AddToCrowd(NavMeshAgent& a, const Vec3& position);
    void RemoveFromCrowd(NavMeshAgent& a);
    void SyncParams(NavMeshAgent& a);
    void AfterStep(NavMeshAgent& a, bool interpolate);
    void Show(NavMeshAgent& a, float frac, float dt);
    void SettleDeferred(NavMeshAgent& a);  // its deferred move report becomes an ordinary one
    NavBuildReport BuildTriangles(const NavTriangles& tris);

    World& world_;
    NavSettings settings_;
    NavMesh mesh_;
    std::vector<std::unique_ptr<Crowd>> crowds_;  // the crowd's groups
    int capacityHint_ = 0;                        // agents a group must hold, once one was full
    std::vector<NavMeshAgent*> agents_;
    NavBuildReport lastBuild_;
    bool geometryDirty_ = true;
    uint64_t sceneKey_ = 0;  // geometry digest of the mesh built from the scene
    float sinceStep_ = 0.f;  // of group 0, kept across rebuilds
    std::vector<unsigned char> stepping_;
    std::vector<float> fracs_;
    uint64_t physicsEpoch_ = 0;  // the physics world's staticGeometryEpoch when last checked
    uint64_t meshEpoch_ = 1;     // counts the mesh's (and the crowd's) rebuilds
    // The physics service as of the services' `servicesVersion_` (looked up again when they change).
    PhysicsWorld* physics_ = nullptr;
    uint64_t servicesVersion_ = 0;
};

}  // namespace eng
