/*
 * Checks what traps, the distance checker and the ending script do to a scene, and how long the
 * traps and endings take to reach the win fader. The fader is observed through a banner:
 * MakeCanvas hides it, the component under test receives the canvas, and TimeToFader steps frames
 * until the banner is active. The trap tests put a body from the helpers or the fixture through
 * React directly, except one that lets a walking thief run into the trap.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/canvas_group.h"
#include "game/level/fade_image.h"
#include "game/level/game_manager.h"
#include "game/thieves/collision_tofall_theif_script.h"
#include "game/thieves/final_distance_checker.h"
#include "game/thieves/game_over_scen_script.h"
#include "game/thieves/level_complete_anm_script_sev.h"
#include "tests/game/thieves/thieves_fixture.h"

using thievestest::ThiefWorld;

namespace {

// A FadeImage whose prank-complete banner tells when FaderFunction ran.
struct Canvas {
    // Both pointers refer to objects of the world passed to MakeCanvas, so a Canvas must not be
    // used after that world is gone.
    eng::GameObject* obj;
    eng::GameObject* banner;
};
Canvas MakeCanvas(eng::World& w) {
    auto& c = w.CreateObject("Canvas");
    auto& banner = w.CreateObject("PrankComplete", &c);
    // Hidden at the start, since an active banner would end TimeToFader on its first frame.
    banner.SetActive(false);
    c.AddComponent<game::FadeImage>().PrankCmpleteText = &banner;
    return {&c, &banner};
}

// Seconds of scaled time from now until the banner shows (or -1 within `limit`).
double TimeToFader(ThiefWorld& w, const Canvas& c, double limit = 10.0) {
    const double t0 = w.Now();
    // The limit counts frames, not clock time (10 gives 600 frames), so the loop ends even if
    // scaled time stands still.
    for (int i = 0; i < limit * 60; ++i) {
        w.world.Frame(1.f / 60.f);
        if (c.banner->activeSelf()) return w.Now() - t0;
    }
    return -1.0;
}

eng::GameObject& MakeThiefBody(ThiefWorld& w) {
    // Added before the thief, which gets the waypoint list as it is at that moment.
    w.AddWaypoint({-5.f, 0.f, -5.f});
    w.AddWaypoint({5.f, 0.f, -5.f});
    auto& t = w.AddThief({0.f, 0.f, 0.f});
    // With no player assigned, sight and chase cannot disturb the timing of the trap.
    t.PlayerTransforms = nullptr;
    return t.gameObject();
}

eng::GameObject& MakeAnmBody(ThiefWorld& w) {
    auto& b = w.world.CreateObject("Door handle");
    // This body has an animator but neither agent nor controller, so reactions have to cope
    // without them.
    b.SetTag("Anm");
    b.AddComponent<eng::Animator>();
    return b;
}

}  // namespace

TEST(TrapReactions, EachReactionCallsTheFaderAfterItsOwnWait) {
    struct Case {
        const char* what;
        bool fallComponent;  // CollisionTofallTheifScript, else LevelCompleteAnmScriptSev
        bool variant;        // ISFallen
        bool anmBody;
        double wait;
    };
    const Case cases[] = {
        {"fall", true, false, false, 2.0},
        {"splash and shout", true, true, false, 2.5},
        {"Anm body on the fall trap", true, false, true, 2.0},
        {"slip", false, true, false, 2.0},
        {"scene-chosen pose", false, false, false, 2.0},
        {"electric", false, false, true, 3.0},
    };
    for (const Case& c : cases) {
        // Each case gets its own world, so no flag or pending wait carries over from the one
        // before.
        ThiefWorld w;
        Canvas canvas = MakeCanvas(w.world);
        auto& gm = w.world.CreateObject("GameManager").AddComponent<game::GameManager>();
        eng::GameObject& body = c.anmBody ? MakeAnmBody(w) : MakeThiefBody(w);
        w.world.Frame(1.f / 60.f);
        // Taken before the reaction, this shows that the later refusal to capture comes from React
        // and was not there all along.
        ASSERT_TRUE(gm.CaptureAllowed()) << c.what;
        auto& trap = w.world.CreateObject("Trap");
        trap.AddComponent<eng::BoxCollider>();
        if (c.fallComponent) {
            auto& s = trap.AddComponent<game::CollisionTofallTheifScript>();
            s.ISFallen = c.variant;
            s.canvasBtn = canvas.obj;
            s.StringAnimatoinActive = "ElectricTrue";
            s.React(body);
        } else {
            auto& s = trap.AddComponent<game::LevelCompleteAnmScriptSev>();
            s.ISFallen = c.variant;
            s.CanvasBtn = canvas.obj;
            s.AnimattioTheifStrng = "Stuck";
            s.React(body);
        }
        // The prank is done: no catch in the seconds before the win banner.
        EXPECT_FALSE(gm.CaptureAllowed()) << c.what;
        // The tolerance is two frames at 60 per second: a wait of 2.0 passes from about 1.967 to
        // 2.033, which keeps it well apart from 2.5 and 3.0.
        EXPECT_NEAR(TimeToFader(w, canvas), c.wait, 1.0 / 30.0) << c.what;
    }
}

// A thief that has slipped on the soap goes on chasing (the slip does not stop it), and in the
// two seconds before the win banner it reaches the player: the sprung trap holds, no capture.
TEST(TrapReactions, AThiefThatSlippedCatchesNoOneBeforeTheWin) {
    ThiefWorld w;
    Canvas canvas = MakeCanvas(w.world);
    auto& gm = w.world.CreateObject("GameManager").AddComponent<game::GameManager>();
    gm.TheifObjParent = w.thieves;
    w.AddWaypoint({-5.f, 0.f, -5.f});
    w.AddWaypoint({5.f, 0.f, -5.f});
    auto& thief = w.AddThief({0.f, 0.f, 0.f});
    thief.graceSeconds = 0.f;
    thief.OnEnable();  // the grace counts from coming into play
    w.world.Frame(1.f / 60.f);
    auto& trap = w.world.CreateObject("Puddle");
    trap.AddComponent<eng::BoxCollider>();
    auto& slip = trap.AddComponent<game::LevelCompleteAnmScriptSev>();
    slip.ISFallen = true;
    slip.CanvasBtn = canvas.obj;
    slip.React(thief.gameObject());
    // Half a metre along +Z is straight ahead of the thief and well inside its default range of 5,
    // so only the sprung trap can prevent the catch.
    w.player->transform().SetPosition(thief.transform().position() + eng::Vec3(0.f, 0.f, 0.5f));
    // Half a second lies inside the two-second wait, so the checks below run before the banner.
    w.Run(0.5);
    EXPECT_TRUE(w.player->activeSelf());
    EXPECT_EQ(gm.outcome(), game::GameManager::Outcome::None);
    // Any positive time means the win still arrived; -1 would mean the reaction was lost.
    EXPECT_GT(TimeToFader(w, canvas), 0.0);
}

TEST(TrapReactions, TheFallMarksTheThiefStopsItAndFiresOnceTheSplashDoesNot) {
    ThiefWorld w;
    Canvas canvas = MakeCanvas(w.world);
    eng::GameObject& body = MakeThiefBody(w);
    w.world.Frame(1.f / 60.f);
    auto& trap = w.world.CreateObject("Trap");
    auto& box = trap.AddComponent<eng::BoxCollider>();
    auto& fall = trap.AddComponent<game::CollisionTofallTheifScript>();
    fall.canvasBtn = canvas.obj;
    fall.React(body);
    auto* thief = body.GetComponent<game::TheifController>();
    // Despite its name, the flag is true once the thief has fallen and false while it can still
    // chase.
    EXPECT_TRUE(thief->NotFallen);
    EXPECT_FLOAT_EQ(body.GetComponent<eng::NavMeshAgent>()->speed, 0.f);
    EXPECT_TRUE(body.GetComponent<eng::Animator>()->GetBool("Fall"));
    // A disabled collider cannot be touched again, which is what limits the fall to one firing.
    EXPECT_FALSE(box.enabled());

    // The splash gets a second world, because the fall has already changed the first thief's
    // speed, flag and animator.
    ThiefWorld w2;
    Canvas canvas2 = MakeCanvas(w2.world);
    eng::GameObject& body2 = MakeThiefBody(w2);
    auto& water = w2.world.CreateObject("Water");
    // Inactive beforehand, so that finding it active after React proves the splash switched it on.
    water.SetActive(false);
    w2.world.Frame(1.f / 60.f);
    auto& trap2 = w2.world.CreateObject("Puddle");
    auto& box2 = trap2.AddComponent<eng::BoxCollider>();
    auto& splash = trap2.AddComponent<game::CollisionTofallTheifScript>();
    splash.ISFallen = true;
    splash.canvasBtn = canvas2.obj;
    splash.WaterParticle = &water;
    splash.React(body2);
    EXPECT_TRUE(water.activeSelf());
    EXPECT_FALSE(body2.GetComponent<game::TheifController>()->NotFallen);  // can still chase
    EXPECT_TRUE(box2.enabled());
    // The water must be gone by 0.55 s; the next run brings the total to 1.55 s, when the shout
    // must be over and "b" set.
    w2.Run(0.55);
    EXPECT_FALSE(water.activeSelf());
    w2.Run(1.0);
    auto* anim = body2.GetComponent<eng::Animator>();
    EXPECT_TRUE(anim->GetBool("b"));
    EXPECT_FALSE(anim->GetBool("Shout"));
}

TEST(TrapReactions, ARealCollisionWithAWalkingThiefWinsThroughTheFader) {
    ThiefWorld w;
    Canvas canvas = MakeCanvas(w.world);
    w.AddWaypoint({0.f, 0.f, 8.f});
    w.AddWaypoint({0.f, 0.f, -8.f});
    auto& trap = w.world.CreateObject("Trap");
    // Centred at z = 4 and 0.5 deep, the box spans 3.75 to 4.25, across the way from the thief at
    // 0 to the waypoint at 8.
    trap.transform().SetPosition({0.f, 0.5f, 4.f});
    auto& box = trap.AddComponent<eng::BoxCollider>();
    box.size = {3.f, 1.f, 0.5f};
    // Kept out of the navigation so that the route leads through the trap instead of round it.
    box.navigationStatic = false;
    trap.AddComponent<game::CollisionTofallTheifScript>().canvasBtn = canvas.obj;
    auto& t = w.AddThief({0.f, 0.f, 0.f});
    t.PlayerTransforms = nullptr;
    // The thief's first destination is waypoint 1 (PreviusInt 0)... make it the far one.
    t.PreviusInt = 1;
    // At speed 2 the walk of under 4 m takes about two seconds and the fall's wait two more, so 15
    // leaves ample room.
    EXPECT_GT(TimeToFader(w, canvas, 15.0), 0.0);
    EXPECT_TRUE(t.NotFallen);
}

TEST(FinalDistanceChecker, SwitchesToTheFinalSceneAtSevenMetresOnce) {
    ThiefWorld w;
    auto& fin = w.world.CreateObject("Final");
    fin.SetActive(false);
    auto& buttons = w.world.CreateObject("Buttons");
    buttons.AddComponent<eng::ui::CanvasGroup>();
    auto& checker = w.world.CreateObject("Checker");
    auto& c = checker.AddComponent<game::FinalDistanceCheckerToOnLevelCompleteAnimation>();
    c.PlayerTransforms = w.player;
    c.theifParent = w.thieves;
    c.FinalLevelCompleteScen = &fin;
    c.CanvasBtn = &buttons;
    // The fixture leaves the player at z = -9, so it is moved before the first frame; 6.99 and 7
    // then straddle the threshold and show that 7 itself counts.
    w.player->transform().SetPosition({0.f, 0.f, 6.99f});
    w.world.StepFrames(3);
    EXPECT_FALSE(fin.activeSelf());
    w.player->transform().SetPosition({0.f, 0.f, 7.f});
    w.world.Frame(1.f / 60.f);
    EXPECT_TRUE(fin.activeSelf());
    EXPECT_FALSE(w.thieves->activeSelf());
    EXPECT_FLOAT_EQ(buttons.GetComponent<eng::ui::CanvasGroup>()->alpha, 0.f);
    // The checker switches itself off, so the change of scene cannot run again.
    EXPECT_FALSE(checker.activeSelf());
}

TEST(GameOverScenScript, BlastTimelinesOfLevelsTwoAndFiveAndNothingElsewhere) {
    struct Case {
        int level;
        double fader;  // seconds to FaderFunction, -1 none
    };
    const float blast = 1.5f;
    // With a blast of 1.5 s, level 2 should take 0.5 + 1.5 + 2.0 = 4.0 s and level 5 should take
    // 1.5 + 2.0 = 3.5 s.
    for (const Case& c : {Case{2, 0.5 + blast + 2.0}, Case{5, blast + 2.0}, Case{3, -1.0}}) {
        ThiefWorld w(c.level);
        Canvas canvas = MakeCanvas(w.world);
        auto& male = w.world.CreateObject("Male");
        male.AddComponent<eng::Animator>();
        auto& female = w.world.CreateObject("Female");
        female.AddComponent<eng::Animator>();
        auto& boom = w.world.CreateObject("Blast");
        boom.SetActive(false);
        auto& s = w.world.CreateObject("Ending").AddComponent<game::GameOverScenScript>();
        s.TheifMale = &male;
        s.TheifFemale = &female;
        s.BlastParticle = &boom;
        s.CanvasBtn = canvas.obj;
        s.BlastTimer = blast;
        // The limit of 6 s exceeds the longest expected time, 4.0 s, so -1 means that no fader is
        // coming, not that the test gave up early.
        const double got = TimeToFader(w, canvas, 6.0);
        if (c.fader < 0) {
            EXPECT_LT(got, 0.0);
            EXPECT_FALSE(boom.activeSelf());
            continue;
        }
        // The first frame runs the Start, so the clock starts one frame in.
        EXPECT_NEAR(got, c.fader, 1.0 / 30.0) << "level " << c.level;
        EXPECT_TRUE(boom.activeSelf());
        EXPECT_TRUE(male.GetComponent<eng::Animator>()->GetBool("Fear"));
        // The woman's fall belongs to level 5 alone; on level 2 the flag must stay false.
        EXPECT_EQ(female.GetComponent<eng::Animator>()->GetBool("Fall"), c.level == 5);
    }
}
