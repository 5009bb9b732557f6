#include "app/bot.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/nav/nav_system.h"
#include "engine/ui/button.h"
#include "game/game.h"
#include "game/interaction/object_manager.h"
#include "game/interaction/player_controller.h"
#include "game/save/preferences.h"
#include "game/thieves/theif_controller.h"

namespace app {

namespace {

eng::GameObject* At(eng::World& w, const std::string& path) {
    const auto slash = path.find('/');
    const std::string root = path.substr(0, slash);
    for (const auto& o : w.objects())
        if (!o->parent() && o->name() == root && !o->destroyed())
            return slash == std::string::npos ? o.get() : o->FindChild(path.substr(slash + 1));
    return nullptr;
}

bool Active(eng::World& w, const std::string& path) {
    eng::GameObject* o = At(w, path);
    return o && o->activeInHierarchy();
}

bool Press(eng::World& w, const std::string& path) {
    eng::GameObject* o = At(w, path);
    if (!o || !o->activeInHierarchy()) return false;
    auto* b = o->GetComponent<eng::ui::Button>();
    return b && b->Click();
}

float Flat(const eng::Vec3& a, const eng::Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

float WrapDegrees(float a) {
    while (a > 180.f) a -= 360.f;
    while (a < -180.f) a += 360.f;
    return a;
}

}  // namespace

void Bot::Reset() {
    phase_ = Phase::Cutscene;
    outcome_ = Outcome::Playing;
    timeline_.clear();
    start_ = -1.0;
    cutsceneSeen_ = -1.0;
    skipped_ = false;
    missionSeen_ = -1.0;
    hidden_ = false;
    retreatUntil_ = -1.0;
    waitingSince_ = -1.0;
    corners_.clear();
    pathGoal_ = eng::Vec3(1e9f);
    fleeing_ = false;
}

void Bot::Note(const std::string& what) {
    timeline_.emplace_back(world_.time().time - start_, what);
}

bool Bot::InDanger(const eng::Vec3& at) const {
    for (eng::GameObject* t : world_.FindAllWithTag("Theif")) {
        if (!t->activeInHierarchy()) continue;
        auto* c = t->GetComponent<game::TheifController>();
        if (!c || !c->enabled() || c->NotFallen) continue;
        const eng::Vec3 p = t->transform().position();
        const float d = Flat(p, at);
        if (d < 3.0f) return true;
        if (d > c->DistanceRestrictionInt + 1.0f) continue;
        eng::Vec3 f = t->transform().forward();
        eng::Vec3 to{at.x - p.x, 0.f, at.z - p.z};
        const float lf = std::hypot(f.x, f.z), lt = std::hypot(to.x, to.z);
        if (lf < 1e-4f || lt < 1e-4f) return true;
        const float cosA = (f.x * to.x + f.z * to.z) / (lf * lt);
        const float ang = std::acos(std::fmax(-1.f, std::fmin(1.f, cosA))) * 57.2958f;
        if (ang < c->AngleRestrictionInt + 15.f) return true;
    }
    return false;
}

bool Bot::Steer(const eng::Vec3& goal, float reach) {
    auto* input = world_.services().Get<eng::input::Input>();
    auto* nav = world_.services().Get<eng::NavSystem>();
    eng::GameObject* player = At(world_, "Player");
    if (!input || !player || !player->activeInHierarchy()) return false;
    auto* pc = player->GetComponent<game::PlayerController>();
    const eng::Vec3 pos = player->transform().position();
    if (Flat(pos, goal) < reach) {
        input->SetMove({0.f, 0.f});
        return true;
    }
    const double now = world_.time().time;
    if (trace_ && now >= nextTrace_) {
        nextTrace_ = now + 1.0;
        std::fprintf(stderr, "bot %.1f: at (%.2f, %.2f, %.2f) to (%.2f, %.2f) corners %zu/%zu yaw %.0f\n",
                     now - start_, pos.x, pos.y, pos.z, goal.x, goal.z, corner_, corners_.size(),
                     pc ? pc->yaw() : 0.f);
    }
    if (Flat(goal, pathGoal_) > 0.05f || now >= nextPath_ || corner_ >= corners_.size()) {
        eng::NavPath path;
        corners_.clear();
        corner_ = 0;
        if (nav && nav->hasMesh() && nav->navMesh().CalculatePath(pos, goal, path, 3.f) &&
            path.status != eng::NavPathStatus::Invalid)
            corners_ = path.corners;
        if (corners_.empty()) corners_ = {pos, goal};
        corner_ = 1;
        pathGoal_ = goal;
        nextPath_ = now + 1.0;
    }
    while (corner_ + 1 < corners_.size() && Flat(pos, corners_[corner_]) < 0.35f) ++corner_;
    const eng::Vec3 next = corners_[std::min(corner_, corners_.size() - 1)];
    // Yaw 0 faces +z; the sign of the look input is learnt from the first turn it makes.
    const float want = std::atan2(next.x - pos.x, next.z - pos.z) * 57.2958f;
    const float yaw = pc ? pc->yaw() : 0.f;
    if (lookSign_ == 0.f && std::fabs(lastLook_) > 0.5f) {
        const float turned = WrapDegrees(yaw - lastYaw_);
        if (std::fabs(turned) > 0.1f) lookSign_ = (turned > 0.f) == (lastLook_ > 0.f) ? 1.f : -1.f;
    }
    const float err = WrapDegrees(want - yaw);
    float look = std::fmax(-9.f, std::fmin(9.f, err));
    if (lookSign_ != 0.f) look *= lookSign_;
    const float sens = pc && pc->lookSensitivity > 0.f ? pc->lookSensitivity : 1.f;
    input->AddLook({look / sens, 0.f});
    lastYaw_ = yaw;
    lastLook_ = look;
    const float ahead = std::fabs(err) < 35.f ? 1.f : std::fabs(err) < 80.f ? 0.4f : 0.f;
    input->SetMove({0.f, lookSign_ == 0.f && std::fabs(err) > 20.f ? 0.f : ahead});
    return false;
}

bool Bot::Evade(const std::string& root) {
    eng::GameObject* player = At(world_, "Player");
    if (!player) return false;
    const eng::Vec3 pos = player->transform().position();
    const double now = world_.time().time;
    const bool danger = InDanger(pos);
    if (!danger && now >= retreatUntil_) {
        fleeing_ = false;
        // Do not walk into a thief's view: wait where it is safe until the way ahead is clear.
        if (corner_ < corners_.size()) {
            eng::Vec3 d = corners_[corner_] - pos;
            d.y = 0.f;
            const float l = std::hypot(d.x, d.z);
            if (l > 1e-3f && InDanger(pos + d * (std::fmin(l, 1.5f) / l))) {
                if (waitingSince_ < 0.0) waitingSince_ = now;
                if (now - waitingSince_ < 5.0) {
                    if (auto* input = world_.services().Get<eng::input::Input>()) input->SetMove({0.f, 0.f});
                    return true;
                }
                // Watched too long: go round by another room for a while.
                waitingSince_ = -1.0;
                detour_ = true;
                retreatUntil_ = now + 6.0;
                nextRetreatPick_ = now;
                Note("the way is watched: going round");
                fleeing_ = false;
                return Evade(root);
            }
        }
        waitingSince_ = -1.0;
        return false;
    }
    if (danger && !fleeing_) Note("a thief is near: falling back");
    if (danger) retreatUntil_ = now + 1.5;
    if (danger && detouring_) {
        detouring_ = false;
        nextRetreatPick_ = now;
    }
    if (!fleeing_ || now >= nextRetreatPick_) {
        // The retreat: of the hiding place, the spawn and the level's waypoints, the one farthest
        // from every thief whose straight way does not pass a thief.
        std::vector<eng::Vec3> spots{hide_};
        if (eng::GameObject* s = At(world_, root + "/Spawn")) spots.push_back(s->transform().position());
        const size_t detours = spots.size();
        if (eng::GameObject* wps = At(world_, root + "/Waypoints"))
            for (eng::GameObject* c : wps->children()) spots.push_back(c->transform().position());
        // The rooms of the ground floor (the house's children are its rooms) and the garden.
        const size_t roomsFrom = spots.size();
        if (eng::GameObject* house = At(world_, "House"))
            for (eng::GameObject* room : house->children()) {
                const eng::Vec3 c = room->transform().position();
                if (c.y < 0.5f && room->name() != "Garden") spots.push_back(c);
            }
        for (const eng::Vec3& g :
             {eng::Vec3(2.6f, 0.f, -3.f), eng::Vec3(-2.f, 0.f, 3.f), eng::Vec3(9.f, 0.f, -3.f)})
            spots.push_back(g);
        std::vector<eng::Vec3> thieves;
        for (eng::GameObject* t : world_.FindAllWithTag("Theif"))
            if (t->activeInHierarchy()) thieves.push_back(t->transform().position());
        auto* nav = world_.services().Get<eng::NavSystem>();
        float best = -1e9f;
        for (const eng::Vec3& s : spots) {
            if (Flat(s, pos) < 1.0f) continue;
            // The way there as the bot would walk it.
            std::vector<eng::Vec3> way{pos, s};
            eng::NavPath path;
            if (nav && nav->hasMesh() && nav->navMesh().CalculatePath(pos, s, path, 3.f) &&
                path.status == eng::NavPathStatus::Complete && path.corners.size() >= 2)
                way = path.corners;
            float nearest = 1e9f, passing = 1e9f;
            for (const eng::Vec3& t : thieves) {
                nearest = std::fmin(nearest, Flat(s, t));
                for (size_t i = 1; i < way.size(); ++i) {
                    const eng::Vec3 a = way[i - 1], b = way[i];
                    const float vx = b.x - a.x, vz = b.z - a.z, len2 = vx * vx + vz * vz;
                    float u = len2 > 0.f ? ((t.x - a.x) * vx + (t.z - a.z) * vz) / len2 : 0.f;
                    u = std::fmax(0.f, std::fmin(1.f, u));
                    passing = std::fmin(passing, std::hypot(a.x + vx * u - t.x, a.z + vz * u - t.z));
                }
            }
            const float score =
                std::fmin(nearest, 8.f) + std::fmin(passing, 4.f) * 2.f - 0.05f * Flat(s, pos);
            if (score > best) {
                best = score;
                retreat_ = s;
            }
        }
        // The rooms and the garden (not the thieves' waypoints) serve as detours.
        std::vector<eng::Vec3> round(spots.begin(), spots.begin() + static_cast<long>(detours));
        round.insert(round.end(), spots.end() - static_cast<long>(spots.size() - roomsFrom), spots.end());
        if (detour_ && !danger && round.size() > 1) {
            // A detour: these spots in turn, so a patrol that keeps watching one way is gone round.
            retreat_ = round[detourIndex_++ % round.size()];
            if (Flat(retreat_, pos) < 1.0f) retreat_ = round[detourIndex_++ % round.size()];
            nextRetreatPick_ = retreatUntil_;
            detouring_ = true;
        } else {
            nextRetreatPick_ = now + 1.0;
        }
        detour_ = false;
    }
    fleeing_ = true;
    Steer(retreat_, 0.4f);
    return true;
}

// A shown button of that name anywhere in the scene, or nullptr.
eng::ui::Button* FindButton(eng::World& w, const std::string& name) {
    for (const auto& o : w.objects())
        if (!o->destroyed() && o->name() == name && o->activeInHierarchy())
            if (auto* b = o->GetComponent<eng::ui::Button>(); b && b->IsInteractable()) return b;
    return nullptr;
}

void Bot::Menus(eng::World& w) {
    const std::string& scene = w.scenes().activeSceneName();
    if (scene != menuScene_) {
        menuScene_ = scene;
        menuSince_ = w.time().unscaledTime;
    }
    // A person looks at a screen for a moment before pressing.
    if (w.time().unscaledTime - menuSince_ < 1.0) return;
    const std::string name = scene == "MainMenu"         ? "PlayButton"
                             : scene == "LevelSelection" ? "Level" + std::to_string(menuLevel_)
                                                         : "";
    if (name.empty()) return;
    if (eng::ui::Button* b = FindButton(w, name); b && b->Click()) {
        std::printf("bot: %s: pressed %s\n", scene.c_str(), name.c_str());
        menuSince_ = w.time().unscaledTime + 1e9;  // once per visit
    }
}

void Bot::FrameBegin(eng::World& w) {
    if (w.scenes().activeSceneName() != game::kLevelScene) {
        if (menuLevel_ > 0) Menus(w);
        start_ = -1.0;
        return;
    }
    menuScene_ = game::kLevelScene;
    auto* input = w.services().Get<eng::input::Input>();
    if (!input) return;
    if (start_ < 0.0) {
        start_ = w.time().time;
        Note("level " + std::to_string(game::Preferences::Instance().Level()) + " starts");
        const std::string lv = "Levels/Level" + std::to_string(game::Preferences::Instance().Level());
        eng::GameObject* s = At(w, lv + "/HideSpot");
        if (!s) s = At(w, lv + "/Spawn");
        if (s) hide_ = s->transform().position();
    }
    if (outcome_ != Outcome::Playing) return;
    const int level = game::Preferences::Instance().Level();
    const std::string root = "Levels/Level" + std::to_string(level);
    // The level's end, whatever the phase.
    if (Active(w, "Canvas/LevelComplete")) {
        input->SetMove({0.f, 0.f});
        Note("level complete panel: won");
        outcome_ = Outcome::Won;
        phase_ = Phase::Done;
        return;
    }
    if (Active(w, "Canvas/GameOver") || Active(w, "Canvas/RevivePanel") || !Active(w, "Player")) {
        input->SetMove({0.f, 0.f});
        Note("caught by a thief: lost");
        outcome_ = Outcome::Lost;
        phase_ = Phase::Done;
        return;
    }
    // The mission briefing: read it for a moment, then press its button.
    if (Active(w, "Canvas/Mission")) {
        if (missionSeen_ < 0.0) missionSeen_ = w.time().unscaledTime;
        if (w.time().unscaledTime - missionSeen_ > 1.0 && Press(w, "Canvas/Mission/Box/CloseButton")) {
            Note("mission briefing read");
            missionSeen_ = -1.0;
        }
    }
    switch (phase_) {
        case Phase::Cutscene:
            if (Active(w, "Canvas/CutsceneUI/SkipButton")) {
                if (cutsceneSeen_ < 0.0) cutsceneSeen_ = w.time().time;
                if (!skipped_ && w.time().time - cutsceneSeen_ > 1.5 &&
                    Press(w, "Canvas/CutsceneUI/SkipButton")) {
                    skipped_ = true;
                    Note("cutscene skipped");
                }
            }
            if (Active(w, "Timer") || Active(w, "Thieves/Level" + std::to_string(level) + "/Thief1")) {
                Note("play begins");
                auto* om = game::ObjectManager::_instance;
                const bool needs = om && level >= 1 &&
                                   level <= static_cast<int>(om->NamesOfObjectPicable.size()) &&
                                   !om->NamesOfObjectPicable[level - 1].empty();
                phase_ = needs ? Phase::ToObject : Phase::ToPlace;
            }
            break;
        case Phase::ToObject: {
            auto* om = game::ObjectManager::_instance;
            const std::string name = om ? om->NamesOfObjectPicable[level - 1] : "";
            eng::GameObject* obj = At(w, root + "/" + name);
            if (!obj || !obj->activeInHierarchy()) {
                Note("picked the " + name);
                phase_ = Phase::ToPlace;
                break;
            }
            if (Evade(root)) break;
            Steer(obj->transform().position(), 0.3f);
            break;
        }
        case Phase::ToPlace: {
            if (Press(w, "Canvas/GamePlay/ActionButton")) {
                Note("action button pressed: trap set");
                corners_.clear();
                phase_ = Phase::Hide;
                break;
            }
            eng::GameObject* place = At(w, root + "/ActionPlace");
            if (!place) break;
            if (Evade(root)) break;
            Steer(place->transform().position(), 0.2f);
            break;
        }
        case Phase::Hide:
            if (Evade(root)) break;
            if (Steer(hide_, 0.5f)) {
                if (!hidden_) Note("hiding");
                hidden_ = true;
            }
            break;
        case Phase::Done:
            input->SetMove({0.f, 0.f});
            break;
    }
}

std::string Bot::Report(int level) const {
    std::string out;
    char line[256];
    for (const auto& [t, what] : timeline_) {
        std::snprintf(line, sizeof line, "  %7.2f s  %s\n", t, what.c_str());
        out += line;
    }
    std::snprintf(line, sizeof line, "bot: level %d %s\n", level,
                  outcome_ == Outcome::Won    ? "won"
                  : outcome_ == Outcome::Lost ? "lost"
                                              : "unfinished");
    return out + line;
}

int RunBotLevels(eng::World& world, const std::vector<int>& levels, double limitSeconds, bool viaMenus) {
    Bot bot(world);
    world.AddSystem(bot, -5);
    int failed = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        const int level = levels[i];
        bot.Reset();
        if (viaMenus) {
            // From wherever the game is (the splash, or the last level's complete panel) through
            // the main menu and the level selection into the level.
            bot.SetMenuLevel(level);
            if (i > 0) {
                if (eng::GameObject* o = At(world, "Canvas/LevelComplete/MainMenuButton"))
                    if (auto* b = o->GetComponent<eng::ui::Button>(); b && b->Click())
                        std::printf("bot: Level: pressed MainMenuButton\n");
            }
            const double until = world.time().unscaledTime + 60.0;
            while (!(world.scenes().activeSceneName() == game::kLevelScene &&
                     game::Preferences::Instance().Level() == level && Active(world, "LevelManager")) &&
                   world.time().unscaledTime < until) {
                world.Frame(1.f / 60.f);
                // The loading screen waits for a worker thread: give it real time.
                if (world.scenes().activeSceneName() != game::kLevelScene)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            if (world.scenes().activeSceneName() != game::kLevelScene) {
                std::printf("bot: level %d: the menus did not lead into it (at %s)\n", level,
                            world.scenes().activeSceneName().c_str());
                ++failed;
                break;
            }
            bot.Reset();
        } else {
            game::Preferences::Instance().SetLevel(level);
            world.scenes().LoadScene(game::kLevelScene);
        }
        const double end = world.time().unscaledTime + limitSeconds;
        while (bot.outcome() == Bot::Outcome::Playing && world.time().unscaledTime < end)
            world.Frame(1.f / 60.f);
        std::printf("%s", bot.Report(level).c_str());
        if (bot.outcome() != Bot::Outcome::Won) ++failed;
    }
    world.RemoveSystem(bot);
    return failed == 0 ? 0 : 1;
}

}  // namespace app
