#pragma once
// TweenSystem: move-to and rotate-to tweens of scene objects, driven by an options table
// (TweenArgs, see tween_args.h for the keys). Eased by the tweeny package.
//
//   eng::World world;
//   eng::TweenSystem tweens(world);   // sets the service and adds the system; destroy it first
//   eng::TweenArgs a; a.Set("position", eng::Vec3(1, 0, 0)).Set("time", 0.5f).Set("islocal", true);
//   eng::TweenSystem::MoveTo(door, a);
//
// Timing: tweens advance once a frame in the systems' Update step (World frame step 8) by the
// frame's scaled delta (unscaled with "ignoretimescale"), so time scale 0 freezes them. The first
// frame after MoveTo already moves the object. The start pose is read when the movement starts
// (after "delay"). The last step sets the target exactly, then "oncomplete" is called.
//
// A new tween of the same kind (move or rotate) on an object that is still moving replaces the
// running one, which ends without its completion call; the new one starts from where the object
// is. Moves and rotations of one object run side by side. Tweens keep running while the object is
// inactive and end when it is destroyed. Physics colliders follow, as they follow every
// transform change.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/tween/tween_args.h"

namespace eng {

class TweenSystem : public System {
public:
    // Ticks in the world's Tweens slot (SystemOrder) until destroyed.
    explicit TweenSystem(World& world);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    enum class Kind : uint8_t { Move, Rotate };

    // Start a tween through the object's world's TweenSystem service. Without that service the
    // object is put at the target at once (and "oncomplete" is called), so a headless world
    // without tweens still reaches the same end poses. Return false when args have no target
    // ("position" for MoveTo, "rotation" for RotateTo); nothing moves then.
    static bool MoveTo(GameObject& obj, const TweenArgs& args);
    static bool RotateTo(GameObject& obj, const TweenArgs& args);

    bool Start(GameObject& obj, Kind kind, const TweenArgs& args);
    // Ends the object's tweens where they are, without completion calls.
    void Stop(GameObject& obj);
    bool IsTweening(const GameObject& obj) const;
    size_t activeCount() const;

    void Update(World& w) override;
    void ObjectDestroyed(World& w, GameObject& obj) override;

private:
    struct Tween;
    World& world_;
    std::vector<Tween*> tweens_;
};

}  // namespace eng
