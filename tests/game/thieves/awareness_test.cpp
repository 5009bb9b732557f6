// What tells the player who is after them: the grace at the start of play, the screen-edge
// arrows and their alert, the chase a sprint outruns, and the name on the game-over panel.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/level/game_manager.h"
#include "game/thieves/capture_reason.h"
#include "game/thieves/theif_controller.h"
#include "game/thieves/threat_indicator.h"
#include "tests/game/thieves/thieves_fixture.h"

using thievestest::ThiefWorld;

namespace {

struct Chase : ThiefWorld {
    game::TheifController* thief = nullptr;
    explicit Chase(float grace) {
        AddWaypoint({-8.f, 0.f, -8.f});
        AddWaypoint({8.f, 0.f, -8.f});
        thief = &AddThief({0.f, 0.f, 0.f}, 5.f, 45.f);
        thief->graceSeconds = grace;
        thief->OnEnable();  // the grace counts from coming into play
    }
};

// A chase watched by a camera behind the thief (looking +z), with one arrow and the alert.
struct Watched : Chase {
    eng::AudioSystem audio{world};
    eng::GameObject* camObject = nullptr;
    eng::GameObject* arrow = nullptr;
    eng::AudioSource* alert = nullptr;
    Watched() : Chase(0.f) {
        camObject = &world.CreateObject("Camera");
        camObject->transform().SetPosition({0.f, 1.6f, -9.f});
        auto& cam = camObject->AddComponent<eng::Camera>();
        arrow = &world.CreateObject("Arrow");
        arrow->AddComponent<eng::ui::Image>();
        arrow->SetActive(false);
        eng::GameObject& ui = world.CreateObject("Threats");
        auto& ind = ui.AddComponent<game::ThreatIndicator>();
        alert = &ui.AddComponent<eng::AudioSource>();
        alert->clip = eng::AudioClip("alert");
        ind.thieves = thieves;
        ind.player = player;
        ind.view = &cam;
        ind.arrows = {arrow};
        ind.alert = alert;
    }
};

}  // namespace

TEST(Awareness, NoThiefSeesOrCatchesInTheGraceAfterComingIntoPlay) {
    Chase w(2.f);
    w.thief->agent->speed = 0.f;
    w.player->transform().SetPosition({0.f, 0.f, 0.8f});  // within the catch distance
    w.Run(1.5);
    EXPECT_TRUE(w.player->activeSelf());
    EXPECT_FALSE(w.thief->IsPlayer);
    EXPECT_FALSE(w.thief->caughtPlayer);
    w.Run(1.0);
    EXPECT_TRUE(w.thief->caughtPlayer);
    EXPECT_FALSE(w.player->activeSelf());
    // Coming into play again (a revive sends the thieves back) starts a new grace.
    w.thief->gameObject().SetActive(false);
    w.thief->gameObject().SetActive(true);
    EXPECT_FALSE(w.thief->caughtPlayer);
    EXPECT_TRUE(w.thief->inGrace());
}

TEST(Awareness, ASprintingPlayerOutrunsTheChase) {
    Chase w(0.f);
    w.player->transform().SetPosition({0.f, 0.f, 3.f});
    w.Run(0.2);
    ASSERT_TRUE(w.thief->IsPlayer);  // seen: the chase begins
    // The player sprints straight away at 4.2 m/s (PlayerController's default sprint).
    const float sprint = 4.2f;
    float gap = eng::Distance(w.player->transform().position(), w.thief->transform().position());
    for (int i = 0; i < 60; ++i) {
        eng::Vec3 p = w.player->transform().position();
        p.z += sprint / 60.f;
        if (p.z > 9.f) break;
        w.player->transform().SetPosition(p);
        w.Run(1.0 / 60.0);
    }
    const float later = eng::Distance(w.player->transform().position(), w.thief->transform().position());
    EXPECT_GT(later, gap + 1.5f);
    EXPECT_TRUE(w.player->activeSelf());
    EXPECT_LT(game::TheifController::kChaseSpeed, sprint);
}

TEST(Awareness, TheGameOverPanelNamesTheThiefThatCaughtThePlayer) {
    ThiefWorld w;
    w.AddWaypoint({-8.f, 0.f, -8.f});
    w.AddWaypoint({8.f, 0.f, -8.f});
    auto& black = w.AddThief({0.f, 0.f, 0.f});
    auto& red = w.AddThief({6.f, 0.f, 0.f});
    black.displayName = "the thief in black";
    red.displayName = "the thief in red";
    eng::GameObject& panel = w.world.CreateObject("GameOver");
    panel.SetActive(false);
    eng::GameObject& label = w.world.CreateObject("Reason", &panel);
    auto& text = label.AddComponent<eng::ui::Text>();
    auto& reason = label.AddComponent<game::CaptureReason>();
    reason.thieves = w.thieves;
    struct Case {
        game::TheifController* catcher;
        const char* text;
    };
    const Case cases[] = {
        {&red, "Caught by the thief in red"}, {&black, "Caught by the thief in black"}, {nullptr, "Caught!"}};
    for (const Case& c : cases) {
        black.caughtPlayer = red.caughtPlayer = false;
        if (c.catcher) c.catcher->caughtPlayer = true;
        panel.SetActive(true);
        EXPECT_EQ(text.text, c.text);
        panel.SetActive(false);
    }
    red.displayName.clear();
    red.caughtPlayer = true;
    EXPECT_EQ(reason.Reason(), "Caught by a thief");
}

TEST(Awareness, TheArrowSitsOverAThiefOnScreenAndAtTheEdgeTowardsOneOffIt) {
    const eng::Vec2 screen(1280.f, 720.f);
    struct Case {
        eng::Vec3 projected;  // x, y pixels (y down), z depth (negative: behind the camera)
        bool onScreen;
        eng::Vec2 at;
        float degrees;  // anticlockwise from up
        const char* what;
    };
    const Case cases[] = {
        {{640.f, 400.f, 5.f}, true, {640.f, 360.f}, 180.f, "in view: over the head, pointing down"},
        {{2000.f, 360.f, 5.f}, false, {1200.f, 360.f}, -90.f, "far right: right edge, pointing right"},
        {{-500.f, 360.f, 5.f}, false, {80.f, 360.f}, 90.f, "far left: left edge, pointing left"},
        {{640.f, -900.f, 5.f}, false, {640.f, 80.f}, 0.f, "above: top edge, pointing up"},
        {{640.f, 300.f, -5.f}, false, {640.f, 640.f}, 180.f, "behind, above centre: mirrored, bottom edge"},
        {{640.f, 360.f, -5.f}, false, {640.f, 640.f}, 180.f, "straight behind: bottom edge"},
        {{650.f, 70.f, 5.f},
         false,
         {640.f + 10.f * 280.f / 290.f, 80.f},
         std::nanf(""),
         "in view but under the top margin: at the edge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Vec2 at;
        float deg = 0.f;
        EXPECT_EQ(game::ThreatIndicator::Place(c.projected, screen, 80.f, 40.f, at, deg), c.onScreen);
        EXPECT_NEAR(at.x, c.at.x, 0.5f);
        EXPECT_NEAR(at.y, c.at.y, 0.5f);
        if (!std::isnan(c.degrees)) EXPECT_NEAR(std::remainder(deg - c.degrees, 360.f), 0.f, 0.5f);
        EXPECT_GE(at.x, 80.f - 0.5f);
        EXPECT_LE(at.x, screen.x - 80.f + 0.5f);
        EXPECT_GE(at.y, 40.f);
        EXPECT_LE(at.y, screen.y - 80.f + 0.5f);
    }
}

TEST(Awareness, AnArrowPerChasingThiefAndTheAlertOncePerChase) {
    Watched w;
    eng::GameObject& camObject = *w.camObject;
    eng::GameObject& arrow = *w.arrow;
    eng::AudioSource& alert = *w.alert;
    w.thief->agent->speed = 0.f;
    auto spotted = [&](bool seen) {
        // The thief keeps facing +z (its agent would turn it towards where it goes).
        w.thief->transform().SetRotation(eng::EulerDegrees({0.f, 0.f, 0.f}));
        w.player->transform().SetPosition(seen ? eng::Vec3(0.f, 0.f, 3.f) : eng::Vec3(0.f, 0.f, -4.f));
        w.Run(0.2);
    };
    spotted(false);
    EXPECT_FALSE(arrow.activeSelf());
    EXPECT_EQ(alert.playCount(), 0u);
    spotted(true);
    ASSERT_TRUE(w.thief->IsPlayer);
    EXPECT_TRUE(arrow.activeSelf());
    // On screen in front of the camera: over its head, pointing down.
    EXPECT_NEAR(arrow.GetComponent<eng::ui::Image>()->rotation, 180.f, 0.5f);
    EXPECT_EQ(alert.playCount(), 1u);
    w.Run(1.0);
    EXPECT_EQ(alert.playCount(), 1u);  // one alert per chase
    spotted(false);
    EXPECT_FALSE(arrow.activeSelf());
    spotted(true);
    EXPECT_EQ(alert.playCount(), 1u);  // a new chase within alertInterval stays quiet
    spotted(false);
    w.Run(3.0);
    spotted(true);
    EXPECT_EQ(alert.playCount(), 2u);
    // The camera turned to face +x: the thief is off to the left, the arrow at the left edge.
    camObject.transform().SetRotation(eng::EulerDegrees({0.f, 90.f, 0.f}));
    w.thief->transform().SetRotation(eng::EulerDegrees({0.f, 0.f, 0.f}));
    w.world.Frame(1.f / 60.f);
    EXPECT_TRUE(arrow.activeSelf());
    EXPECT_NEAR(arrow.GetComponent<eng::ui::Image>()->rotation, 90.f, 10.f);  // to the left
}

// After the win banner has begun the other thief may still spot the player walking on; it catches
// no one then, so neither an arrow nor the alert tells the player to run.
TEST(Awareness, NoArrowOrAlertOnceTheLevelIsDecided) {
    Watched w;
    auto& gm = w.world.CreateObject("GameManager").AddComponent<game::GameManager>();
    gm.TheifObjParent = w.thieves;
    eng::GameObject& arrow = *w.arrow;
    eng::AudioSource& alert = *w.alert;
    w.thief->agent->speed = 0.f;
    ASSERT_TRUE(gm.BeginWin());
    w.thief->transform().SetRotation(eng::EulerDegrees({0.f, 0.f, 0.f}));
    w.player->transform().SetPosition({0.f, 0.f, 3.f});
    w.Run(0.2);
    ASSERT_TRUE(w.thief->IsPlayer);  // it does see the player
    EXPECT_FALSE(arrow.activeSelf());
    EXPECT_EQ(alert.playCount(), 0u);
    EXPECT_TRUE(w.player->activeSelf());  // and catches no one
}
