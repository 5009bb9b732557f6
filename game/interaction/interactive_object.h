#pragma once
// InteractiveObject: a door of the house, moved between its closed pose and two open poses by
// tweens (engine/tween). Poses are local to the door's parent: a position for sliding doors, Euler
// angles in degrees for rotating doors.
//
// Designer fields:
//   audiosource     kept for the scene; nothing reads it
//   openPosition    first open pose
//   closedPosition  closed pose
//   openPosition2   second open pose (opened from the door's back side)
//   animationTime   seconds of every movement
//   isOpen          the door's own idea of being open (default false); only PerformAction
//                   changes it, so thieves passing leave it disagreeing with the pose
//   movementType    Slide (0) tweens the local position, Rotate (1) the local rotation; any
//                   other value moves nothing
//   PositionChoice  true: the next opening uses openPosition2 (written by the look-at detection
//                   and the thieves' volumes)
//
// Start builds the tween options once ("position", "time", "islocal"); every movement writes the
// target pose into both "position" and "rotation" and starts the tween for movementType.
#include "engine/core/component.h"
#include "engine/tween/tween_args.h"

#include "engine/audio/audio_source.h"

namespace game {

enum class MovementType : int { Slide = 0, Rotate = 1 };

class InteractiveObject : public eng::Component {
public:
    eng::AudioSource* audiosource = nullptr;
    eng::Vec3 openPosition{0.f};
    eng::Vec3 closedPosition{0.f};
    eng::Vec3 openPosition2{0.f};
    float animationTime = 1.f;
    bool isOpen = false;
    MovementType movementType = MovementType::Slide;
    bool PositionChoice = false;

    void Start() override;
    // The player's press: plays the door's own audio source (if any) and toggles the door.
    void PerformAction();
    // Thieves: open towards the chosen pose, silently; isOpen and PositionChoice stay.
    void openDoor();
    // Thieves' delayed close: back to the closed pose, silently; isOpen stays.
    void closeDoor();

    const eng::TweenArgs& tweenArgs() const { return tweenArgs_; }

    static void Reflect(eng::TypeBuilder<InteractiveObject>& t) {
        t.Field("audiosource", &InteractiveObject::audiosource)
            .Field("openPosition", &InteractiveObject::openPosition)
            .Field("closedPosition", &InteractiveObject::closedPosition)
            .Field("openPosition2", &InteractiveObject::openPosition2)
            .Field("animationTime", &InteractiveObject::animationTime)
            .Field("isOpen", &InteractiveObject::isOpen)
            .Field("movementType", &InteractiveObject::movementType)
            .Field("PositionChoice", &InteractiveObject::PositionChoice)
            .Op("PerformAction", &InteractiveObject::PerformAction)
            .Op("openDoor", &InteractiveObject::openDoor)
            .Op("closeDoor", &InteractiveObject::closeDoor);
    }

private:
    void MoveTo(const eng::Vec3& pose);
    eng::TweenArgs tweenArgs_;
    eng::AudioSource* aSource_ = nullptr;
};

}  // namespace game
