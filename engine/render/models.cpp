/*
 * Builds furniture, doors, stairs, walls and floors as small object trees out of scaled boxes,
 * cylinders and spheres. A furniture, door or stairs builder makes an unscaled root at the
 * caller's place, then hangs its pieces under it through one shared helper that sets pose, scale,
 * colour and primitive. Sizes are in metres with the root at floor level, so a piece standing on
 * the floor has its centre at half its height. Walls make their own root because their pose comes
 * from two end points, and a floor is one object with no children. The only state kept between
 * calls is the cache of floor materials.
 */
#include "engine/render/models.h"

#include <cmath>
#include <map>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

namespace eng::models {

namespace {

// The test is exact on all four channels, so opaque black (0, 0, 0, 1) is kept as a real colour
// and only (0, 0, 0, 0) means "use the default".
Vec4 Or(const Vec4& c, const Vec4& fallback) {
    return c == Vec4(0.f) ? fallback : c;
}

// The pose is local, so with a parent the place is measured in the parent's space. The root keeps
// its scale untouched, which lets the parts below it use plain metres.
GameObject& Root(World& w, const Place& at, const std::string& name) {
    GameObject& o = w.CreateObject(name, at.parent);
    o.transform().SetLocalPose(at.position, EulerDegrees({0.f, at.yawDegrees, 0.f}));
    return o;
}

// One shared material per floor kind, so every floor of a kind shares a batch.
std::shared_ptr<Material> FloorMaterial(const std::string& kind) {
    // The map holds a reference to each material for as long as the program runs, so a material
    // outlives the floors that use it.
    static std::map<std::string, std::shared_ptr<Material>> cache;
    auto it = cache.find(kind);
    if (it != cache.end()) return it->second;
    std::shared_ptr<Material> m;
    if (kind == "tiles")
        m = Material::Make(Vec4(1.f), Texture::Checker(128, 4, 0xe8e4dcffu, 0xbfc6ccffu));
    else if (kind == "carpet")
        m = Material::Make(Vec4(1.f), Texture::Checker(64, 16, 0x8c5a5aff, 0x875555ff));
    else
        m = Material::Make(Vec4(1.f), Texture::Planks(256, 0xb07c4cffu, 8, 3));
    // An unrecognised kind gets planks and is cached under its own name, so the texture is still
    // built just once per name.
    cache[kind] = m;
    return m;
}

}  // namespace

// Every piece of the composite models comes through here. The scale sits on the part itself and
// not on the parent, so sibling parts don't stretch each other. `color` is used as given; the
// defaults were already chosen by the caller.
GameObject& Part(World& w, GameObject& parent, const std::string& name, const char* primitive,
                 const Vec3& pos, const Vec3& scale, const Vec4& color, bool isStatic, const Vec3& eulerDeg) {
    GameObject& o = w.CreateObject(name, &parent);
    o.transform().SetLocalPose(pos, EulerDegrees(eulerDeg));
    o.transform().SetLocalScale(scale);
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = primitive;
    r.color = color;
    r.isStatic = isStatic;
    // The name is stored in `mesh` either way, but the primitive is set only when the name parses
    // as one.
    if (auto p = ParsePrimitive(primitive)) r.SetPrimitive(*p);
    return o;
}

GameObject& Sofa(World& w, const Place& at, const Vec4& color, const std::string& name) {
    GameObject& o = Root(w, at, name);
    const Vec4 c = Or(color, {0.55f, 0.25f, 0.22f, 1.f});
    // Multiplying by 1.15 lightens the tint while the factor 1 leaves alpha alone: the default red
    // 0.55 becomes about 0.63. Other models use factors below 1 in the same way to darken.
    const Vec4 cushion = c * Vec4(1.15f, 1.15f, 1.15f, 1.f);
    const Vec4 leg{0.2f, 0.14f, 0.1f, 1.f};
    Part(w, o, "Base", "Box", {0.f, 0.28f, 0.f}, {2.0f, 0.26f, 0.9f}, c);
    // The back stands at -Z, so the sofa faces its local +Z. Chair, bed headboard and shelf back
    // follow the same rule, which is what the yaw in `Place` turns.
    Part(w, o, "Back", "Box", {0.f, 0.62f, -0.36f}, {2.0f, 0.60f, 0.20f}, c);
    Part(w, o, "ArmL", "Box", {-0.92f, 0.52f, 0.04f}, {0.18f, 0.30f, 0.82f}, c);
    Part(w, o, "ArmR", "Box", {0.92f, 0.52f, 0.04f}, {0.18f, 0.30f, 0.82f}, c);
    Part(w, o, "CushionL", "Box", {-0.42f, 0.47f, 0.06f}, {0.80f, 0.13f, 0.66f}, cushion);
    Part(w, o, "CushionR", "Box", {0.42f, 0.47f, 0.06f}, {0.80f, 0.13f, 0.66f}, cushion);
    Part(w, o, "PillowL", "Box", {-0.55f, 0.72f, -0.2f}, {0.42f, 0.36f, 0.12f},
         Vec4(0.93f, 0.85f, 0.55f, 1.f), true, {-12.f, 8.f, 0.f});
    // The low bit of i picks the X side and i / 2 picks the Z side, so 0 to 3 visit the four
    // corners: (-,-), (+,-), (-,+), (+,+). The other four-legged models and the oven's rings use
    // the same trick.
    for (int i = 0; i < 4; ++i)
        Part(w, o, "Leg", "Box", {(i % 2 ? 0.9f : -0.9f), 0.07f, (i / 2 ? 0.35f : -0.35f)},
             {0.08f, 0.14f, 0.08f}, leg);
    return o;
}

GameObject& Table(World& w, const Place& at, const Vec4& color, const std::string& name) {
    GameObject& o = Root(w, at, name);
    const Vec4 c = Or(color, {0.62f, 0.42f, 0.25f, 1.f});
    Part(w, o, "Top", "Box", {0.f, 0.73f, 0.f}, {1.4f, 0.05f, 0.8f}, c);
    // Legs run from 0 to 0.71 while the top's underside is at 0.705, so they sink 5 mm into it and
    // no gap shows.
    for (int i = 0; i < 4; ++i)
        Part(w, o, "Leg", "Box", {(i % 2 ? 0.62f : -0.62f), 0.355f, (i / 2 ? 0.33f : -0.33f)},
             {0.07f, 0.71f, 0.07f}, c * Vec4(0.8f, 0.8f, 0.8f, 1.f));
    return o;
}

GameObject& Chair(World& w, const Place& at, const Vec4& color, const std::string& name) {
    GameObject& o = Root(w, at, name);
    const Vec4 c = Or(color, {0.55f, 0.36f, 0.22f, 1.f});
    Part(w, o, "Seat", "Box", {0.f, 0.45f, 0.f}, {0.45f, 0.05f, 0.45f}, c);
    Part(w, o, "Back", "Box", {0.f, 0.72f, -0.205f}, {0.45f, 0.5f, 0.04f}, c);
    for (int i = 0; i < 4; ++i)
        Part(w, o, "Leg", "Box", {(i % 2 ? 0.19f : -0.19f), 0.22f, (i / 2 ? 0.19f : -0.19f)},
             {0.045f, 0.44f, 0.045f}, c * Vec4(0.8f, 0.8f, 0.8f, 1.f));
    return o;
}

GameObject& Bed(World& w, const Place& at, const Vec4& color, const std::string& name) {
    GameObject& o = Root(w, at, name);
    const Vec4 wood{0.45f, 0.30f, 0.18f, 1.f};
    // The caller's colour tints only the blanket; the wood and the bedding stay fixed.
    const Vec4 blanket = Or(color, {0.30f, 0.50f, 0.70f, 1.f});
    Part(w, o, "Frame", "Box", {0.f, 0.2f, 0.f}, {1.6f, 0.28f, 2.1f}, wood);
    Part(w, o, "Mattress", "Box", {0.f, 0.42f, 0.02f}, {1.5f, 0.18f, 2.0f}, Vec4(0.95f, 0.95f, 0.92f, 1.f));
    // The blanket is 4 cm wider than the mattress and its top is at 0.53 against 0.51, so it
    // covers the mattress instead of sharing its faces. It begins at z = -0.38, which leaves the
    // pillows uncovered.
    Part(w, o, "Blanket", "Box", {0.f, 0.48f, 0.32f}, {1.54f, 0.1f, 1.4f}, blanket);
    Part(w, o, "Headboard", "Box", {0.f, 0.6f, -1.03f}, {1.6f, 1.0f, 0.08f}, wood);
    Part(w, o, "PillowL", "Box", {-0.38f, 0.56f, -0.75f}, {0.6f, 0.12f, 0.35f}, Vec4(1.f));
    Part(w, o, "PillowR", "Box", {0.38f, 0.56f, -0.75f}, {0.6f, 0.12f, 0.35f}, Vec4(1.f));
    return o;
}

GameObject& Shelf(World& w, const Place& at, const Vec4& color, const std::string& name) {
    GameObject& o = Root(w, at, name);
    const Vec4 c = Or(color, {0.50f, 0.33f, 0.20f, 1.f});
    Part(w, o, "SideL", "Box", {-0.48f, 0.9f, 0.f}, {0.04f, 1.8f, 0.35f}, c);
    Part(w, o, "SideR", "Box", {0.48f, 0.9f, 0.f}, {0.04f, 1.8f, 0.35f}, c);
    Part(w, o, "Back", "Box", {0.f, 0.9f, -0.16f}, {1.0f, 1.8f, 0.02f}, c * Vec4(0.8f, 0.8f, 0.8f, 1.f));
    const Vec4 books[] = {{0.7f, 0.2f, 0.2f, 1.f},
                          {0.2f, 0.4f, 0.7f, 1.f},
                          {0.85f, 0.7f, 0.2f, 1.f},
                          {0.25f, 0.55f, 0.3f, 1.f},
                          {0.9f, 0.9f, 0.85f, 1.f}};
    for (int s = 0; s < 5; ++s) {
        // Boards come 0.43 apart at 0.04, 0.47, 0.90, 1.33 and 1.76. The fifth closes the top and
        // gets no books.
        const float y = 0.04f + static_cast<float>(s) * 0.43f;
        Part(w, o, "Board", "Box", {0.f, y, 0.f}, {0.92f, 0.03f, 0.33f}, c);
        if (s == 4) break;
        float x = -0.42f;
        // Books fill the board from left to right until x reaches 0.38. The last one starts at
        // about 0.35 and ends at 0.43, short of the side panel's inner face at 0.46, so check that
        // limit when changing the widths.
        for (int b = 0; x < 0.38f; ++b) {
            // The modulo arithmetic stands in for randomness, so a shelf looks the same on every
            // run. Widths are 0.05, 0.08 or 0.11 and heights 0.24, 0.29 or 0.34; the tallest still
            // clears the board above.
            const float bw = 0.05f + 0.03f * static_cast<float>((b * 7 + s * 3) % 3);
            const float bh = 0.24f + 0.05f * static_cast<float>((b * 5 + s) % 3);
            // Now and then a slot stays empty, such as b = 5 on the lowest board, but x still
            // advances below, so a gap is left in the row.
            if ((b + s) % 6 != 5)
                Part(w, o, "Book", "Box", {x + bw * 0.5f, y + 0.015f + bh * 0.5f, 0.f},
                     {bw * 0.9f, bh, 0.24f}, books[(b + s * 2) % 5]);
            x += bw;
        }
    }
    return o;
}

GameObject& Oven(World& w, const Place& at, const std::string& name) {
    GameObject& o = Root(w, at, name);
    const Vec4 white{0.92f, 0.92f, 0.90f, 1.f};
    const Vec4 black{0.08f, 0.08f, 0.09f, 1.f};
    const Vec4 steel{0.7f, 0.72f, 0.75f, 1.f};
    Part(w, o, "Body", "Box", {0.f, 0.45f, 0.f}, {0.6f, 0.9f, 0.6f}, white);
    Part(w, o, "Hob", "Box", {0.f, 0.905f, 0.f}, {0.58f, 0.01f, 0.58f}, black);
    for (int i = 0; i < 4; ++i)
        Part(w, o, "Ring", "Cylinder", {(i % 2 ? 0.14f : -0.14f), 0.915f, (i / 2 ? 0.14f : -0.14f)},
             {0.17f, 0.005f, 0.17f}, Vec4(0.25f, 0.25f, 0.27f, 1.f));
    // The centre lies 1 mm in front of the body's face at z = 0.3, so the thin pane stands 6 mm
    // proud and isn't hidden inside the body.
    Part(w, o, "Window", "Box", {0.f, 0.42f, 0.301f}, {0.44f, 0.3f, 0.01f}, Vec4(0.12f, 0.1f, 0.1f, 1.f));
    // A cylinder's axis is its local Y, so 90 degrees about Z lays the handle along X. The knobs
    // below turn about X instead, to point out of the front.
    Part(w, o, "Handle", "Cylinder", {0.f, 0.65f, 0.33f}, {0.025f, 0.22f, 0.025f}, steel, true,
         {0.f, 0.f, 90.f});
    for (int i = 0; i < 4; ++i)
        Part(w, o, "Knob", "Cylinder", {-0.21f + 0.14f * static_cast<float>(i), 0.81f, 0.31f},
             {0.05f, 0.01f, 0.05f}, black, true, {90.f, 0.f, 0.f});
    return o;
}

GameObject& Lamp(World& w, const Place& at, const std::string& name) {
    GameObject& o = Root(w, at, name);
    Part(w, o, "Foot", "Cylinder", {0.f, 0.02f, 0.f}, {0.3f, 0.02f, 0.3f}, Vec4(0.15f, 0.15f, 0.15f, 1.f));
    // Cylinders here are placed as if their Y scale were half their height: centre 0.75 with scale
    // 0.75 makes a pole from 0 to 1.5.
    Part(w, o, "Pole", "Cylinder", {0.f, 0.75f, 0.f}, {0.03f, 0.75f, 0.03f}, Vec4(0.2f, 0.2f, 0.2f, 1.f));
    auto& shade = Part(w, o, "Shade", "Cylinder", {0.f, 1.55f, 0.f}, {0.42f, 0.16f, 0.42f},
                       Vec4(1.f, 0.93f, 0.72f, 1.f));
    // Part has just added the renderer, so the lookup finds one. Unlit keeps the shade at its full
    // colour whatever light falls on it, so it looks switched on.
    shade.GetComponent<MeshRenderer>()->unlit = true;
    return o;
}

GameObject& Plant(World& w, const Place& at, const std::string& name) {
    GameObject& o = Root(w, at, name);
    Part(w, o, "Pot", "Cylinder", {0.f, 0.18f, 0.f}, {0.34f, 0.18f, 0.34f}, Vec4(0.72f, 0.38f, 0.22f, 1.f));
    Part(w, o, "Soil", "Cylinder", {0.f, 0.365f, 0.f}, {0.3f, 0.01f, 0.3f}, Vec4(0.25f, 0.17f, 0.1f, 1.f));
    const Vec4 green{0.24f, 0.55f, 0.24f, 1.f};
    Part(w, o, "Leaves", "Sphere", {0.f, 0.72f, 0.f}, {0.55f, 0.62f, 0.55f}, green);
    Part(w, o, "Leaves2", "Sphere", {0.12f, 0.95f, 0.06f}, {0.38f, 0.42f, 0.38f},
         green * Vec4(1.15f, 1.15f, 1.1f, 1.f));
    return o;
}

// The colour is used as given, with no default behind it. The inner piece is 0.25 smaller each
// way, leaving a 12.5 cm border, so both sizes must be larger than that.
GameObject& Rug(World& w, const Place& at, const Vec2& size, const Vec4& color, const std::string& name) {
    GameObject& o = Root(w, at, name);
    Part(w, o, "Border", "Box", {0.f, 0.006f, 0.f}, {size.x, 0.012f, size.y},
         color * Vec4(0.7f, 0.7f, 0.7f, 1.f));
    // Its top is at 0.014 against the border's 0.012; the 2 mm step keeps the two surfaces from
    // flickering through each other.
    Part(w, o, "Inner", "Box", {0.f, 0.008f, 0.f}, {size.x - 0.25f, 0.012f, size.y - 0.25f}, color);
    return o;
}

GameObject& DoorWithFrame(World& w, const Place& at, float width, float height, const Vec4& color,
                          const std::string& name) {
    GameObject& o = Root(w, at, name);
    const Vec4 frame{0.95f, 0.94f, 0.90f, 1.f};
    const Vec4 leaf = Or(color, {0.60f, 0.38f, 0.22f, 1.f});
    const float t = 0.2f;  // frame depth, a little more than a wall
    // The posts stand outside the opening, so the clear gap is exactly `width` and the whole frame
    // is 0.16 wider.
    Part(w, o, "FrameL", "Box", {-width * 0.5f - 0.04f, height * 0.5f, 0.f}, {0.08f, height, t}, frame);
    Part(w, o, "FrameR", "Box", {width * 0.5f + 0.04f, height * 0.5f, 0.f}, {0.08f, height, t}, frame);
    Part(w, o, "FrameTop", "Box", {0.f, height + 0.04f, 0.f}, {width + 0.16f, 0.08f, t}, frame);
    // The hinge sits on the opening's left edge and the leaf is shifted back by half the width, so
    // a closed 0.9 m door has its hinge at -0.45 and its leaf centred at 0. Turning the hinge
    // swings everything under it, which is why those parts are passed as not static.
    GameObject& hinge = w.CreateObject("Hinge", &o);
    hinge.transform().SetLocalPosition({-width * 0.5f, 0.f, 0.f});
    Part(w, hinge, "Leaf", "Box", {width * 0.5f, height * 0.5f, 0.f}, {width - 0.02f, height - 0.02f, 0.05f},
         leaf, false);
    Part(w, hinge, "PanelTop", "Box", {width * 0.5f, height * 0.72f, 0.03f},
         {width * 0.6f, height * 0.3f, 0.02f}, leaf * Vec4(0.85f, 0.85f, 0.85f, 1.f), false);
    Part(w, hinge, "PanelLow", "Box", {width * 0.5f, height * 0.3f, 0.03f},
         {width * 0.6f, height * 0.3f, 0.02f}, leaf * Vec4(0.85f, 0.85f, 0.85f, 1.f), false);
    Part(w, hinge, "Knob", "Sphere", {width - 0.1f, height * 0.47f, 0.05f}, {0.07f, 0.07f, 0.07f},
         Vec4(0.85f, 0.72f, 0.3f, 1.f), false);
    Part(w, hinge, "KnobBack", "Sphere", {width - 0.1f, height * 0.47f, -0.05f}, {0.07f, 0.07f, 0.07f},
         Vec4(0.85f, 0.72f, 0.3f, 1.f), false);
    return o;
}

GameObject& Stairs(World& w, const Place& at, int steps, float rise, float run, float width,
                   const Vec4& color, const std::string& name) {
    GameObject& o = Root(w, at, name);
    const Vec4 c = Or(color, {0.62f, 0.45f, 0.30f, 1.f});
    for (int i = 0; i < steps; ++i) {
        // Each step is a solid block from the floor up to its tread, so nothing is open
        // underneath. With the default sizes the tenth is 1.8 high and centred at y = 0.9, z =
        // 2.66.
        const float h = rise * static_cast<float>(i + 1);
        Part(w, o, "Step", "Box", {0.f, h * 0.5f, run * (static_cast<float>(i) + 0.5f)}, {width, h, run},
             i % 2 ? c : c * Vec4(0.92f, 0.92f, 0.92f, 1.f));
    }
    // a banister on the open side
    const float len = std::sqrt(std::pow(run * static_cast<float>(steps), 2.f) +
                                std::pow(rise * static_cast<float>(steps), 2.f));
    const float ang =
        glm::degrees(std::atan2(rise * static_cast<float>(steps), run * static_cast<float>(steps)));
    // The rail is one box as long as the slope. Ten default steps climb 1.8 over 2.8, giving a
    // length of about 3.33 and an angle of about 32.7 degrees; the negative pitch lifts the +Z
    // end.
    Part(w, o, "Rail", "Box",
         {width * 0.5f - 0.04f, rise * static_cast<float>(steps) * 0.5f + 0.95f,
          run * static_cast<float>(steps) * 0.5f},
         {0.06f, 0.06f, len}, Vec4(0.35f, 0.22f, 0.14f, 1.f), true, {-ang, 0.f, 0.f});
    // A post on every second step, its foot on the tread: the centre is half of its 0.94 height
    // above it.
    for (int i = 0; i < steps; i += 2)
        Part(w, o, "Post", "Box",
             {width * 0.5f - 0.04f, rise * static_cast<float>(i + 1) + 0.47f,
              run * (static_cast<float>(i) + 0.5f)},
             {0.04f, 0.94f, 0.04f}, Vec4(0.95f, 0.94f, 0.9f, 1.f));
    return o;
}

GameObject& Wall(World& w, GameObject* parent, const Vec3& from, const Vec3& to, float height,
                 float thickness, const Vec4& color, float doorAt, float doorWidth, float doorHeight,
                 const std::string& name) {
    const Vec3 d{to.x - from.x, 0.f, to.z - from.z};
    const float len = glm::length(d);
    GameObject& o = w.CreateObject(name, parent);
    // A wall towards +X gives 90 - 90 = 0 and one towards +Z gives -90. With the root at `from`,
    // local x then equals the distance along the wall, the same measure `doorAt` uses.
    const float yaw = glm::degrees(std::atan2(d.x, d.z)) - 90.f;  // local +X runs along the wall
    o.transform().SetLocalPose(from, EulerDegrees({0.f, yaw, 0.f}));
    const Vec4 c = Or(color, {0.93f, 0.90f, 0.84f, 1.f});
    const Vec4 skirting{0.98f, 0.98f, 0.96f, 1.f};
    auto seg = [&](float x0, float x1) {
        // Drops slivers under 1 mm, including the empty piece left when a door touches an end of
        // the wall.
        if (x1 - x0 < 1e-3f) return;
        Part(w, o, "Segment", "Box", {(x0 + x1) * 0.5f, height * 0.5f, 0.f}, {x1 - x0, height, thickness}, c);
        Part(w, o, "Skirting", "Box", {(x0 + x1) * 0.5f, 0.05f, 0.f}, {x1 - x0, 0.1f, thickness + 0.03f},
             skirting);
    };
    // A door as wide as the wall or wider is ignored and the wall stays solid.
    if (doorWidth > 0.f && doorWidth < len) {
        // In a 5 m wall, a 0.9 door at 1.0 leaves a gap from 0.55 to 1.45. Near an end the clamp
        // narrows the gap instead of letting it run past the wall.
        const float a = glm::clamp(doorAt - doorWidth * 0.5f, 0.f, len);
        const float b = glm::clamp(doorAt + doorWidth * 0.5f, 0.f, len);
        seg(0.f, a);
        seg(b, len);
        if (doorHeight < height)
            Part(w, o, "Lintel", "Box", {(a + b) * 0.5f, (doorHeight + height) * 0.5f, 0.f},
                 {b - a, height - doorHeight, thickness}, c);
    } else {
        seg(0.f, len);
    }
    return o;
}

GameObject& Floor(World& w, GameObject* parent, const Vec3& center, const Vec2& size,
                  const std::string& floorKind, const std::string& name) {
    GameObject& o = w.CreateObject(name, parent);
    // Lowered by half the 0.1 thickness so that the walking surface lies exactly at the Y of
    // `center`.
    o.transform().SetLocalPosition(center - Vec3(0.f, 0.05f, 0.f));
    // The scale is on the floor object itself, so anything parented to it would be stretched too.
    o.transform().SetLocalScale({size.x, 0.1f, size.y});
    auto& r = o.AddComponent<MeshRenderer>();
    r.isStatic = true;
    r.uvTile = floorKind == "tiles" ? 1.2f : 2.4f;
    r.SetPrimitive(PrimitiveType::Box);
    auto m = FloorMaterial(floorKind);
    r.SetMaterial(m);
    return o;
}

}  // namespace eng::models
