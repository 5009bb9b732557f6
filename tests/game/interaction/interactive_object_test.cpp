#include "game/interaction/interactive_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/physics/box_collider.h"
#include "game/interaction/triger_for_theifs_to_open_or_close_doors.h"
#include "interaction_world.h"

namespace {

using interactiontest::InteractionWorld;

const eng::Vec3 kClosed{0.f, 0.f, 0.f};
const eng::Vec3 kOpen{0.f, 90.f, 0.f};
const eng::Vec3 kOpen2{0.f, -90.f, 0.f};

// A rotating door under a frame at (10, 0, 0), with a big thief volume around it.
struct DoorScene : InteractionWorld {
    eng::GameObject& frame = Object("Frame");
    eng::GameObject& door = Object("Door", &frame);
    game::InteractiveObject& io = door.AddComponent<game::InteractiveObject>();
    eng::GameObject& volume = Box("Volume", {10.f, 0.f, 0.f}, {3.f, 3.f, 3.f});
    game::TrigerForTheifsToOpenORCloseDoors& trig =
        volume.AddComponent<game::TrigerForTheifsToOpenORCloseDoors>();

    DoorScene() {
        frame.transform().SetPosition({10.f, 0.f, 0.f});
        io.openPosition = kOpen;
        io.openPosition2 = kOpen2;
        io.closedPosition = kClosed;
        io.animationTime = 0.25f;
        io.movementType = game::MovementType::Rotate;
        volume.GetComponent<eng::BoxCollider>()->isTrigger = true;
        trig.DoorScript = &io;
        trig.BigCollider = true;
        world.StepFrames(1, interactiontest::kDt);
    }
    eng::Vec3 Pose() const { return door.transform().localEulerAngles(); }
};

// Same rotation (Euler angles may come back as other but equal angles: 270 for -90).
void ExpectPose(const eng::Vec3& got, const eng::Vec3& want) {
    EXPECT_GT(std::abs(glm::dot(eng::EulerDegrees(got), eng::EulerDegrees(want))), 0.9999f)
        << got.x << "," << got.y << "," << got.z;
}

TEST(InteractiveObject, StartBuildsTheOptionsAndEveryMoveWritesBothKeys) {
    DoorScene s;
    const auto& a = s.io.tweenArgs();
    EXPECT_EQ(a.GetVec3("position", eng::Vec3(-1.f)), kOpen);
    EXPECT_FLOAT_EQ(a.GetFloat("time", 0.f), 0.25f);
    EXPECT_TRUE(a.GetBool("islocal", false));
    EXPECT_FALSE(a.Has("rotation"));
    s.io.closeDoor();
    EXPECT_EQ(a.GetVec3("position", eng::Vec3(-1.f)), kClosed);
    EXPECT_EQ(a.GetVec3("rotation", eng::Vec3(-1.f)), kClosed);
}

TEST(InteractiveObject, FrontAndBackPosesByPositionChoice) {
    DoorScene s;
    s.io.PerformAction();  // front
    s.Run(0.4);
    ExpectPose(s.Pose(), kOpen);
    EXPECT_TRUE(s.io.isOpen);
    s.io.PerformAction();
    s.Run(0.4);
    ExpectPose(s.Pose(), kClosed);
    s.io.PositionChoice = true;  // back: second pose, and the choice is used up
    s.io.PerformAction();
    EXPECT_FALSE(s.io.PositionChoice);
    s.Run(0.4);
    ExpectPose(s.Pose(), kOpen2);
    s.io.PerformAction();
    s.io.PerformAction();  // the next opening from the front uses the first pose again
    s.Run(0.4);
    ExpectPose(s.Pose(), kOpen);
}

// Degrees between two poses.
float AngleBetween(const eng::Vec3& a, const eng::Vec3& b) {
    const float d = std::min(1.f, std::abs(glm::dot(eng::EulerDegrees(a), eng::EulerDegrees(b))));
    return glm::degrees(2.f * std::acos(d));
}

// Every frame of an opening and of the closing after it: the door turns one way only, from the
// pose it is in towards the other, never past it, is still on its way at half the animation
// time, and arrives within a frame of the animation time.
TEST(InteractiveObject, TheDoorTurnsSteadilyToItsPoseAndNoFurther) {
    DoorScene s;
    for (const auto& [from, to] : {std::pair{kClosed, kOpen}, std::pair{kOpen, kClosed}}) {
        SCOPED_TRACE(to == kOpen ? "opening" : "closing");
        ExpectPose(s.Pose(), from);
        s.io.PerformAction();
        const double t0 = s.world.time().time;
        const double span = s.io.animationTime;
        float last = 0.f;
        double arrived = -1.0;
        bool halfWay = false;
        while (s.world.time().time - t0 < span + 0.3) {
            s.world.Frame(interactiontest::kDt);
            const double t = s.world.time().time - t0;
            const float turned = AngleBetween(s.Pose(), from);
            const float left = AngleBetween(s.Pose(), to);
            EXPECT_GE(turned, last - 1e-3f) << "turned back at " << t << " s";
            EXPECT_NEAR(turned + left, 90.f, 0.05f) << "left the way between the poses at " << t << " s";
            last = turned;
            if (std::abs(t - span / 2) < interactiontest::kDt / 2 + 1e-6) {
                // On its way (the ease slows it towards the end), not there yet.
                EXPECT_GT(turned, 10.f) << "at half time";
                EXPECT_GT(left, 1.f) << "at half time";
                halfWay = true;
            }
            if (arrived < 0 && left < 0.1f) arrived = t;  // float angles: 0.04 degrees at rest
        }
        EXPECT_TRUE(halfWay);
        EXPECT_GE(arrived, span - interactiontest::kDt) << "arrived too early";
        EXPECT_LE(arrived, span + interactiontest::kDt + 1e-6) << "arrived late";
        ExpectPose(s.Pose(), to);
    }
}

TEST(InteractiveObject, SlidingDoorTakesThePoseAsLocalPositionAndUnknownTypesStayPut) {
    DoorScene s;
    s.io.movementType = game::MovementType::Slide;
    s.io.openPosition = {1.5f, 0.f, 0.f};
    s.io.PerformAction();
    s.Run(0.4);
    EXPECT_EQ(s.door.transform().localPosition(), eng::Vec3(1.5f, 0.f, 0.f));
    EXPECT_EQ(s.door.transform().position(), eng::Vec3(11.5f, 0.f, 0.f));
    s.io.movementType = static_cast<game::MovementType>(7);
    s.io.PerformAction();
    s.Run(0.4);
    EXPECT_EQ(s.door.transform().localPosition(), eng::Vec3(1.5f, 0.f, 0.f));
    EXPECT_FALSE(s.io.isOpen);  // the flag still toggles
}

TEST(ThiefVolumes, OpenAtOnceAndCloseOneSecondAfterTheExitEvenIfTheThiefCameBack) {
    DoorScene s;
    eng::GameObject& thief = s.Thief({0.f, 0.f, 0.f});
    eng::GameObject& player = s.Player({0.f, 0.f, 5.f});
    player.transform().SetPosition({10.f, 0.f, 0.f});  // the player is ignored
    s.Run(0.4);
    ExpectPose(s.Pose(), kClosed);
    player.transform().SetPosition({0.f, 0.f, 5.f});

    thief.transform().SetPosition({10.f, 0.f, 0.f});
    s.Run(0.4);
    ExpectPose(s.Pose(), kOpen);
    EXPECT_FALSE(s.io.isOpen);
    thief.transform().SetPosition({0.f, 0.f, 0.f});  // leaves
    s.Run(0.5);
    ExpectPose(s.Pose(), kOpen);
    thief.transform().SetPosition({10.f, 0.f, 0.f});  // back within the second
    s.Run(0.3);
    ExpectPose(s.Pose(), kOpen);
    s.Run(0.6);  // the pending close still runs on schedule, with the thief inside
    ExpectPose(s.Pose(), kClosed);
}

TEST(ThiefVolumes, TwoThievesTheFirstLeavingClosesTheDoor) {
    DoorScene s;
    eng::GameObject& a = s.Thief({0.f, 0.f, 0.f});
    eng::GameObject& b = s.Thief({0.f, 0.f, 3.f});
    a.transform().SetPosition({10.f, 0.f, 0.5f});
    b.transform().SetPosition({10.f, 0.f, -0.5f});
    s.Run(0.4);
    a.transform().SetPosition({0.f, 0.f, 0.f});
    s.Run(1.5);
    ExpectPose(s.Pose(), kClosed);
}

TEST(ThiefVolumes, FlagsChooseThePoseAfterTheirOwnOpening) {
    DoorScene s;
    s.trig.BackBool = true;
    eng::GameObject& thief = s.Thief({0.f, 0.f, 0.f});
    thief.transform().SetPosition({10.f, 0.f, 0.f});
    s.Run(0.4);
    ExpectPose(s.Pose(), kOpen);  // opened with the choice made before this entry
    EXPECT_TRUE(s.io.PositionChoice);
    thief.transform().SetPosition({0.f, 0.f, 0.f});
    s.Run(0.1);
    EXPECT_FALSE(s.io.PositionChoice);  // every exit from a big volume clears it
}

TEST(ThiefVolumes, IsOpenDisagreesWithThePoseAfterThievesPass) {
    DoorScene s;
    s.io.PerformAction();  // the player opens
    s.Run(0.4);
    eng::GameObject& thief = s.Thief({0.f, 0.f, 0.f});
    thief.transform().SetPosition({10.f, 0.f, 0.f});
    s.Run(0.3);
    thief.transform().SetPosition({0.f, 0.f, 0.f});
    s.Run(1.5);
    ExpectPose(s.Pose(), kClosed);
    EXPECT_TRUE(s.io.isOpen);
    s.io.PerformAction();  // tweens to the closed pose: nothing visible
    s.Run(0.4);
    ExpectPose(s.Pose(), kClosed);
    EXPECT_FALSE(s.io.isOpen);
    s.io.PerformAction();
    s.Run(0.4);
    ExpectPose(s.Pose(), kOpen);
}

}  // namespace
