// The revive in the level scene: the spawn point farther from the player, which thieves return,
// and the play view and briefing given back.
#include "game/thieves/spawn_enemy_when_watching_reward_script.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/level/game_manager.h"
#include "game/story/mission_ui.h"
#include "tests/game/level/level_world.h"
#include "tests/game/thieves/thieves_fixture.h"

using game::GameManager;
using game::SpawnEnemyWhenWatchingRewardScript;
using leveltest::LevelWorld;
using leveltest::Start;

namespace {

// Reaches the component through its static _instance, so the level tests check that the world has
// loaded before they call this. The check is an EXPECT because a gtest ASSERT cannot be used in a
// function that returns a value.
SpawnEnemyWhenWatchingRewardScript& Revive() {
    EXPECT_NE(SpawnEnemyWhenWatchingRewardScript::_instance, nullptr);
    return *SpawnEnemyWhenWatchingRewardScript::_instance;
}

// Runs the level up to the start of play and checks when that comes, within 0.2 s: 8.8 s for level
// 1, 17.8 s for level 2 and 18.8 s for the later ones. It returns void so that it can use ASSERT.
void ToPlay(LevelWorld& w, int level) {
    ASSERT_TRUE(w.loaded()) << w.error();
    ASSERT_TRUE(w.RunToPlay());
    EXPECT_NEAR(w.Now(), level == 1 ? 8.8 : level == 2 ? 17.8 : 18.8, 0.2);
}

eng::Vec3 PositionOf(LevelWorld& w, const std::string& path) {
    return w.At(path)->transform().position();
}

}  // namespace

TEST(Revive, SpawnPointIsTheFartherOneAndATieGoesToTheSecond) {
    LevelWorld w(Start{});
    ASSERT_TRUE(w.loaded()) << w.error();
    SpawnEnemyWhenWatchingRewardScript& r = Revive();
    const eng::Vec3 a = r.Obj1->transform().position();
    const eng::Vec3 b = r.Obj2->transform().position();
    const eng::Vec3 mid = (a + b) * 0.5f;
    struct Case {
        eng::Vec3 player;
        eng::GameObject* expected;
    };
    // With L the distance between the points, the last two cases work out as follows. Beyond a by
    // L, the player is L from Obj1 and 2L from Obj2, so Obj2 wins. One hundredth of L past the
    // middle towards b, it is 0.51L from Obj1 and 0.49L from Obj2, which is enough to choose Obj1.
    for (const Case c :
         {Case{a, r.Obj2}, Case{b, r.Obj1}, Case{mid, r.Obj2}, Case{mid + eng::Vec3(0, 0, 7), r.Obj2},
          Case{a + (a - b), r.Obj2}, Case{mid + (b - a) * 0.01f, r.Obj1}}) {
        EXPECT_EQ(r.ChooseSpawnPoint(c.player), c.expected)
            << c.player.x << "," << c.player.y << "," << c.player.z;
    }
}

// Level 1 takes just the first thief of the first pair, levels 2 to 5 take that whole pair, and
// from 6 on the second pair is used. Levels 5 and 6 pin the boundary. The vectors are compared
// whole, so the order within a pair counts too.
TEST(Revive, BandsOfTwoPairsOrOnePairPerLevel) {
    eng::World world;
    auto& o = world.CreateObject("Revive");
    auto& r = o.AddComponent<SpawnEnemyWhenWatchingRewardScript>();
    eng::GameObject* m0 = &world.CreateObject("M0");
    eng::GameObject* f0 = &world.CreateObject("F0");
    eng::GameObject* m1 = &world.CreateObject("M1");
    eng::GameObject* f1 = &world.CreateObject("F1");
    r.EnemiesClass = {{m0, f0}, {m1, f1}};
    using V = std::vector<eng::GameObject*>;
    EXPECT_EQ(r.ThievesFor(1), (V{m0}));
    EXPECT_EQ(r.ThievesFor(2), (V{m0, f0}));
    EXPECT_EQ(r.ThievesFor(5), (V{m0, f0}));
    EXPECT_EQ(r.ThievesFor(6), (V{m1, f1}));
    EXPECT_EQ(r.ThievesFor(12), (V{m1, f1}));
    r.EnemiesClass = {{m0, nullptr}};  // level 1 only: its Female may be absent, no second pair
    EXPECT_EQ(r.ThievesFor(1), (V{m0}));
    EXPECT_TRUE(r.ThievesFor(7).empty());
}

TEST(Revive, BringsTheLevelsThievesBackAndRestoresThePlayView) {
    struct Case {
        int level;
        int thieves;
    };
    for (const Case c : {Case{1, 1}, Case{3, 2}, Case{7, 2}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        LevelWorld w(Start{.level = c.level, .levelUnlock = c.level});
        ToPlay(w, c.level);
        const std::string pair = "Thieves/Level" + std::to_string(c.level);
        // Caught next to the first spawn point: the thieves come back at the second.
        w.At("Player")->transform().SetPosition(Revive().Obj1->transform().position());
        // The player is switched off by hand, so the later check that it is active shows the
        // revive's work.
        w.At("Player")->SetActive(false);
        GameManager::_instance->GameOver();
        w.world.StepFrames(2);
        // Closed here so that finding it open at the end can be put down to SpawnEnemies.
        w.At("Canvas/Mission")->SetActive(false);
        // A level 2 thief serves as the witness that thieves of other levels are not moved; its
        // position is read just before the revive.
        const eng::Vec3 untouched = PositionOf(w, "Thieves/Level2/Thief2");

        Revive().SpawnEnemies();
        w.world.StepFrames(1);
        const eng::Vec3 spawn = Revive().Obj2->transform().position();
        // Counts the thieves standing at the spawn point instead of checking them by name, since
        // level 1 expects one and the others two. A path that does not exist is skipped.
        int back = 0;
        for (const char* name : {"/Thief1", "/Thief2"}) {
            if (!w.At(pair + name)) continue;
            if (glm::length(PositionOf(w, pair + name) - spawn) < 0.05f) ++back;
        }
        EXPECT_EQ(back, c.thieves);
        // None of the present cases is level 2; if one were added, this thief would be among those
        // brought back and could not serve as the witness.
        if (c.level != 2) {
            EXPECT_EQ(PositionOf(w, "Thieves/Level2/Thief2"), untouched);
        }
        EXPECT_TRUE(w.Active("Thieves"));
        EXPECT_TRUE(w.Active("Player"));
        EXPECT_TRUE(w.Active("Canvas/PlayView"));
        EXPECT_EQ(w.Get<eng::ui::CanvasGroup>("Canvas/InstructionCanvas")->alpha, 1.f);
        EXPECT_EQ(w.Get<eng::ui::CanvasGroup>("Canvas/Controls")->alpha, 1.f);
        // Levels up to 5 use GameOverScene and later ones SecondGameOverScene, so level 7 has to
        // check both.
        EXPECT_FALSE(w.Active(c.level <= 5 ? "GameOverScene" : "SecondGameOverScene"));
        if (c.level > 5) {
            EXPECT_FALSE(w.Active("GameOverScene"));  // never shown, left alone
        }
        EXPECT_FALSE(w.Active("Canvas/RevivePanel"));
        EXPECT_FALSE(w.Active("Canvas/GameOver"));
        EXPECT_FALSE(w.Active("Canvas/CutsceneUI/InstructionPanel"));
        // The briefing opens again with the level's mission.
        EXPECT_TRUE(w.Active("Canvas/Mission"));
        auto* mission = w.Get<game::MissionUI>("Canvas/GamePlay/InstructionButton");
        EXPECT_EQ(w.Get<eng::ui::Text>("Canvas/Mission/Box/Text")->text,
                  mission->missions[static_cast<size_t>(c.level - 1)]);
    }
}

// With real thief controllers on a navmesh: the pair lands at the far point, and the thief that
// was chasing gives the chase up: both draw a waypoint (a revived player is not hunted at once).
TEST(Revive, RespawnedThievesGiveUpTheChaseAndPatrol) {
    thievestest::ThiefWorld tw(3);
    tw.AddWaypoint({6.f, 0.f, 6.f});
    tw.AddWaypoint({-6.f, 0.f, 6.f});
    tw.AddWaypoint({0.f, 0.f, 8.f});
    game::TheifController& chaser = tw.AddThief({2.f, 0.f, -8.f});
    game::TheifController& walker = tw.AddThief({-2.f, 0.f, -8.f});
    // Lets the controllers start before the thieves are switched off.
    tw.Run(0.1);
    eng::GameObject& spawns = tw.world.CreateObject("Spawns");
    eng::GameObject& near = tw.world.CreateObject("Near", &spawns);
    near.transform().SetPosition({0.f, 0.f, -6.f});
    eng::GameObject& far = tw.world.CreateObject("Far", &spawns);
    far.transform().SetPosition({0.f, 0.f, 7.f});
    auto& revive = spawns.AddComponent<SpawnEnemyWhenWatchingRewardScript>();
    revive.Player = tw.player;
    // The far point is Obj1 here, the reverse of the level test above, so landing there cannot
    // come from the tie rule, which favours Obj2.
    revive.Obj1 = &far;
    revive.Obj2 = &near;
    revive.TheifObjParent = tw.thieves;
    revive.EnemiesClass = {{&chaser.gameObject(), &walker.gameObject()}};

    tw.player->SetActive(false);
    tw.thieves->SetActive(false);
    // Set after the thieves are switched off, and no frame runs before SpawnEnemies, so the
    // controllers' own detection cannot overwrite the flags. One thief chases and one does not, to
    // cover both states.
    chaser.IsPlayer = true;
    walker.IsPlayer = false;
    revive.SpawnEnemies();
    EXPECT_TRUE(tw.player->activeSelf());
    EXPECT_TRUE(tw.thieves->activeSelf());
    // No frame has run since the call, so the positions, flags and destinations checked from here
    // on are what SpawnEnemies itself left behind.
    for (game::TheifController* t : {&chaser, &walker})
        EXPECT_LT(glm::length(t->transform().position() - far.transform().position()), 0.3f);
    ASSERT_NE(chaser.agent, nullptr);
    ASSERT_NE(walker.agent, nullptr);
    for (game::TheifController* t : {&chaser, &walker}) {
        EXPECT_FALSE(t->IsPlayer);
        // Any waypoint will do, since the draw is random. The spawn point cannot pass for one: (0,
        // 0, 7) is a full unit from the nearest waypoint, (0, 0, 8), far more than the tolerance.
        bool atWaypoint = false;
        for (eng::GameObject* wp : tw.waypoints)
            atWaypoint |= glm::length(t->agent->destination() - wp->transform().position()) < 1e-3f;
        EXPECT_TRUE(atWaypoint);
    }
}
