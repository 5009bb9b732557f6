#pragma once
// A small headless fixture for the interaction components: a world with physics, tweens and the
// input layer, an in-memory save store, and helpers that build the scene pieces (a door with its
// front and back colliders, pickables, buttons, labels, the player, thieves).
#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/store/memory_store.h"
#include "engine/tween/tween_system.h"

namespace eng::ui {
class Text;
}

namespace interactiontest {

constexpr float kDt = 1.f / 60.f;

struct InteractionWorld {
    eng::MemoryStore store;
    eng::Host host;
    eng::World& world;
    eng::PhysicsWorld& physics;
    eng::TweenSystem& tweens;
    eng::input::Input& input;

    explicit InteractionWorld(int level = 2);
    ~InteractionWorld();

    void SetLevel(int level);
    // Frames of kDt until `seconds` of game time have passed.
    void Run(double seconds) { world.RunFor(seconds, kDt); }

    eng::GameObject& Object(const std::string& name, eng::GameObject* parent = nullptr) {
        return world.CreateObject(name, parent);
    }
    // A solid box collider (size in world units) on a new object at `pos`, tagged `tag`.
    eng::GameObject& Box(const std::string& name, const eng::Vec3& pos, const eng::Vec3& size,
                         const std::string& tag = "Untagged", eng::GameObject* parent = nullptr);
    // A label under its own box object (the box is the label's parent), both active.
    eng::ui::Text& Label(const std::string& name);
    // An inventory slot button: Button + Image, not interactable at start.
    eng::GameObject& SlotButton(const std::string& name);
    // The player: a CharacterController tagged "Player" at `pos`.
    eng::GameObject& Player(const eng::Vec3& pos);
    // A thief: a trigger-less sphere tagged "Theif" at `pos` (moved by SetPosition).
    eng::GameObject& Thief(const eng::Vec3& pos);
};

}  // namespace interactiontest
