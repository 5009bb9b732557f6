/*
 * Turns a press or a passing thief into one tween of the door. The callers differ only in how they
 * pick the pose and whether they touch isOpen and PositionChoice; MoveTo then starts the tween
 * from the options that Start prepared, so Start has to run first.
 */
#include "game/interaction/interactive_object.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/tween/tween_system.h"

namespace game {

void InteractiveObject::Start() {
    tweenArgs_ = eng::TweenArgs();
    tweenArgs_.Set("position", openPosition).Set("time", animationTime).Set("islocal", true);
    aSource_ = gameObject().GetComponent<eng::AudioSource>();
}

void InteractiveObject::MoveTo(const eng::Vec3& pose) {
    // The same options object serves every tween; only the pose changes, while "time" and
    // "islocal" persist from Start.
    tweenArgs_.Set("position", pose).Set("rotation", pose);
    if (movementType == MovementType::Rotate)
        eng::TweenSystem::RotateTo(gameObject(), tweenArgs_);
    else if (movementType == MovementType::Slide)
        eng::TweenSystem::MoveTo(gameObject(), tweenArgs_);
}

void InteractiveObject::PerformAction() {
    if (aSource_) aSource_->Play();
    eng::Vec3 pose;
    if (isOpen) {
        pose = closedPosition;
    } else if (PositionChoice) {
        pose = openPosition2;
        // The choice is used up by one opening: with it true, presses go to openPosition2,
        // closedPosition, then openPosition unless it is set again.
        PositionChoice = false;
    } else {
        pose = openPosition;
    }
    isOpen = !isOpen;
    MoveTo(pose);
}

void InteractiveObject::openDoor() {
    MoveTo(PositionChoice ? openPosition2 : openPosition);
}

void InteractiveObject::closeDoor() {
    MoveTo(closedPosition);
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::InteractiveObject, "InteractiveObject");
