// The small components of the shipped level scene, each where a player meets it: loaded from
// assets/scenes/Level.json and run headless on the virtual clock.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/ik/ik_solver.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "game/interaction/debug_overlay.h"
#include "game/interaction/gizmo_draw_script.h"
#include "game/interaction/ik_anm_disable_script.h"
#include "game/interaction/interactive_object.h"
#include "game/interaction/inventory.h"
#include "game/interaction/pe_destory_timed.h"
#include "game/interaction/ponit.h"
#include "game/interaction/triger_for_theifs_to_open_or_close_doors.h"
#include "game/interaction/wheel_mover.h"
#include "game/level/game_manager.h"
#include "game/story/auto_type.h"
#include "game/story/auto_type2.h"
#include "game/story/cutscen_for_levels.h"
#include "game/story/tutorial_script.h"
#include "game/story/ui_animation.h"
#include "game/thieves/final_distance_checker.h"
#include "game/thieves/follow_camera_enemy_script.h"
#include "game/thieves/theif_controller.h"
#include "tests/game/level/level_world.h"

namespace {

constexpr float kFrame = leveltest::LevelWorld::kFrame;

// Whether `o` stands turned `yaw` degrees about Y from its parent (within about a degree).
bool Turned(const eng::GameObject& o, float yaw) {
    return std::abs(glm::dot(o.transform().localRotation(), eng::EulerDegrees({0.f, yaw, 0.f}))) > 0.99996f;
}

TEST(LevelComponents, LevelOneTypesItsTutorialLinesInTurnAndKeepsTheLast) {
    leveltest::LevelWorld lw({.level = 1});
    ASSERT_TRUE(lw.loaded()) << lw.error();
    auto* tutorial = lw.Get<game::TutorialScript>("Levels/Level1/Tutorial");
    auto* label = lw.Get<eng::ui::Text>("Canvas/Tutorial");
    ASSERT_TRUE(tutorial && label);
    ASSERT_EQ(tutorial->Description, label);
    const std::vector<std::string>& lines = tutorial->textArray;
    ASSERT_GE(lines.size(), 3u);

    // Nothing for the first 6 s (the cutscene shows the thief); then the first line's first letter.
    lw.RunTo(5.95);
    EXPECT_EQ(label->text, "");
    lw.RunTo(6.02);
    EXPECT_EQ(label->text, lines[0].substr(0, 1));

    // Through the briefing and on into play: the label only ever shows the start of the current
    // line or of the next one, so the lines come in order, each typed out whole.
    size_t line = 0;
    std::vector<size_t> completed;
    auto watch = [&] {
        const std::string& s = label->text;
        if (s.empty()) return;
        if (line + 1 < lines.size() && lines[line].rfind(s, 0) != 0 && lines[line + 1].rfind(s, 0) == 0)
            ++line;
        ASSERT_EQ(lines[line].rfind(s, 0), 0u) << "line " << line << " shows '" << s << "'";
        if (s == lines[line] && (completed.empty() || completed.back() != line)) completed.push_back(line);
    };
    while (!lw.Active("Canvas/Mission") && lw.Now() < 30.0) {
        lw.world.Frame(leveltest::LevelWorld::kFrame);
        watch();
    }
    ASSERT_TRUE(lw.RunToPlay());
    const double end = lw.Now() + 40.0;
    while (lw.Now() < end) {
        lw.world.Frame(leveltest::LevelWorld::kFrame);
        watch();
    }
    std::vector<size_t> all(lines.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    EXPECT_EQ(completed, all);
    EXPECT_EQ(label->text, lines.back());
}

TEST(LevelComponents, OtherLevelsShowNoTutorial) {
    leveltest::LevelWorld lw({.level = 2});
    ASSERT_TRUE(lw.loaded()) << lw.error();
    lw.RunTo(12.0);
    EXPECT_EQ(lw.Get<eng::ui::Text>("Canvas/Tutorial")->text, "");
    EXPECT_FALSE(lw.Active("Levels/Level1/Tutorial"));
}

TEST(LevelComponents, TheWasherDrumTurnsAboutItsAxisEveryFrame) {
    leveltest::LevelWorld lw({.level = 4});
    ASSERT_TRUE(lw.loaded()) << lw.error();
    eng::GameObject* drum = lw.At("House/Laundry/WasherDrum");
    ASSERT_TRUE(drum && drum->activeInHierarchy());
    auto* mover = drum->GetComponent<game::WheelMover>();
    ASSERT_TRUE(mover);
    // The drum's axis is its local y, which points into the washer (north, world z).
    const eng::Vec3 axis = drum->transform().rotation() * eng::Vec3(0.f, 1.f, 0.f);
    EXPECT_GT(axis.z, 0.99f);
    const eng::Vec3 sock0 = lw.At("House/Laundry/WasherDrum/Sock")->transform().position();
    const eng::Quat r0 = drum->transform().localRotation();
    const int frames = 10;
    for (int i = 0; i < frames; ++i) lw.world.Frame(leveltest::LevelWorld::kFrame);
    const eng::Quat want = r0 * glm::angleAxis(glm::radians(mover->direction * mover->turnSpeed * frames),
                                               eng::Vec3(0.f, 1.f, 0.f));
    EXPECT_GT(std::abs(glm::dot(drum->transform().localRotation(), want)), 0.9999f);
    // The sock behind the glass goes round with it, staying in the drum's plane.
    const eng::Vec3 sock1 = lw.At("House/Laundry/WasherDrum/Sock")->transform().position();
    EXPECT_GT(glm::length(sock1 - sock0), 0.02f);
    EXPECT_NEAR(sock1.z, sock0.z, 1e-4f);
}

// A thief walking from the dining room into the hall opens the door between them as it comes
// (away from itself, into the hall), silently, and the door closes a second after it has left the
// doorway; the player's door button opens the same door with its sound.
TEST(LevelComponents, AThiefWalkingThroughADoorOpensItAndItClosesBehindIt) {
    leveltest::LevelWorld lw({.level = 3});
    ASSERT_TRUE(lw.loaded()) << lw.error();
    eng::AudioSystem audio(lw.world, nullptr);
    eng::NavSystem nav(lw.world);
    nav.BuildFromScene();
    ASSERT_TRUE(lw.RunToPlay());
    eng::GameObject* doorObj = lw.At("House/Hall/DiningDoorLeaf/Door");
    ASSERT_TRUE(doorObj);
    auto* door = doorObj->GetComponent<game::InteractiveObject>();
    auto* sound = doorObj->GetComponent<eng::AudioSource>();
    ASSERT_TRUE(door && sound);
    // Every door of the house has its way through and its two sides.
    for (const char* d : {"House/Hall/DiningDoorLeaf", "House/LivingRoom/GarageDoorLeaf"})
        for (const char* v : {"/ThiefWay", "/ThiefFront", "/ThiefBack"})
            EXPECT_NE(lw.Get<game::TrigerForTheifsToOpenORCloseDoors>(std::string(d) + v), nullptr) << d << v;
    EXPECT_NE(lw.Get<game::TrigerForTheifsToOpenORCloseDoors>("House/Garage/DoorThiefWay"), nullptr);

    // Thief1 of level 3 starts in the dining room; it is sent to the hall.
    eng::GameObject* thief = lw.At("Thieves/Level3/Thief1");
    ASSERT_TRUE(thief && thief->activeInHierarchy());
    thief->GetComponent<game::TheifController>()->SetEnabled(false);
    auto* agent = thief->GetComponent<eng::NavMeshAgent>();
    const eng::Vec3 hall{2.6f, 0.f, 3.4f};
    ASSERT_TRUE(agent->SetDestination(hall));
    const eng::Vec3 way = lw.At("House/Hall/DiningDoorLeaf/ThiefWay")->transform().position();
    EXPECT_TRUE(Turned(*doorObj, 0.f));

    double entered = -1.0, left = -1.0, opened = -1.0, closed = -1.0;
    bool heard = false;
    auto inWay = [&] {
        const eng::Vec3 p = thief->transform().position();
        return std::abs(p.z - way.z) < 1.2f + 0.3f && std::abs(p.x - way.x) < 0.8f + 0.3f;
    };
    const double end = lw.Now() + 40.0;
    while (lw.Now() < end && closed < 0.0) {
        lw.world.Frame(kFrame);
        heard = heard || sound->isPlaying();
        if (entered < 0.0 && inWay()) entered = lw.Now();
        if (entered >= 0.0 && left < 0.0 && !inWay()) left = lw.Now();
        // Coming from the back (the dining room), it opens to the second pose, into the hall.
        if (opened < 0.0 && Turned(*doorObj, door->openPosition2.y)) opened = lw.Now();
        if (opened >= 0.0 && closed < 0.0 && Turned(*doorObj, 0.f)) closed = lw.Now();
    }
    ASSERT_GT(entered, 0.0) << "the thief never reached the doorway";
    ASSERT_GT(opened, 0.0) << "the door did not open";
    ASSERT_GT(left, 0.0);
    ASSERT_GT(closed, 0.0) << "the door did not close";
    EXPECT_LT(opened - entered, 1.0);  // open (0.8 s) before the thief reaches it
    EXPECT_GT(closed - left, 1.0);     // a second after, plus the 0.8-s swing
    EXPECT_LT(closed - left, 2.2);
    EXPECT_FALSE(heard) << "thieves open doors silently";
    EXPECT_FALSE(door->isOpen);
    // The thief went on into the hall: the door never stood in its way.
    lw.RunUntil([&] { return glm::length(thief->transform().position() - hall) < 0.3f; }, 20.0);
    EXPECT_LT(glm::length(thief->transform().position() - hall), 0.3f);

    // The player's press: the door's sound, and it opens.
    door->PerformAction();
    lw.Run(0.1);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(door->isOpen);
}

// The shine sweeps across the revive offer's "Watch video" button while the offer runs.
TEST(LevelComponents, TheReviveOffersButtonShines) {
    leveltest::LevelWorld lw({.level = 2, .levelUnlock = 2, .rewardedReady = true});
    ASSERT_TRUE(lw.loaded()) << lw.error();
    ASSERT_TRUE(lw.RunToPlay());
    lw.At("Player")->SetActive(false);
    game::GameManager::_instance->GameOver();
    ASSERT_GT(lw.RunUntil([&] { return lw.Active("Canvas/RevivePanel/Offer"); }, 10.0), 0.0);
    auto* shine = lw.Get<game::UIAnimation>("Canvas/RevivePanel/Offer/ReviveButton");
    auto* picture = lw.Get<eng::ui::RawImage>("Canvas/RevivePanel/Offer/ReviveButton/Shine");
    ASSERT_TRUE(shine && picture);
    EXPECT_EQ(shine->material, picture);
    EXPECT_EQ(picture->texture, "pictures/shine.png");
    EXPECT_TRUE(std::filesystem::exists(std::string(PH_SOURCE_DIR) + "/assets/" + picture->texture));
    EXPECT_FALSE(picture->raycastTarget);  // clicks reach the button under it
    std::vector<float> offsets;
    const double end = lw.Now() + 1.0;
    while (lw.Now() < end) {
        lw.world.Frame(kFrame);
        if (offsets.empty() || offsets.back() != picture->uvRect.x) offsets.push_back(picture->uvRect.x);
    }
    ASSERT_GE(offsets.size(), 10u);
    EXPECT_TRUE(std::is_sorted(offsets.rbegin(), offsets.rend())) << "the band moves one way";
    EXPECT_LT(offsets.back(), -0.7f + 0.01f);
    EXPECT_TRUE(lw.Active("Canvas/RevivePanel/Offer/ReviveButton/Shine"));
}

// The cutscene's instruction is typed letter by letter, and its caption types itself.
TEST(LevelComponents, TheCutsceneTypesItsLines) {
    leveltest::LevelWorld lw({.level = 1});
    ASSERT_TRUE(lw.loaded()) << lw.error();
    auto* text = lw.Get<eng::ui::Text>("Canvas/CutsceneUI/InstructionPanel/InstructionText");
    auto* caption = lw.Get<eng::ui::Text>("Canvas/CutsceneUI/InstructionPanel/Caption");
    ASSERT_TRUE(text && caption);
    ASSERT_NE(lw.Get<game::AutoType>("Canvas/CutsceneUI/InstructionPanel/InstructionText"), nullptr);
    ASSERT_NE(lw.Get<game::AutoType2>("Canvas/CutsceneUI/InstructionPanel/Caption"), nullptr);
    const std::string line = lw.Get<game::CutscenForLevels>("Levels/Level1/Cutscene")->InstString;
    const std::string words = "Meanwhile, at your house...";
    size_t shown = text->text.size(), captionShown = caption->text.size();
    EXPECT_LT(shown, 3u);
    EXPECT_LT(captionShown, 3u);
    while (lw.Now() < 6.0) {
        lw.world.Frame(kFrame);
        ASSERT_EQ(line.rfind(text->text, 0), 0u) << text->text;
        ASSERT_EQ(words.rfind(caption->text, 0), 0u) << caption->text;
        EXPECT_GE(text->text.size(), shown);
        shown = text->text.size();
        captionShown = caption->text.size();
    }
    EXPECT_EQ(text->text, line);
    EXPECT_EQ(caption->text, words);
}

// The thief camera opens in the inventory's place, follows a thief, switches to the other on its
// button and every 10 s, and closes back to the inventory.
TEST(LevelComponents, TheThiefCameraShowsOneThiefThenTheOther) {
    leveltest::LevelWorld lw({.level = 2, .levelUnlock = 2});
    ASSERT_TRUE(lw.loaded()) << lw.error();
    ASSERT_TRUE(lw.RunToPlay());
    auto* inventory = lw.Get<game::Inventory>("Canvas/GamePlay");
    ASSERT_TRUE(inventory);
    EXPECT_EQ(game::Inventory::Instance, inventory);
    EXPECT_TRUE(lw.Active("Canvas/GamePlay/Inventory"));
    EXPECT_FALSE(lw.Active("Canvas/GamePlay/ThiefView"));
    ASSERT_TRUE(lw.Get<eng::ui::Button>("Canvas/GamePlay/CameraButton")->Click());
    EXPECT_TRUE(lw.Active("Canvas/GamePlay/ThiefView"));
    EXPECT_FALSE(lw.Active("Canvas/GamePlay/Inventory"));
    EXPECT_EQ(lw.Get<eng::ui::RawImage>("Canvas/GamePlay/ThiefView/Feed")->texture, "ThiefCam");

    eng::GameObject* cam = lw.At("Levels/Level2/ThiefCam");
    ASSERT_TRUE(cam && cam->activeInHierarchy());
    EXPECT_EQ(cam->GetComponent<eng::Camera>()->targetName, "ThiefCam");
    auto* follow = cam->GetComponent<game::FollowCameraEnemyScript>();
    eng::GameObject* t1 = lw.At("Thieves/Level2/Thief1");
    eng::GameObject* t2 = lw.At("Thieves/Level2/Thief2");
    auto behind = [&](eng::GameObject* t) {
        return glm::length(cam->transform().position() - (t->transform().position() + follow->offset));
    };
    auto looksAt = [&](eng::GameObject* t) {
        const eng::Vec3 d = glm::normalize(t->transform().position() - cam->transform().position());
        return glm::dot(cam->transform().forward(), d) > 0.99f;
    };
    // It switches every 10 s from the level's start (at 10 s to the second thief, at 20 s back).
    ASSERT_GT(lw.RunUntil([&] { return follow->TransformStore == t1; }, 12.0), 0.0);
    const double switched = lw.Now();
    EXPECT_NEAR(switched, 20.0, 0.1);
    lw.Run(1.5);
    EXPECT_LT(behind(t1), 0.3f);
    EXPECT_TRUE(looksAt(t1));
    ASSERT_TRUE(lw.Get<eng::ui::Button>("Canvas/GamePlay/ThiefView/NextButton")->Click());
    EXPECT_EQ(follow->TransformStore, t2);
    lw.Run(1.5);
    EXPECT_LT(behind(t2), 0.3f);
    EXPECT_TRUE(looksAt(t2));
    // The timed switch goes on by itself: the button did not restart its period.
    EXPECT_NEAR(lw.RunUntil([&] { return follow->TransformStore == t1; }, 12.0), switched + 10.0, 0.1);

    ASSERT_TRUE(lw.Get<eng::ui::Button>("Canvas/GamePlay/ThiefView/CloseButton")->Click());
    EXPECT_FALSE(lw.Active("Canvas/GamePlay/ThiefView"));
    EXPECT_TRUE(lw.Active("Canvas/GamePlay/Inventory"));
}

// F3 draws the level's waypoints (each marked by its GizmoDrawScript's cube) and each thief's
// view cone; F3 again takes it away.
TEST(LevelComponents, TheDebugKeyShowsWaypointsAndSight) {
    leveltest::LevelWorld lw({.level = 4, .levelUnlock = 4});
    ASSERT_TRUE(lw.loaded()) << lw.error();
    ASSERT_TRUE(lw.RunToPlay());
    auto* overlay = lw.Get<game::DebugOverlay>("DebugOverlay");
    ASSERT_TRUE(overlay);
    EXPECT_FALSE(overlay->shown());
    // Every waypoint of the level is marked; its Ponit was cleared when it started.
    std::vector<eng::GameObject*> points;
    for (const char* set : {"Levels/Level4/Waypoints", "Levels/Level4/Waypoints2"})
        for (eng::GameObject* p : lw.At(set)->children()) points.push_back(p);
    ASSERT_EQ(points.size(), 16u);
    for (eng::GameObject* p : points) {
        ASSERT_NE(p->GetComponent<game::GizmoDrawScript>(), nullptr) << p->Path();
        ASSERT_NE(p->GetComponent<game::Ponit>(), nullptr) << p->Path();
        EXPECT_FALSE(p->GetComponent<game::Ponit>()->Assigned);
    }

    lw.input.Press(eng::input::kDebug);
    lw.Run(0.05);
    ASSERT_TRUE(overlay->shown());
    std::vector<eng::GameObject*> markers, bars;
    for (eng::GameObject* o : overlay->drawing()->children())
        (o->name() == "Marker" ? markers : bars).push_back(o);
    ASSERT_EQ(markers.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const eng::Vec3 at = points[i]->transform().position();
        const auto m = std::find_if(markers.begin(), markers.end(), [&](eng::GameObject* o) {
            const eng::Vec3 d = o->transform().position() - at;
            return std::abs(d.x) < 1e-3f && std::abs(d.z) < 1e-3f;
        });
        ASSERT_NE(m, markers.end()) << points[i]->Path();
        EXPECT_EQ((*m)->GetComponent<eng::MeshRenderer>()->color,
                  points[i]->GetComponent<game::GizmoDrawScript>()->gizmoColor);
    }
    ASSERT_EQ(bars.size(), 6u);  // two thieves: two cone edges and a path each
    // A cone edge runs from the thief out to its range, at its half-angle off its facing.
    auto* thief = lw.Get<game::TheifController>("Thieves/Level4/Thief1");
    eng::GameObject* left = bars[0];
    const eng::Vec3 from = thief->transform().position();
    const eng::Vec3 mid = left->transform().position();
    EXPECT_NEAR(glm::length(eng::Vec3(mid.x - from.x, 0.f, mid.z - from.z)),
                thief->DistanceRestrictionInt / 2, 0.05f);
    eng::Vec3 fwd = thief->transform().forward();
    fwd.y = 0.f;
    const eng::Vec3 dir = glm::normalize(eng::Vec3(mid.x - from.x, 0.f, mid.z - from.z));
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(dir, glm::normalize(fwd)))), thief->AngleRestrictionInt,
                1.0f);

    lw.input.Press(eng::input::kDebug);
    lw.Run(0.05);
    EXPECT_FALSE(overlay->shown());
}

// Level 4's splash of water, played when the bucket is emptied, removes itself when it is over.
TEST(LevelComponents, TimedEffectsRemoveThemselvesWhenPlayedOut) {
    leveltest::LevelWorld lw({.level = 4, .levelUnlock = 4});
    ASSERT_TRUE(lw.loaded()) << lw.error();
    for (const char* path : {"Levels/Level4/WaterSplash", "Levels/Level10/Spark"}) {
        SCOPED_TRACE(path);
        eng::GameObject* fx = lw.At(path);
        ASSERT_TRUE(fx);
        ASSERT_NE(fx->GetComponent<game::PEDestoryTimed>(), nullptr);
        auto* ps = fx->GetComponent<eng::ParticleSystem>();
        ASSERT_TRUE(ps && ps->deactivateWhenDone && !ps->loop);
    }
    eng::GameObject* fx = lw.At("Levels/Level4/WaterSplash");
    auto* ps = fx->GetComponent<eng::ParticleSystem>();
    EXPECT_FALSE(fx->activeInHierarchy());
    fx->SetActive(true);
    lw.Run(0.1);
    EXPECT_TRUE(ps->isAlive());
    EXPECT_FALSE(ps->particles().empty());
    const double gone = lw.RunUntil([&] { return !fx->activeSelf(); }, 10.0);
    ASSERT_GT(gone, 0.0);
    EXPECT_GT(gone, ps->duration);
    EXPECT_LT(gone, ps->duration + ps->lifetime * 2 + 0.5);
    // Shown again, it plays again.
    fx->SetActive(true);
    lw.Run(0.1);
    EXPECT_FALSE(ps->particles().empty());
}

// Level 8's toy mouse: the thief who steps on it lets go of the shelf it reaches into. The shelf's
// tipping books are shown (their Animator runs), a second later the arm solvers of both shoulders let go and
// the thief's "MouseFall" plays, and a second after that the win's banner begins.
TEST(LevelComponents, TheToyMouseMakesTheThiefLetGoOfTheShelf) {
    leveltest::LevelWorld lw({.level = 8, .levelUnlock = 8});
    ASSERT_TRUE(lw.loaded()) << lw.error();
    ASSERT_TRUE(lw.RunToPlay());
    eng::GameObject* mouse = lw.At("Levels/Level8/ToyMouse");
    eng::GameObject* tip = lw.At("Levels/Level8/ShelfTip");
    eng::GameObject* thief = lw.At("Thieves/Level8/Thief1");
    ASSERT_TRUE(mouse && tip && thief);
    auto* script = tip->GetComponent<game::IkAnmDisableScript>();
    auto* books = lw.Get<eng::Animator>("Levels/Level8/ShelfTip/Books");
    auto* left = lw.Get<eng::IkSolver>("Thieves/Level8/Thief1/ReachL");
    auto* right = lw.Get<eng::IkSolver>("Thieves/Level8/Thief1/ReachR");
    eng::Animator* anim = thief->GetComponentInChildren<eng::Animator>(true);
    ASSERT_TRUE(script && books && left && right && anim);
    EXPECT_EQ(script->LeftShoulderObj, &left->gameObject());
    EXPECT_EQ(script->RightShuolderObj, &right->gameObject());
    // In play the thief reaches into the shelf with both arms; the tipping books are not shown.
    EXPECT_FALSE(tip->activeInHierarchy());
    EXPECT_FALSE(books->gameObject().activeInHierarchy());
    EXPECT_TRUE(left->enabled() && right->enabled());
    EXPECT_FALSE(anim->GetBool("MouseFall"));
    // The prank puts the mouse down, and the thief walks onto it.
    mouse->SetActive(true);
    thief->transform().SetPosition(mouse->transform().position());
    const double stepped = lw.RunUntil([&] { return tip->activeInHierarchy(); }, 2.0);
    ASSERT_GE(stepped, 0.0) << "the mouse never reacted to the thief on it";
    EXPECT_TRUE(books->gameObject().activeInHierarchy() && books->enabled());
    EXPECT_TRUE(left->enabled() && right->enabled());
    const double letGo = lw.RunUntil([&] { return !left->enabled(); }, 3.0);
    ASSERT_GE(letGo, 0.0);
    EXPECT_NEAR(letGo - stepped, 1.0, 0.05);
    EXPECT_FALSE(right->enabled());
    EXPECT_TRUE(anim->GetBool("MouseFall"));
    auto* gm = lw.Get<game::GameManager>("GameManager");
    ASSERT_TRUE(gm);
    EXPECT_EQ(gm->outcome(), game::GameManager::Outcome::None);
    const double won = lw.RunUntil([&] { return gm->outcome() != game::GameManager::Outcome::None; }, 3.0);
    ASSERT_GE(won, 0.0);
    EXPECT_NEAR(won - letGo, 1.0, 0.05);
    EXPECT_EQ(gm->outcome(), game::GameManager::Outcome::Winning);
}

// Level 5's ending: once the fuse is lit, walking 7 m away from it switches the level to its final
// scene (the patrolling thieves, the thief view and the play buttons hidden, the pair at the
// painting shown), once;
// the blast follows and the win begins.
TEST(LevelComponents, WalkingAwayFromTheLitFuseStartsTheHorrorEndingOnce) {
    leveltest::LevelWorld lw({.level = 5, .levelUnlock = 5});
    ASSERT_TRUE(lw.loaded()) << lw.error();
    ASSERT_TRUE(lw.RunToPlay());
    eng::GameObject* fuse = lw.At("Levels/Level5/Fuse");
    eng::GameObject* ending = lw.At("Levels/Level5/HorrorEnding");
    eng::GameObject* player = lw.At("Player");
    auto* gm = lw.Get<game::GameManager>("GameManager");
    ASSERT_TRUE(fuse && ending && player && gm);
    ASSERT_NE(fuse->GetComponent<game::FinalDistanceCheckerToOnLevelCompleteAnimation>(), nullptr);
    EXPECT_FALSE(fuse->activeInHierarchy());
    EXPECT_FALSE(ending->activeInHierarchy());
    const eng::Vec3 f = fuse->transform().position();
    // Lit with the player beside it, then walked off to just short of the distance: nothing yet.
    player->transform().SetPosition(lw.At("Levels/Level5/ActionPlace")->transform().position());
    fuse->SetActive(true);
    lw.Run(0.5);
    player->transform().SetPosition({f.x, f.y, f.z - 6.5f});
    lw.Run(0.5);
    EXPECT_TRUE(fuse->activeInHierarchy());
    EXPECT_FALSE(ending->activeInHierarchy());
    EXPECT_TRUE(lw.Active("Thieves"));
    EXPECT_TRUE(lw.Active("Canvas/PlayView"));
    // At 7 m the final scene takes over, and the checker is done.
    player->transform().SetPosition({f.x, f.y, f.z - 7.2f});
    const double switched = lw.RunUntil([&] { return ending->activeInHierarchy(); }, 1.0);
    ASSERT_GE(switched, 0.0);
    EXPECT_FALSE(fuse->activeSelf());
    EXPECT_FALSE(lw.Active("Thieves"));
    EXPECT_FALSE(lw.Active("Canvas/PlayView"));
    for (const char* canvas : {"Canvas/GamePlay", "Canvas/Controls"}) {
        auto* group = lw.Get<eng::ui::CanvasGroup>(canvas);
        ASSERT_TRUE(group) << canvas;
        EXPECT_EQ(group->alpha, 0.f) << canvas;  // faded out, still there for the banners
    }
    EXPECT_EQ(gm->outcome(), game::GameManager::Outcome::None);
    // The blast, then the win.
    const double won = lw.RunUntil([&] { return gm->outcome() != game::GameManager::Outcome::None; }, 8.0);
    ASSERT_GE(won, 0.0);
    EXPECT_EQ(gm->outcome(), game::GameManager::Outcome::Winning);
    EXPECT_TRUE(lw.Active("Levels/Level5/HorrorEnding/Blast"));
}

}  // namespace
