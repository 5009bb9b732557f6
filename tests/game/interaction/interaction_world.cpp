/*
 * Builds a headless world for tests of the interaction components and fills it on request with
 * tagged colliders, labels and buttons. The constructor starts the host, then points the global
 * preferences at the fixture's own store, and the destructor detaches it. Because that pointer is
 * shared, two fixtures alive together would replace each other's store.
 */
#include "interaction_world.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/sphere_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/save/preferences.h"

namespace interactiontest {

namespace {

// The constructor dereferences the physics, tween and input pointers, so these three parts must be
// switched on here.
eng::HostConfig Parts() {
    eng::HostConfig c;
    c.physics = c.tweens = c.input = true;
    return c;
}

}  // namespace

InteractionWorld::InteractionWorld(int level)
    : host(Parts()),
      world(host.world()),
      physics(*host.physics()),
      tweens(*host.tweens()),
      input(*host.input()) {
    // The store goes in before the level, so the level is set with this fixture's store behind the
    // preferences.
    game::Preferences::SetStore(&store);
    SetLevel(level);
}

InteractionWorld::~InteractionWorld() {
    // Runs before the members are destroyed, so the preferences let go of the store while it still
    // exists.
    game::Preferences::SetStore(nullptr);
}

void InteractionWorld::SetLevel(int level) {
    game::Preferences::Instance().SetLevel(level);
}

eng::GameObject& InteractionWorld::Box(const std::string& name, const eng::Vec3& pos, const eng::Vec3& size,
                                       const std::string& tag, eng::GameObject* parent) {
    eng::GameObject& o = world.CreateObject(name, parent);
    o.SetTag(tag);
    o.transform().SetPosition(pos);
    auto& b = o.AddComponent<eng::BoxCollider>();
    b.size = size;
    b.navigationStatic = false;
    // Comes after the new size, since the collider was already added with its default one.
    b.ShapeChanged();
    return o;
}

// Label("Count") makes "CountBox" with the child "Count" and returns the child's text.
eng::ui::Text& InteractionWorld::Label(const std::string& name) {
    eng::GameObject& box = world.CreateObject(name + "Box");
    eng::GameObject& label = world.CreateObject(name, &box);
    return label.AddComponent<eng::ui::Text>();
}

eng::GameObject& InteractionWorld::SlotButton(const std::string& name) {
    eng::GameObject& o = world.CreateObject(name);
    o.AddComponent<eng::ui::Image>();
    o.AddComponent<eng::ui::Button>().interactable = false;
    return o;
}

eng::GameObject& InteractionWorld::Player(const eng::Vec3& pos) {
    eng::GameObject& o = world.CreateObject("Player");
    o.SetTag("Player");
    o.transform().SetPosition(pos);
    auto& cc = o.AddComponent<eng::CharacterController>();
    // Without gravity the player is not pulled down from pos, as no floor is built here.
    cc.gravity = 0.f;
    return o;
}

eng::GameObject& InteractionWorld::Thief(const eng::Vec3& pos) {
    eng::GameObject& o = world.CreateObject("Thief");
    o.SetTag("Theif");
    o.transform().SetPosition(pos);
    auto& s = o.AddComponent<eng::SphereCollider>();
    s.radius = 0.3f;
    s.navigationStatic = false;
    return o;
}

}  // namespace interactiontest
