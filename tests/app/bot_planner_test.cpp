// The bot's prediction of a thief: where it will face while it turns to set off, and what that
// turn lets it see.
#include "app/bot_planner.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using app::ThiefSnapshot;

// Yaw in degrees of a flat direction (0 north, 90 east).
float Yaw(const eng::Vec3& f) {
    return std::atan2(f.x, f.z) * 57.2958f;
}

eng::Vec3 Dir(float yawDegrees) {
    const float a = yawDegrees / 57.2958f;
    return {std::sin(a), 0.f, std::cos(a)};
}

// A thief at the origin facing `yaw`, setting off east along x at 1 m/s.
ThiefSnapshot SettingOffEast(float yaw, float turnRate) {
    ThiefSnapshot t;
    t.forward = Dir(yaw);
    t.turnRate = turnRate;
    t.path = {eng::Vec3(0.f), eng::Vec3(10.f, 0.f, 0.f)};
    return t;
}

TEST(BotPlanner, AThiefSettingOffTurnsToItsWayTheShortWayAtItsRate) {
    struct Case {
        const char* what;
        float yaw, rate;
        double seconds;
        float facing;  // expected yaw
    } cases[] = {
        {"not yet turned", -90.f, 120.f, 0.0, -90.f},
        {"just south of west: the short way to east is through south", -100.f, 120.f, 0.5, -160.f},
        {"just north of west: through north", -80.f, 120.f, 0.5, -20.f},
        {"south-west, a second on: past south", -120.f, 120.f, 1.0, 120.f},
        {"north-west: through north", -60.f, 120.f, 0.5, 0.f},
        {"the turn done, it faces its way", -60.f, 120.f, 2.0, 90.f},
        {"a turn rate of 0 turns at once", -120.f, 0.f, 0.0, 90.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const app::ThiefPose p = app::Predict(SettingOffEast(c.yaw, c.rate), c.seconds, eng::Vec3(0.f));
        EXPECT_NEAR(std::remainder(Yaw(p.forward) - c.facing, 360.f), 0.f, 0.5f);
    }
}

TEST(BotPlanner, APlayerBehindAThiefThatSetsOffIsSeenWhileItTurnsPastThem) {
    // A thief facing west at the end of its stop sets off east, turning through south: a player
    // standing 3.5 m south of it is swept by its view, one 3.5 m north is not.
    app::Margins m;
    m.range = 0.f;
    m.angle = 0.f;
    m.reach = 0.5f;
    m.turns = false;
    ThiefSnapshot t = SettingOffEast(-110.f, 120.f);
    t.range = 5.f;
    t.halfAngle = 40.f;
    const app::Trajectory south{{eng::Vec3(0.f, 0.f, -3.5f)}, 2.5f};
    const app::Trajectory north{{eng::Vec3(0.f, 0.f, 3.5f)}, 2.5f};
    EXPECT_TRUE(app::FirstSeen({t}, south, 3.0, m).has_value());
    EXPECT_FALSE(app::FirstSeen({t}, north, 3.0, m).has_value());
    // Turning at once (as the bot used to take it), the player south would never be seen.
    t.turnRate = 0.f;
    EXPECT_FALSE(app::FirstSeen({t}, south, 3.0, m).has_value());
}

}  // namespace
