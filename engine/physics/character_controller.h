#pragma once
// CharacterController: the player's movement. An upright capsule (always along world Y, whatever
// the object's rotation) that is moved by Move(): it slides along walls and furniture, climbs
// steps up to `stepOffset`, does not walk up slopes steeper than `slopeLimit`, falls under
// gravity and never leaves the physics world's bounds. It is also a solid collider, so triggers
// see it (tag "Player" on the player) and thieves bump into it.
//
// Designer fields (besides Collider's):
//   center      [0,0.9,0]  capsule centre relative to the object's position (world units)
//   radius      0.35       world units, > 0
//   height      1.8        full height including caps, world units; at least 2 * radius
//   stepOffset  0.3        highest step climbed, world units; 0 climbs nothing
//   slopeLimit  45         steepest walkable slope, degrees (0..89)
//   skinWidth   0.01       gap kept to obstacles, world units
//   gravity     9.81       downward acceleration while not grounded, units/s^2; 0 floats
//   maxFallSpeed 20        units/s
#include <cstdint>

#include "engine/physics/collider.h"

namespace eng {

class CharacterController : public Collider {
public:
    // Bits of Move()'s result: which sides touched something during the move.
    enum CollisionFlags : uint32_t { kNone = 0, kSides = 1, kAbove = 2, kBelow = 4 };

    Vec3 center{0.f, 0.9f, 0.f};
    float radius = 0.35f;
    float height = 1.8f;
    float stepOffset = 0.3f;
    float slopeLimit = 45.f;
    float skinWidth = 0.01f;
    float gravity = 9.81f;
    float maxFallSpeed = 20.f;

    // Moves the object by `displacement` (world units) at once, sliding, stepping and stopping
    // as described above. Long moves are split into sub-moves of at most half the radius; a move
    // longer than 64 such sub-moves is cut there. Returns CollisionFlags bits.
    uint32_t Move(const Vec3& displacement);
    // True when the last move or gravity step ended standing on walkable ground.
    bool isGrounded() const { return grounded_; }
    // Current falling speed (units/s, >= 0).
    float fallSpeed() const { return fallSpeed_; }
    // The world-space capsule segment ends (centres of the cap spheres) at object position `pos`.
    void Segment(const Vec3& pos, Vec3& a, Vec3& b) const;

    WorldShape ComputeWorldShape() const override;
    // Gravity: every physics step, before the step's contacts.
    void FixedUpdate() override;
    void OnEnable() override;

    static void Reflect(TypeBuilder<CharacterController>& t) {
        t.Base<Collider>()
            .Field("center", &CharacterController::center)
            .Field("radius", &CharacterController::radius)
            .Field("height", &CharacterController::height)
            .Field("stepOffset", &CharacterController::stepOffset)
            .Field("slopeLimit", &CharacterController::slopeLimit)
            .Field("skinWidth", &CharacterController::skinWidth)
            .Field("gravity", &CharacterController::gravity)
            .Field("maxFallSpeed", &CharacterController::maxFallSpeed);
    }

protected:
    bool alwaysMoving() const override { return true; }
    ShapeFields shapeFields() const override;

private:
    enum class Mode { kWalk, kDrop };
    uint32_t MoveOnce(Vec3& pos, const Vec3& delta);
    // Pushes the capsule at `pos` out of solids. kWalk: walkable ground lifts, everything else
    // pushes sideways only (no climbing walls or steep slopes). kDrop: anything below supports.
    // Returns CollisionFlags touched; `support` is set when something carries the capsule and
    // `walkable` when that is ground within slopeLimit.
    uint32_t Resolve(Vec3& pos, Mode mode, bool& support, bool& walkable);
    bool TryStep(const Vec3& start, const Vec3& h, float progress, Vec3& out);
    void ClampToBounds(Vec3& pos) const;

    bool grounded_ = false;
    float fallSpeed_ = 0.f;
    // The last gravity probe that found ground: skipped again while neither changed.
    Vec3 probedAt_{0.f};
    uint64_t probedEpoch_ = 0;
};

}  // namespace eng
