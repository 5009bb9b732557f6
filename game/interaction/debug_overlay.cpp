/*
 * Switching on builds a tree of unlit boxes under root_, and LateUpdate lays the thieves' bars
 * anew each frame. root_ is also the on/off state, so it is cleared together with thieves_, whose
 * entries point at bars in that tree. Markers are placed once, and thieves are collected once,
 * when the overlay is switched on.
 */
#include "game/interaction/debug_overlay.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/mesh_renderer.h"
#include "game/interaction/gizmo_draw_script.h"
#include "game/thieves/theif_controller.h"

PH_REGISTER_COMPONENT(game::DebugOverlay);

namespace game {

namespace {
constexpr float kFloorLift = 0.06f;  // the cone's bars lie just above the floor
constexpr float kBarWidth = 0.05f;

// Lays `bar` (a unit box) flat from `a` to `b`.
void Span(eng::GameObject& bar, eng::Vec3 a, eng::Vec3 b) {
    a.y += kFloorLift;
    b.y += kFloorLift;
    const eng::Vec3 d = b - a;
    const float len = glm::length(d);
    bar.transform().SetPosition((a + b) * 0.5f);
    // Yaw alone turns the box's z axis towards b: d = (1, 0, 0) gives 90 degrees. A height
    // difference lengthens the bar but does not tilt it.
    bar.transform().SetRotation(eng::EulerDegrees({0.f, glm::degrees(std::atan2(d.x, d.z)), 0.f}));
    // The minimum length keeps the scale above zero when a and b coincide.
    bar.transform().SetLocalScale({kBarWidth, 0.02f, std::max(len, 0.01f)});
}
}  // namespace

void DebugOverlay::Update() {
    auto* in = world().services().Get<eng::input::Input>();
    if (in && in->Pressed(kAction)) Toggle();
}

eng::GameObject* DebugOverlay::Bar(const char* name, const eng::Vec4& color) {
    eng::GameObject& o = world().CreateObject(name, root_);
    auto& r = o.AddComponent<eng::MeshRenderer>();
    r.mesh = "Box";
    r.color = color;
    r.unlit = true;
    r.transparent = color.a < 1.f;
    return &o;
}

void DebugOverlay::SetShown(bool shown) {
    // Without this, a second call with true would build another tree and lose the first root_.
    if (shown == this->shown()) return;
    if (!shown) {
        world().Destroy(*root_);
        root_ = nullptr;
        thieves_.clear();
        return;
    }
    root_ = &world().CreateObject("DebugDrawing", &gameObject());
    for (GizmoDrawScript* g : world().FindObjectsOfType<GizmoDrawScript>()) {
        const GizmoDrawScript::Cube cube = g->EditorCube();
        eng::GameObject* o = Bar("Marker", cube.color);
        // Raised by half its height so the cube stands on the marker's position: a size of 0.5
        // lifts it 0.25.
        o->transform().SetPosition(cube.center + eng::Vec3(0.f, cube.size.y * 0.5f, 0.f));
        o->transform().SetLocalScale(cube.size);
    }
    for (TheifController* t : world().FindObjectsOfType<TheifController>())
        thieves_.push_back(
            {t, Bar("SightLeft", sightColor), Bar("SightRight", sightColor), Bar("Path", pathColor)});
    // Lays the new bars at once, as Bar creates them without a position or length.
    LateUpdate();
}

void DebugOverlay::LateUpdate() {
    if (!root_) return;
    for (ThiefBars& b : thieves_) {
        const bool on = b.thief->gameObject().activeInHierarchy();
        for (eng::GameObject* o : {b.left, b.right, b.path}) o->SetActive(on);
        if (!on) continue;
        const eng::Transform& tr = b.thief->transform();
        const eng::Vec3 at = tr.position();
        eng::Vec3 fwd = tr.forward();
        fwd.y = 0.f;
        // A thief facing straight up or down has no direction on the floor, and normalizing a zero
        // vector would give NaN.
        if (glm::length(fwd) < 1e-4f) fwd = {0.f, 0.f, 1.f};
        fwd = glm::normalize(fwd);
        const float range = b.thief->DistanceRestrictionInt;
        const float half = glm::radians(b.thief->AngleRestrictionInt);
        auto turned = [&](float a) {
            // Rotation about the y axis: fwd (0, 0, 1) turned by 90 degrees becomes (1, 0, 0).
            return eng::Vec3(fwd.x * std::cos(a) + fwd.z * std::sin(a), 0.f,
                             -fwd.x * std::sin(a) + fwd.z * std::cos(a));
        };
        Span(*b.left, at, at + turned(half) * range);
        Span(*b.right, at, at + turned(-half) * range);
        const eng::NavMeshAgent* agent = b.thief->agent;
        // Without an agent both ends are the thief's position, which leaves a stub 0.01 long.
        Span(*b.path, at, agent ? agent->destination() : at);
    }
}

}  // namespace game
