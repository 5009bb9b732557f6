#pragma once
// Forward declarations of the core types, for headers that only pass them around.
namespace eng {
class World;
class GameObject;
class Transform;
class Component;
class Collider;    // engine/physics: a collider component; trigger and contact hooks receive it
struct Collision;  // engine/physics: what a collision-enter hook receives
class SceneManager;
struct TypeInfo;
}  // namespace eng
