#pragma once
// Builders of composite models from primitives: furniture, doors, stairs, walls. Each makes a
// root object named `name` (under `parent` when given) placed at `position` (floor level, metres)
// turned `yawDegrees` about +Y, with one child object per part carrying a MeshRenderer. Parts are
// static (batched) unless said otherwise. Colours are RGBA 0..1; a zero colour picks the model's
// own default.
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {

class World;

namespace models {

struct Place {
    Vec3 position{0.f};
    float yawDegrees = 0.f;
    GameObject* parent = nullptr;
};

// Adds a primitive part: a child of `parent` at local `pos` with local `scale` (and Euler degrees).
GameObject& Part(World& w, GameObject& parent, const std::string& name, const char* primitive,
                 const Vec3& pos, const Vec3& scale, const Vec4& color, bool isStatic = true,
                 const Vec3& eulerDeg = Vec3(0.f));

GameObject& Sofa(World& w, const Place& at, const Vec4& color = Vec4(0.f),
                 const std::string& name = "Sofa");  // 2.0 x 0.9 m
GameObject& Table(World& w, const Place& at, const Vec4& color = Vec4(0.f),
                  const std::string& name = "Table");  // 1.4 x 0.8 m, 0.75 high
GameObject& Chair(World& w, const Place& at, const Vec4& color = Vec4(0.f),
                  const std::string& name = "Chair");
GameObject& Bed(World& w, const Place& at, const Vec4& color = Vec4(0.f),
                const std::string& name = "Bed");  // 1.6 x 2.1 m
GameObject& Shelf(World& w, const Place& at, const Vec4& color = Vec4(0.f),
                  const std::string& name = "Shelf");  // 1.0 wide, 1.8 high, with books
GameObject& Oven(World& w, const Place& at, const std::string& name = "Oven");  // kitchen block with hob
GameObject& Lamp(World& w, const Place& at, const std::string& name = "Lamp");  // floor lamp
GameObject& Plant(World& w, const Place& at, const std::string& name = "Plant");
GameObject& Rug(World& w, const Place& at, const Vec2& size, const Vec4& color,
                const std::string& name = "Rug");

// A door in its frame, `width` x `height` metres, the leaf hinged on its left edge. Returns the
// frame root; the leaf's hinge object (not static, rotate it about +Y to open) is the child
// named "Hinge".
GameObject& DoorWithFrame(World& w, const Place& at, float width = 0.9f, float height = 2.1f,
                          const Vec4& color = Vec4(0.f), const std::string& name = "Door");
// `steps` steps rising along +Z, each `rise` high and `run` deep, `width` wide.
GameObject& Stairs(World& w, const Place& at, int steps = 10, float rise = 0.18f, float run = 0.28f,
                   float width = 1.0f, const Vec4& color = Vec4(0.f), const std::string& name = "Stairs");
// A straight wall on the floor from `from` to `to` (XZ; Y of `from` is the floor height),
// `height` high and `thickness` thick. With doorWidth > 0 a gap of that width (doorHeight high,
// a lintel above) is left centred at `doorAt` metres along the wall from `from`.
GameObject& Wall(World& w, GameObject* parent, const Vec3& from, const Vec3& to, float height = 2.8f,
                 float thickness = 0.15f, const Vec4& color = Vec4(0.f), float doorAt = 0.f,
                 float doorWidth = 0.f, float doorHeight = 2.15f, const std::string& name = "Wall");
// A floor slab (top at Y of `center`) of `size` (X, Z), textured with `floorKind`: "wood",
// "tiles" or "carpet".
GameObject& Floor(World& w, GameObject* parent, const Vec3& center, const Vec2& size,
                  const std::string& floorKind, const std::string& name = "Floor");

}  // namespace models
}  // namespace eng
