#pragma once
// A headless world with physics and navigation over a 20 x 20 m floor, a player, thieves and
// waypoints, on the virtual clock.
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics_world.h"
#include "engine/store/memory_store.h"
#include "game/thieves/theif_controller.h"

namespace thievestest {

class ThiefWorld {
public:
    explicit ThiefWorld(int level = 1);
    ~ThiefWorld();

    eng::World world;
    eng::MemoryStore store;
    std::unique_ptr<eng::PhysicsWorld> physics;
    std::unique_ptr<eng::NavSystem> nav;
    eng::GameObject* player = nullptr;
    eng::GameObject* thieves = nullptr;  // parent of the thieves
    std::vector<eng::GameObject*> waypoints;

    // A waypoint: a "Point" trigger volume at `p` (its collider starts disabled).
    eng::GameObject& AddWaypoint(const eng::Vec3& p);
    // A thief facing +Z at `p`, with agent, animator, collider and controller; the controller's
    // waypoint set for every level is `waypoints` as they stand now.
    game::TheifController& AddThief(const eng::Vec3& p, float range = 5.f, float angle = 45.f);
    void Run(double seconds, float dt = 1.f / 60.f);
    double Now() const { return world.time().time; }
};

}  // namespace thievestest
