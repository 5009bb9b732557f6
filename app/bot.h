#pragma once
// The bot: plays the level scene as a person would, through the input action layer. It waits a
// moment in the cutscene and presses its skip button, walks (move and look input, along paths
// from the navigation mesh) to the level's desired object and into it, then to the action place,
// presses the action button, and hides in the hall until the level ends. While a thief is near
// and facing it, it falls back towards its hiding place instead.
//
// It is a world system (FrameBegin, before the input system turns scripted input into the
// frame's actions); it reads the scene by object paths and never moves the player itself.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace app {

class Bot : public eng::System {
public:
    enum class Outcome { Playing, Won, Lost };

    // PH_BOT_TRACE=1 in the environment: the bot's position and goal every second, on stderr.
    explicit Bot(eng::World& world) : world_(world), trace_(std::getenv("PH_BOT_TRACE") != nullptr) {}

    void FrameBegin(eng::World& w) override;

    Outcome outcome() const { return outcome_; }
    // (seconds since the level scene started, what happened), in order.
    const std::vector<std::pair<double, std::string>>& timeline() const { return timeline_; }
    // Forgets the last level; the next frame of a level scene starts a new run.
    void Reset();
    // > 0: outside the level scene the bot presses through the menus to this level (the main
    // menu's PlayButton, the level selection's LevelN); 0: it leaves the menus alone.
    void SetMenuLevel(int level) { menuLevel_ = level; }
    // The timeline as printable lines, with the outcome last.
    std::string Report(int level) const;

private:
    enum class Phase { Cutscene, ToObject, ToPlace, Hide, Done };
    void Note(const std::string& what);
    // Steers the player one frame towards `goal` along the navigation mesh; true once within
    // `reach` metres of it.
    bool Steer(const eng::Vec3& goal, float reach);
    bool InDanger(const eng::Vec3& at) const;
    void Menus(eng::World& w);
    // Keeps out of the thieves' sight: while one is near and facing the player, steers to the
    // safest of the level's spots; while the way ahead is watched, stands still. True when it
    // took this frame's steering.
    bool Evade(const std::string& root);

    eng::World& world_;
    Phase phase_ = Phase::Cutscene;
    Outcome outcome_ = Outcome::Playing;
    std::vector<std::pair<double, std::string>> timeline_;
    double start_ = -1.0;
    double cutsceneSeen_ = -1.0;
    bool skipped_ = false;
    double missionSeen_ = -1.0;
    int menuLevel_ = 0;
    std::string menuScene_;
    double menuSince_ = 0.0;
    bool hidden_ = false;
    double retreatUntil_ = -1.0;
    double waitingSince_ = -1.0;
    bool detour_ = false;
    bool detouring_ = false;
    size_t detourIndex_ = 0;
    double nextRetreatPick_ = 0.0;
    eng::Vec3 retreat_{0.f};
    double nextPath_ = 0.0;
    bool trace_ = false;
    double nextTrace_ = 0.0;
    eng::Vec3 pathGoal_{1e9f};
    std::vector<eng::Vec3> corners_;
    size_t corner_ = 0;
    float lookSign_ = 0.f;  // +1 / -1 once the look input's direction is known
    float lastYaw_ = 0.f;
    float lastLook_ = 0.f;
    bool fleeing_ = false;
    eng::Vec3 hide_{0.f};
};

// Runs the bot headless through `levels` in turn (each until it ends or `limitSeconds` of game
// time pass); prints every level's timeline. `viaMenus`: the game is at its first scene and the
// bot goes into each level through the main menu and the level selection (and back to the menu
// from the level-complete panel); else each level's scene is loaded directly. 0 when every
// level was won.
int RunBotLevels(eng::World& world, const std::vector<int>& levels, double limitSeconds = 240.0,
                 bool viaMenus = false);

}  // namespace app
