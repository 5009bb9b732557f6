// The level scene played through the input layer only, headless: Escape pauses and resumes,
// Space presses the action button when it is shown, and the player walks the whole edge of the
// walkable area without ever getting stuck.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/render/model_animation.h"
#include "engine/render/model_renderer.h"
#include "engine/ui/button.h"
#include "game/interaction/carried_in_hand.h"
#include "game/interaction/object_manager.h"
#include "game/interaction/play_area.h"
#include "game/interaction/play_camera.h"
#include "game/interaction/player_controller.h"
#include "game/interaction/prank_manager.h"
#include "game/thieves/collision_tofall_theif_script.h"
#include "game/thieves/level_complete_anm_script_sev.h"
#include "game/thieves/theif_controller.h"
#include "tests/game/level/level_world.h"

namespace {

using leveltest::LevelWorld;

// Frames of play whatever the time scale (LevelWorld::Run counts scaled time).
void Frames(LevelWorld& lw, int n) {
    for (int i = 0; i < n; ++i) lw.world.Frame(LevelWorld::kFrame);
}

TEST(PlayLevel, EscapePausesAndResumesAndTheCursorIsCapturedOnlyInPlay) {
    LevelWorld lw({.level = 1});
    ASSERT_TRUE(lw.loaded()) << lw.error();
    ASSERT_GT(lw.RunUntil([&] { return lw.Active("Canvas/Mission"); }, 30.0), 0.0);  // the intro is over
    ASSERT_TRUE(lw.Active("Canvas/GamePlay/PauseButton"));
    // The mission briefing holds the cursor free until it is closed; play captures it.
    EXPECT_FALSE(lw.input.lookCapture());
    ASSERT_TRUE(lw.Get<eng::ui::Button>("Canvas/Mission/Box/CloseButton")->Click());
    Frames(lw, 2);
    EXPECT_TRUE(lw.input.lookCapture());
    for (int round = 0; round < 2; ++round) {
        lw.input.Press(eng::input::kPause);
        Frames(lw, 3);
        EXPECT_TRUE(lw.Active("Canvas/Pause"));
        EXPECT_EQ(lw.world.time().timeScale, 0.f);
        EXPECT_FALSE(lw.input.lookCapture());  // the cursor is free on the pause panel
        lw.input.Press(eng::input::kPause);
        Frames(lw, 3);
        EXPECT_FALSE(lw.Active("Canvas/Pause"));
        EXPECT_EQ(lw.world.time().timeScale, 1.f);
        EXPECT_TRUE(lw.input.lookCapture());
    }
    // Held down, Escape is one press, not a pause and a resume in turn.
    lw.input.SetHeld(eng::input::kPause, true);
    Frames(lw, 30);
    lw.input.SetHeld(eng::input::kPause, false);
    Frames(lw, 2);
    EXPECT_TRUE(lw.Active("Canvas/Pause"));
    lw.input.Press(eng::input::kPause);
    Frames(lw, 3);
    EXPECT_FALSE(lw.Active("Canvas/Pause"));
    // Over the game-over panel Escape pauses nothing.
    lw.At("Canvas/GameOver")->SetActive(true);
    lw.input.Press(eng::input::kPause);
    Frames(lw, 3);
    EXPECT_FALSE(lw.Active("Canvas/Pause"));
}

TEST(PlayLevel, SpacePressesTheActionButtonOnlyWhenItIsShown) {
    LevelWorld lw({.level = 3});
    ASSERT_TRUE(lw.loaded()) << lw.error();
    ASSERT_TRUE(lw.RunToPlay());
    auto* pc = lw.Get<game::PlayerController>("Player");
    eng::GameObject* player = lw.At("Player");
    eng::GameObject* saw = lw.At("Levels/Level3/Saw");
    ASSERT_TRUE(pc && player && saw);
    auto walkTo = [&](eng::Vec3 to) {
        const double end = lw.Now() + 15.0;
        while (lw.Now() < end) {
            eng::Vec3 d = to - player->transform().position();
            d.y = 0.f;
            if (glm::length(d) < 0.05f) break;
            pc->SetYaw(glm::degrees(std::atan2(d.x, d.z)));
            lw.input.SetMove({0.f, std::min(1.f, glm::length(d) * 4.f)});
            lw.world.Frame(LevelWorld::kFrame);
        }
        lw.input.SetMove({0.f, 0.f});
        eng::Vec3 d = to - player->transform().position();
        d.y = 0.f;
        return glm::length(d) < 0.05f;
    };
    // Through the living room; the garage door opened with the door button.
    ASSERT_TRUE(walkTo({3.5f, 0.f, 3.0f}));
    ASSERT_TRUE(walkTo({10.f, 0.f, 3.5f}));
    pc->FaceTowards({11.f, 1.2f, 3.5f});
    lw.Run(0.05);
    ASSERT_TRUE(lw.Active("Canvas/GamePlay/DoorButton"));
    lw.input.Press(eng::input::kUse);
    lw.Run(1.0);
    for (const eng::Vec3& p :
         {eng::Vec3(11.5f, 0.f, 3.5f), eng::Vec3(12.95f, 0.f, 3.5f), eng::Vec3(12.95f, 0.f, 5.8f)})
        ASSERT_TRUE(walkTo(p)) << p.x << ", " << p.z;
    pc->FaceTowards(saw->transform().position());
    lw.Run(0.05);
    lw.input.Press(eng::input::kUse);
    lw.Run(0.05);
    ASSERT_EQ(game::ObjectManager::_instance->SlotObject(0), saw);

    // Not at the action place: Space does nothing.
    ASSERT_FALSE(lw.Active("Canvas/GamePlay/ActionButton"));
    lw.input.Press(eng::input::kAction);
    lw.Run(0.1);
    EXPECT_TRUE(lw.Active("Levels/Level3/Chair"));
    EXPECT_EQ(game::ObjectManager::_instance->SlotObject(0), saw);

    for (const eng::Vec3& p : {eng::Vec3(12.95f, 0.f, 3.5f), eng::Vec3(11.5f, 0.f, 3.5f),
                               eng::Vec3(3.5f, 0.f, 3.0f), eng::Vec3(2.6f, 0.f, 4.5f)})
        ASSERT_TRUE(walkTo(p)) << p.x << ", " << p.z;
    pc->FaceTowards({2.6f, 1.2f, 6.f});  // the dining-room door, opened with the door button
    lw.Run(0.05);
    ASSERT_TRUE(lw.Active("Canvas/GamePlay/DoorButton"));
    lw.input.Press(eng::input::kUse);
    lw.Run(1.0);
    for (const eng::Vec3& p : {eng::Vec3(2.6f, 0.f, 6.5f), eng::Vec3(2.f, 0.f, 7.4f)})
        ASSERT_TRUE(walkTo(p)) << p.x << ", " << p.z;
    lw.Run(0.1);
    ASSERT_TRUE(lw.Active("Canvas/GamePlay/ActionButton"));
    lw.input.Press(eng::input::kAction);
    lw.Run(0.1);
    EXPECT_FALSE(lw.Active("Levels/Level3/Chair"));
    EXPECT_TRUE(lw.Active("Levels/Level3/SawnChair"));
    EXPECT_TRUE(lw.Active("Canvas/GamePlay/RunBox"));
}

// Every level as a player meets it: walking into the desired object plays the pick-up clip once
// (its whole length while the player stands; walking on ends it at once) and pressing the action
// at the action place plays the level's clip once (its prank row names the parameter). For that
// clip's length the player stands whatever the move input says while the view still turns; then
// the parameter is cleared and the held input walks again. No frame in which the player moves
// shows either clip.
TEST(PlayLevel, PickingUpAndTheActionPlayTheirClipsOnceWithThePlayerStanding) {
    const char* expected[] = {"Pour", "PickUp", "Push",   "Pour",   "PickUp",
                              "Pour", "Pour",   "PickUp", "PickUp", "Push"};
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(::testing::Message() << "level " << level);
        LevelWorld lw({.level = level, .levelUnlock = level});
        ASSERT_TRUE(lw.loaded()) << lw.error();
        ASSERT_TRUE(lw.RunToPlay());
        lw.At("Thieves")->SetActive(false);  // nobody comes between: this is about the player
        const std::string dir = "Levels/Level" + std::to_string(level) + "/";
        eng::GameObject* player = lw.At("Player");
        auto* pc = lw.Get<game::PlayerController>("Player");
        auto* anim = lw.Get<eng::ModelAnimation>("Player");
        auto* params = lw.Get<eng::Animator>("Player");
        auto* prank = lw.world.FindObjectOfType<game::PrankManager>();
        auto* hand = lw.Get<game::CarriedInHand>("Player");
        auto* body = lw.Get<eng::ModelRenderer>("Player");
        ASSERT_TRUE(player && pc && anim && params && prank && hand && body);
        ASSERT_TRUE(body->loaded() && body->loaded()->FindNode(hand->hand) >= 0) << hand->hand;
        // The carried object's copy is in the right hand (its centre within a hand's reach of the
        // hand bone), or nothing is.
        auto inHand = [&](const eng::GameObject* what) {
            if (hand->shown() != what) return false;
            if (!what) return hand->copy() == nullptr;
            if (!hand->copy()) return false;
            const eng::Vec3 h = eng::Vec3(body->NodeWorld(hand->hand)[3]);
            return glm::length(hand->copy()->transform().position() - h) < 0.3f;
        };
        auto playing = [&] { return anim->clip() ? anim->clip()->name : std::string(); };
        auto flat = [](eng::Vec3 a, eng::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); };
        auto clipOf = [&](const std::string& param) {
            for (const eng::ClipRule& r : anim->clips)
                if (r.when == param) return r.clip;
            return std::string();
        };
        // Walks for a second: no frame that moves the player shows `clip`.
        auto walkWithout = [&](const std::string& clip) {
            eng::Vec3 last = player->transform().position();
            for (int i = 0; i < 60; ++i) {
                lw.world.Frame(LevelWorld::kFrame);
                const eng::Vec3 now = player->transform().position();
                if (flat(now, last) > 1e-3f) ASSERT_NE(playing(), clip) << clip << " plays while walking";
                last = now;
            }
        };
        // The action `param` has just started.
        auto standsThenWalks = [&](const std::string& param) {
            const std::string clip = clipOf(param);
            ASSERT_FALSE(clip.empty()) << param;
            const float seconds = anim->RuleSeconds(param);
            ASSERT_GT(seconds, 0.5f) << param;
            EXPECT_NEAR(pc->actionLeft(), seconds, 0.05f);
            lw.world.Frame(LevelWorld::kFrame);
            EXPECT_TRUE(params->GetBool(param));
            EXPECT_EQ(playing(), clip);
            const eng::Vec3 at = player->transform().position();
            const float yaw = pc->yaw();
            lw.input.SetMove({0.f, 1.f});
            lw.input.AddLook({40.f, 0.f});
            lw.Run(seconds - 0.1);
            EXPECT_LT(flat(player->transform().position(), at), 1e-3f) << param << ": walked during its clip";
            EXPECT_EQ(playing(), clip);
            EXPECT_GT(std::fabs(pc->yaw() - yaw), 1.f) << "the view did not turn";
            walkWithout(clip);
            EXPECT_FALSE(params->GetBool(param));
            EXPECT_FALSE(pc->acting());
            EXPECT_TRUE(pc->walking());
            lw.input.SetMove({0.f, 0.f});
            lw.Run(0.3);
        };
        auto* om = game::ObjectManager::_instance;
        ASSERT_TRUE(om);
        const std::string desired = om->NamesOfObjectPicable[static_cast<size_t>(level - 1)];
        if (!desired.empty()) {
            eng::GameObject* obj = lw.At(dir + desired);
            ASSERT_TRUE(obj);
            player->transform().SetPosition(obj->transform().position() - eng::Vec3(0.f, 1.f, 0.f));
            ASSERT_GT(lw.RunUntil([&] { return om->Holds(obj); }, 2.0), 0.0) << desired << " not picked";
            EXPECT_EQ(pc->action(), "PickUp");
            EXPECT_FALSE(pc->standing());
            EXPECT_TRUE(inHand(obj)) << desired << " not in the hand";
            lw.world.Frame(LevelWorld::kFrame);
            EXPECT_EQ(playing(), clipOf("PickUp"));
            const float seconds = anim->RuleSeconds("PickUp");
            ASSERT_GT(seconds, 0.5f);
            if (level % 2 == 0) {
                // Standing: it plays to its end, then the player idles.
                lw.Run(seconds - 0.1);
                EXPECT_EQ(playing(), clipOf("PickUp"));
                lw.Run(0.2);
                EXPECT_FALSE(params->GetBool("PickUp"));
                EXPECT_NE(playing(), clipOf("PickUp"));
            }
            // Walking on at once (or after it): the clip goes with the first step.
            lw.input.SetMove({0.f, 1.f});
            walkWithout(clipOf("PickUp"));
            EXPECT_FALSE(params->GetBool("PickUp"));
            EXPECT_TRUE(pc->walking());
            EXPECT_TRUE(inHand(obj)) << desired << " left the hand while walking";
            lw.input.SetMove({0.f, 0.f});
            lw.Run(0.3);
        }
        const std::string& action =
            prank->ObjectsClassScript[static_cast<size_t>(level - 1)].PlayerAnmWhenActionPerform;
        EXPECT_EQ(action, expected[level - 1]);
        eng::GameObject* place = lw.At(dir + "ActionPlace");
        ASSERT_TRUE(place);
        player->transform().SetPosition(place->transform().position());
        ASSERT_GT(lw.RunUntil([&] { return lw.Active("Canvas/GamePlay/ActionButton"); }, 2.0), 0.0);
        lw.input.Press(eng::input::kAction);
        ASSERT_GT(lw.RunUntil([&] { return pc->acting(); }, 1.0), 0.0);
        EXPECT_EQ(pc->action(), action);
        eng::GameObject* used = desired.empty() ? nullptr : lw.At("Player/Eye/" + desired);
        if (!used) used = desired.empty() ? nullptr : lw.At("Player/" + desired);
        EXPECT_TRUE(inHand(used)) << "the object goes before its use is over";
        standsThenWalks(action);
        EXPECT_TRUE(inHand(nullptr)) << "a used object stays in the hand";
    }
}

// The walkable area's edge, walked all the way round while pushing outwards: the player slides
// along it, never leaves the ground, and from every point of it walks straight back in.
TEST(PlayLevel, TheWholeEdgeOfTheWalkableAreaCanBeWalkedAndLeftFromEveryPoint) {
    LevelWorld lw({.level = 1});
    ASSERT_TRUE(lw.loaded()) << lw.error();
    ASSERT_TRUE(lw.RunToPlay());
    auto* area = lw.Get<game::PlayArea>("PlayArea");
    auto* pc = lw.Get<game::PlayerController>("Player");
    eng::GameObject* player = lw.At("Player");
    ASSERT_TRUE(area && pc && player);
    lw.At("Thieves")->SetActive(false);  // nobody to catch the walker
    eng::Vec3 lo, hi;
    ASSERT_TRUE(area->Area(lo, hi));
    pc->SetYaw(0.f);  // move input x is world +x, y world +z
    lw.Run(0.05);
    const float ground = player->transform().position().y;

    // Corners slightly inside, walked anticlockwise seen from above, starting south-west (the
    // lawn's south edge is where players walked off before).
    const float in = 1.f;
    const eng::Vec3 corners[] = {{lo.x + in, 0.f, lo.z + in},
                                 {hi.x - in, 0.f, lo.z + in},
                                 {hi.x - in, 0.f, hi.z - in},
                                 {lo.x + in, 0.f, hi.z - in}};
    player->transform().SetPosition({corners[0].x, ground + 0.05f, corners[0].z});
    lw.Run(0.2);
    for (int edge = 0; edge < 4; ++edge) {
        SCOPED_TRACE(::testing::Message() << "edge " << edge);
        const eng::Vec3 a = corners[edge], b = corners[(edge + 1) % 4];
        const eng::Vec3 along = glm::normalize(b - a);
        const eng::Vec3 out(along.z, 0.f, -along.x);  // to the right of the way: outwards
        const eng::Vec3 wish = glm::normalize(along + out * 0.6f);
        const double end = lw.Now() + glm::length(b - a) / pc->moveSpeed * 1.5 + 5.0;
        double nextCheck = lw.Now() + 2.0;
        eng::Vec3 last = player->transform().position();
        bool reached = false;
        while (lw.Now() < end && !reached) {
            lw.input.SetMove({wish.x, wish.z});
            lw.world.Frame(LevelWorld::kFrame);
            const eng::Vec3 p = player->transform().position();
            ASSERT_GT(p.y, ground - 0.05f) << "fell at " << p.x << ", " << p.z;
            ASSERT_GE(p.x, lo.x);
            ASSERT_LE(p.x, hi.x);
            ASSERT_GE(p.z, lo.z);
            ASSERT_LE(p.z, hi.z);
            reached = glm::dot(b - p, along) < 0.5f;
            if (lw.Now() >= nextCheck) {
                // Every two seconds, back in and out again: nothing holds the player at the edge.
                lw.input.SetMove({-out.x, -out.z});
                lw.Run(0.6);
                const eng::Vec3 q = player->transform().position();
                EXPECT_GT(glm::dot(q - p, -out), 1.f) << "stuck at " << p.x << ", " << p.z;
                nextCheck = lw.Now() + 2.0;
                ASSERT_GT(glm::dot(p - last, along), 1.f) << "no way along from " << last.x << ", " << last.z;
                last = player->transform().position();
            }
        }
        EXPECT_TRUE(reached) << "stopped at " << player->transform().position().x << ", "
                             << player->transform().position().z;
    }
    lw.input.SetMove({0.f, 0.f});
}

// Through the hall's north door into the dining room: the camera looks through the doorway and
// follows, never from behind the wall above the door (every wall piece is solid to its rays).
TEST(PlayLevel, TheCameraFollowsThroughADoorwayAndNeverStaysBehindTheWall) {
    LevelWorld lw({.level = 1});
    ASSERT_TRUE(lw.loaded()) << lw.error();
    ASSERT_TRUE(lw.RunToPlay());
    lw.At("Thieves")->SetActive(false);
    eng::GameObject* player = lw.At("Player");
    eng::GameObject* cam = lw.At("MainCamera");
    ASSERT_TRUE(player && cam);
    // The view faces north at the start, at the dining-room door: the player opens it (the door
    // button shows once it is in reach), then walks through.
    lw.input.SetMove({0.f, 1.f});
    ASSERT_GT(lw.RunUntil([&] { return lw.Active("Canvas/GamePlay/DoorButton"); }, 5.0), 0.0);
    lw.input.SetMove({0.f, 0.f});
    lw.input.Press(eng::input::kUse);
    lw.Run(1.0);
    lw.input.SetMove({0.f, 1.f});
    int through = 0;
    for (int i = 0; i < 150; ++i) {
        lw.world.Frame(LevelWorld::kFrame);
        const eng::Vec3 head = player->transform().position() + eng::Vec3(0.f, 1.6f, 0.f);
        const eng::Vec3 c = cam->transform().position();
        // The wall between hall and dining room: z = 6 +- 0.1, its door 1.2 m wide at x = 2.6
        // and 2.15 m high. With the head beyond it and the camera before it, the line between
        // them must pass through the door's opening.
        if (head.z > 6.1f && c.z < 5.9f) {
            const float u = (6.f - c.z) / (head.z - c.z);
            const eng::Vec3 at = c + (head - c) * u;
            EXPECT_LT(std::abs(at.x - 2.6f), 0.6f) << "through the wall at " << at.x << ", " << at.y;
            EXPECT_LT(at.y, 2.15f) << "through the wall above the door at height " << at.y;
            ++through;
        }
    }
    EXPECT_GT(through, 0);  // the camera did look through the doorway on the way
    lw.input.SetMove({0.f, 0.f});
    EXPECT_GT(player->transform().position().z, 7.f);
}

// When the trap fires, the camera shows the reaction, not a wall: every level's trap, fired with
// the player at its spawn (hiding far away) and at the action place (it has just set the trap),
// turns the camera to the reacting thief, whose body from the feet to the head is then inside
// the view with nothing solid in between. The blast endings of levels 2 and 5 show their
// frightened thief the same way.
TEST(PlayLevel, EveryTrapsReactionIsSeenWhereverThePlayerStands) {
    for (int level = 1; level <= 10; ++level) {
        for (bool atActionPlace : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << "level " << level << (atActionPlace ? " at the action place" : " at the spawn"));
            LevelWorld lw({.level = level, .levelUnlock = level});
            ASSERT_TRUE(lw.loaded()) << lw.error();
            ASSERT_TRUE(lw.RunToPlay());
            const std::string dir = "Levels/Level" + std::to_string(level) + "/";
            eng::GameObject* player = lw.At("Player");
            auto* cam = lw.Get<game::PlayCamera>("MainCamera");
            ASSERT_TRUE(player && cam);
            if (atActionPlace && level != 5) {
                eng::GameObject* place = lw.At(dir + "ActionPlace");
                ASSERT_TRUE(place);
                player->transform().SetPosition(place->transform().position());
                lw.Run(0.2);
            }
            // The thief that reacts: the first of the pair, on the trap (level 5: the staged
            // woman of the ending, which starts once the player is far from the fuse).
            eng::GameObject* subject = lw.At("Thieves/Level" + std::to_string(level) + "/Thief1");
            if (level == 2) {
                lw.At(dir + "OvenFirecracker")->SetActive(true);
                lw.Run(3.2);  // the blast
            } else if (level == 5) {
                lw.At(dir + "HorrorEnding")->SetActive(true);
                subject = lw.At(dir + "HorrorEnding/ThiefFemale");
                lw.Run(0.2);
            } else {
                const char* traps[] = {"SoapyPuddle", "",          "SawnChair", "WetFloor",   "",
                                       "MarbleSpill", "GluedSofa", "ToyMouse",  "BananaPeel", "WiredHandle"};
                eng::GameObject* trap = lw.At(dir + traps[level - 1]);
                ASSERT_TRUE(trap && subject);
                trap->SetActive(true);
                subject->transform().SetPosition(trap->transform().position());
                lw.world.Frame(LevelWorld::kFrame);
                if (auto* slip = trap->GetComponent<game::LevelCompleteAnmScriptSev>()) slip->React(*subject);
                if (auto* fall = trap->GetComponent<game::CollisionTofallTheifScript>())
                    fall->React(*subject);
            }
            ASSERT_TRUE(subject);
            lw.Run(1.0);
            EXPECT_EQ(cam->focus(), subject);
            const eng::Vec3 c = cam->transform().position();
            const eng::Quat rot = cam->transform().rotation();
            for (float h : {0.1f, 0.9f, 1.7f}) {
                SCOPED_TRACE(::testing::Message() << "height " << h);
                const eng::Vec3 point = subject->transform().position() + eng::Vec3(0.f, h, 0.f);
                const eng::Vec3 local = glm::inverse(rot) * (point - c);
                ASSERT_GT(local.z, 0.f);
                EXPECT_LT(std::fabs(glm::degrees(std::atan2(local.y, local.z))), 28.f);
                EXPECT_LT(std::fabs(glm::degrees(std::atan2(local.x, local.z))), 28.f);
                const float len = glm::length(point - c);
                eng::RaycastHit hit;
                if (lw.physics.Raycast(c, (point - c) / len, len, hit, eng::kAllLayers,
                                       eng::QueryTriggers::Ignore)) {
                    const eng::GameObject* g = hit.gameObject;
                    while (g && !g->CompareTag("Theif") && !g->CompareTag("Player")) g = g->parent();
                    EXPECT_TRUE(g) << "hidden behind " << hit.gameObject->name() << " at " << hit.distance
                                   << " m of " << len;
                }
            }
        }
    }
}

// A capture is seen where it happened: the game-over scene's thief (levels 1 to 5: one, above:
// two) stands where the catching thief stood, facing the player's last place, and the camera
// shows it (before, the scene stood at the house's corner, never in view, and the camera looked
// at the empty room). After a paid revive the camera is back on the player.
TEST(PlayLevel, ACaptureIsShownWhereItHappenedAndARevivedPlayerIsFollowedAgain) {
    for (int level : {1, 6}) {
        SCOPED_TRACE(::testing::Message() << "level " << level);
        LevelWorld lw({.level = level, .levelUnlock = level, .rewardedReady = true});
        ASSERT_TRUE(lw.loaded()) << lw.error();
        ASSERT_TRUE(lw.RunToPlay());
        eng::GameObject* player = lw.At("Player");
        auto* cam = lw.Get<game::PlayCamera>("MainCamera");
        eng::GameObject* thief = lw.At("Thieves/Level" + std::to_string(level) + "/Thief1");
        ASSERT_TRUE(player && cam && thief);
        lw.Run(game::TheifController().graceSeconds + 0.5);  // the thieves' grace after play begins
        const eng::Vec3 spot = player->transform().position();
        thief->transform().SetPosition(spot + eng::Vec3(0.6f, 0.f, 0.f));
        ASSERT_GT(lw.RunUntil([&] { return !player->activeSelf(); }, 2.0), 0.0);
        const eng::Vec3 caughtAt = thief->transform().position();
        lw.Run(1.0);
        eng::GameObject* scene = lw.At(level > 5 ? "SecondGameOverScene" : "GameOverScene");
        ASSERT_TRUE(scene && scene->activeInHierarchy() && !scene->children().empty());
        eng::GameObject* gloat = scene->children().front();
        eng::Vec3 off = gloat->transform().position() - caughtAt;
        off.y = 0.f;
        EXPECT_LT(glm::length(off), level > 5 ? 0.7f : 0.05f);  // the second scene's pair: 0.6 m apart
        eng::Vec3 toSpot = spot - gloat->transform().position();
        toSpot.y = 0.f;
        EXPECT_GT(glm::dot(glm::normalize(toSpot), gloat->transform().forward()), level > 5 ? 0.6f : 0.9f);
        EXPECT_EQ(cam->focus(), gloat);
        const eng::Vec3 c = cam->transform().position();
        const eng::Vec3 mid = gloat->transform().position() + eng::Vec3(0.f, 0.9f, 0.f);
        eng::RaycastHit hit;
        const float len = glm::length(mid - c);
        if (lw.physics.Raycast(c, (mid - c) / len, len, hit, eng::kAllLayers, eng::QueryTriggers::Ignore))
            EXPECT_TRUE(hit.gameObject->CompareTag("Theif")) << "hidden behind " << hit.gameObject->name();

        // The revive: the offer's video, watched to its end; the briefing, closed.
        ASSERT_GT(lw.RunUntil([&] { return lw.Active("Canvas/RevivePanel/Offer/ReviveButton"); }, 12.0), 0.0);
        ASSERT_TRUE(lw.Get<eng::ui::Button>("Canvas/RevivePanel/Offer/ReviveButton")->Click());
        lw.ads.Close(true);
        Frames(lw, 2);
        ASSERT_TRUE(player->activeSelf());
        EXPECT_FALSE(scene->activeInHierarchy());
        EXPECT_EQ(cam->focus(), nullptr);
        Frames(lw, 60);
        EXPECT_LT(glm::length(cam->transform().position() -
                              (player->transform().position() + eng::Vec3(0.f, 1.6f, 0.f))),
                  4.5f);
    }
}

}  // namespace
