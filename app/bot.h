#pragma once
// The bot: plays the level scene as a person would, through the input action layer and the
// on-screen buttons. Its plan for a level is a timed sequence (engine/core/sequence.h) of a
// component it puts into the level scene:
//
//   wait a moment in the cutscene and press its skip button; read the mission briefing and close
//   it; walk to the level's desired object and into it; walk to the action place and press the
//   action button; then hide and wait for a thief to walk into the trap. When no thief has come
//   for a while, lure one: show itself at the edge of a thief's view cone so that the trap lies on
//   the thief's way, lead the chase over the trap and break away.
//
// Walking is planned by app/bot_planner.h: along the navigation mesh to the goal while no thief
// would see the way in the next seconds; else standing, stepping aside or going round. Closed
// doors on the way are looked at and opened with the door button.
//
// The Bot system itself (FrameBegin, before the input system latches the frame's actions) starts
// a plan when a level scene begins, presses through the menus when asked, and records the end of
// the level: won (the level-complete panel), lost (caught).
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace app {

class BotPlayer;
class FrameLog;

class Bot : public eng::System {
public:
    enum class Outcome { Playing, Won, Lost };

    // PH_BOT_TRACE=S in the environment: the bot's position and choice every S seconds (every
    // second when S is not a positive number, as PH_BOT_TRACE=1), on stderr.
    explicit Bot(eng::World& world) : world_(world) {
        if (const char* t = std::getenv("PH_BOT_TRACE")) {
            trace_ = true;
            const double s = std::atof(t);
            traceEvery_ = s > 0.0 ? s : 1.0;
        }
    }

    void FrameBegin(eng::World& w) override;
    void ObjectDestroyed(eng::World&, eng::GameObject& o) override {
        if (&o == planObject_) {
            planObject_ = nullptr;
            player_ = nullptr;
        }
    }

    Outcome outcome() const { return outcome_; }
    // (seconds since the level scene started, what happened), in order.
    const std::vector<std::pair<double, std::string>>& timeline() const { return timeline_; }
    // The level timer's seconds when the level was won (GameManager's time), and the diamonds
    // that time pays; -1 before a win.
    int winSeconds() const { return winSeconds_; }
    int diamonds() const { return diamonds_; }
    // Whether the win came after a lure.
    bool lured() const { return lured_; }
    // Forgets the last level; the next frame of a level scene starts a new run.
    void Reset();
    // > 0: outside the level scene the bot presses through the menus to this level (the main
    // menu's PlayButton, the level selection's LevelN); 0: it leaves the menus alone.
    void SetMenuLevel(int level) { menuLevel_ = level; }
    // With a menu level: once it is won, the bot prints its report, presses the complete panel's
    // main-menu button and goes on through the menus into the next level, up to `level` (a
    // watched run in a window, as the headless demo goes through levels 1 to 3).
    void SetLastMenuLevel(int level) { lastMenuLevel_ = level; }
    // The timeline as printable lines, with the outcome last.
    std::string Report(int level) const;

    // For the plan.
    void Note(const std::string& what);
    bool trace() const { return trace_; }
    double traceEvery() const { return traceEvery_; }
    void SetLured() { lured_ = true; }
    double levelTime() const;

private:
    void Menus(eng::World& w);
    void Finish(Outcome o, const std::string& what);

    eng::World& world_;
    Outcome outcome_ = Outcome::Playing;
    std::vector<std::pair<double, std::string>> timeline_;
    double start_ = -1.0;
    int menuLevel_ = 0;
    int lastMenuLevel_ = 0;
    double wonAt_ = -1.0;   // unscaled time of the last win, while going on to the next level
    bool leaving_ = false;  // the main-menu button pressed: the level scene is on its way out
    std::string menuScene_;
    double menuSince_ = 0.0;
    bool trace_ = false;
    double traceEvery_ = 1.0;
    std::string traceState_;  // what the trace last said of the thieves and banners
    int winSeconds_ = -1;
    int diamonds_ = -1;
    bool lured_ = false;
    BotPlayer* player_ = nullptr;
    eng::GameObject* planObject_ = nullptr;
};

// Runs the bot headless through `levels` in turn (each until it ends or `limitSeconds` of game
// time pass); prints every level's timeline. `viaMenus`: the game is at its first scene and the
// bot goes into each level through the main menu and the level selection (and back to the menu
// from the level-complete panel); else each level's scene is loaded directly. 0 when every
// level was won. `results`, when given, receives one Bot result per level; `frameLog`, when
// given, each frame's time (--frame-log).
struct BotRun {
    int level = 0;
    Bot::Outcome outcome = Bot::Outcome::Playing;
    int winSeconds = -1;
    int diamonds = -1;
    bool lured = false;
    double sceneSeconds = 0.0;  // game time from the level's start to its end
};
int RunBotLevels(eng::World& world, const std::vector<int>& levels, double limitSeconds = 300.0,
                 bool viaMenus = false, std::vector<BotRun>* results = nullptr, bool print = true,
                 FrameLog* frameLog = nullptr);

}  // namespace app
