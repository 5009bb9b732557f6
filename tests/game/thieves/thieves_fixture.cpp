/*
 * Sets up a scene that tests drive frame by frame: the constructor ties the preferences to an
 * in-memory store and makes physics, navigation, floor and player, AddWaypoint and AddThief
 * populate it, and Run advances it. Waypoints have to be added before the thief that is to walk
 * them, because AddThief hands over the list once.
 */
#include "tests/game/thieves/thieves_fixture.h"

#include "engine/anim/animator.h"
#include "engine/nav/nav_static_box.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "game/save/preferences.h"

namespace thievestest {

ThiefWorld::ThiefWorld(int level) {
    game::Preferences::SetStore(&store);
    game::Preferences::Instance().Load();
    game::Preferences::Instance().SetLevel(level);
    world.random().Seed(7);
    physics = std::make_unique<eng::PhysicsWorld>(world);
    eng::NavSettings s;
    s.useCache = false;
    nav = std::make_unique<eng::NavSystem>(world, s);
    auto& floor = world.CreateObject("Floor");
    // The box is 0.2 high and centred at -0.1, so its top lies at y = 0, where the player stands.
    floor.transform().SetPosition({0.f, -0.1f, 0.f});
    floor.AddComponent<eng::NavStaticBox>().size = {20.f, 0.2f, 20.f};
    player = &world.CreateObject("Player");
    player->SetTag("Player");
    player->transform().SetPosition({0.f, 0.f, -9.f});
    thieves = &world.CreateObject("Thieves");
}

ThiefWorld::~ThiefWorld() {
    // The scene goes first, while the navigation and physics it was built with still exist; the
    // store pointer is cleared because the store dies with this object.
    world.DestroyScene();
    nav.reset();
    physics.reset();
    game::Preferences::SetStore(nullptr);
}

eng::GameObject& ThiefWorld::AddWaypoint(const eng::Vec3& p) {
    auto& w = world.CreateObject("Point" + std::to_string(waypoints.size()));
    w.SetTag("Point");
    w.transform().SetPosition(p);
    auto& box = w.AddComponent<eng::BoxCollider>();
    box.isTrigger = true;
    box.ignoreRaycast = true;
    box.navigationStatic = false;
    box.size = {1.f, 2.f, 1.f};
    box.SetEnabled(false);
    waypoints.push_back(&w);
    return w;
}

game::TheifController& ThiefWorld::AddThief(const eng::Vec3& p, float range, float angle) {
    world.BeginBuild();
    auto& t = world.CreateObject("Thief", thieves);
    t.SetTag("Theif");
    t.transform().SetPosition(p);
    auto& agent = t.AddComponent<eng::NavMeshAgent>();
    agent.speed = 2.f;
    t.AddComponent<eng::Animator>();
    auto& body = t.AddComponent<eng::CapsuleCollider>();
    body.navigationStatic = false;
    auto& c = t.AddComponent<game::TheifController>();
    c.PlayerTransforms = player;
    c.DistanceRestrictionInt = range;
    c.AngleRestrictionInt = angle;
    c.agent = &agent;
    c.graceSeconds = 0.f;  // sight and catch from the first frame (the grace has its own test)
    c.TargetClass.resize(10);
    for (auto& set : c.TargetClass) set.TargetObj = waypoints;
    world.EndBuild();
    return c;
}

void ThiefWorld::Run(double seconds, float dt) {
    // The 1e-9 keeps rounding in the summed steps from costing an extra frame; zero seconds runs
    // none.
    const double end = world.time().unscaledTime + seconds - 1e-9;
    while (world.time().unscaledTime < end) world.Frame(dt);
}

}  // namespace thievestest
