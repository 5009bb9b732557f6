#pragma once
// DebugOverlay: a developer's look at what the level's thieves go by, switched on and off with
// the "Debug" action (F3). While on it draws, over the play view:
//   - every active GizmoDrawScript's cube (GizmoDrawScript::EditorCube: the cube an editor view
//     draws), which marks the thieves' waypoints, in their sets' colours;
//   - each active thief's view cone on the floor: its two edges out to its detection range
//     (DistanceRestrictionInt, AngleRestrictionInt either side of where it faces), and a line
//     from the thief to where it walks (its agent's destination).
// The drawing is ordinary scene objects under this component's object (unlit boxes), built when
// the overlay is switched on and removed when it is switched off; the cone follows the thieves
// every frame. Off at the start.
//
// Designer fields:
//   sightColor  colour of the cone's edges, default orange
//   pathColor   colour of the line to the destination, default white
#include <vector>

#include "engine/core/component.h"

namespace game {

class DebugOverlay : public eng::Component {
public:
    static constexpr const char* kAction = "Debug";

    eng::Vec4 sightColor{1.f, 0.55f, 0.1f, 1.f};
    eng::Vec4 pathColor{1.f, 1.f, 1.f, 1.f};

    void Update() override;
    void LateUpdate() override;
    // Switches the overlay on or off (what the key does).
    void SetShown(bool shown);
    bool shown() const { return root_ != nullptr; }
    // The drawn objects: one cube per marker, three bars per thief (left edge, right edge, path).
    eng::GameObject* drawing() const { return root_; }

    static void Reflect(eng::TypeBuilder<DebugOverlay>& t) {
        t.Field("sightColor", &DebugOverlay::sightColor)
            .Field("pathColor", &DebugOverlay::pathColor)
            .Op("Toggle", &DebugOverlay::Toggle);
    }

private:
    void Toggle() { SetShown(!shown()); }
    struct ThiefBars {
        class TheifController* thief = nullptr;
        eng::GameObject* left = nullptr;
        eng::GameObject* right = nullptr;
        eng::GameObject* path = nullptr;
    };
    eng::GameObject* Bar(const char* name, const eng::Vec4& color);
    eng::GameObject* root_ = nullptr;
    std::vector<ThiefBars> thieves_;
};

}  // namespace game
