#include "app/bot.h"

#include <cmath>
#include <cstdio>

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
        if (d < 2.2f) return true;
        if (d > c->DistanceRestrictionInt + 1.5f) continue;
        eng::Vec3 f = t->transform().forward();
        eng::Vec3 to{at.x - p.x, 0.f, at.z - p.z};
        const float lf = std::hypot(f.x, f.z), lt = std::hypot(to.x, to.z);
        if (lf < 1e-4f || lt < 1e-4f) return true;
        const float cosA = (f.x * to.x + f.z * to.z) / (lf * lt);
        const float ang = std::acos(std::fmax(-1.f, std::fmin(1.f, cosA))) * 57.2958f;
        if (ang < c->AngleRestrictionInt + 25.f) return true;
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

void Bot::FrameBegin(eng::World& w) {
    if (w.scenes().activeSceneName() != game::kLevelScene) return;
    auto* input = w.services().Get<eng::input::Input>();
    if (!input) return;
    if (start_ < 0.0) {
        start_ = w.time().time;
        Note("level " + std::to_string(game::Preferences::Instance().Level()) + " starts");
        if (eng::GameObject* s = At(w, "Levels/Level" + std::to_string(game::Preferences::Instance().Level()) + "/Spawn"))
            hide_ = s->transform().position();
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
    switch (phase_) {
        case Phase::Cutscene:
            if (Active(w, "Canvas/CutsceneUI/SkipButton")) {
                if (cutsceneSeen_ < 0.0) cutsceneSeen_ = w.time().time;
                if (!skipped_ && w.time().time - cutsceneSeen_ > 1.5 && Press(w, "Canvas/CutsceneUI/SkipButton")) {
                    skipped_ = true;
                    Note("cutscene skipped");
                }
            }
            if (Active(w, "Timer")) {
                Note("play begins");
                auto* om = game::ObjectManager::_instance;
                const bool needs = om && level >= 1 && level <= static_cast<int>(om->NamesOfObjectPicable.size()) &&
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
            const eng::Vec3 pos = At(w, "Player")->transform().position();
            if (InDanger(pos) || (fleeing_ && InDanger(pos + eng::Vec3(0.f, 0.f, 0.f)))) {
                if (!fleeing_) Note("a thief is near: falling back");
                fleeing_ = true;
                Steer(hide_, 0.4f);
                break;
            }
            fleeing_ = false;
            Steer(obj->transform().position(), 0.3f);
            break;
        }
        case Phase::ToPlace: {
            if (Press(w, "Canvas/GamePlay/ActionButton")) {
                Note("action button pressed: trap set");
                phase_ = Phase::Hide;
                break;
            }
            eng::GameObject* place = At(w, root + "/ActionPlace");
            if (!place) break;
            const eng::Vec3 pos = At(w, "Player")->transform().position();
            if (InDanger(pos)) {
                if (!fleeing_) Note("a thief is near: falling back");
                fleeing_ = true;
                Steer(hide_, 0.4f);
                break;
            }
            fleeing_ = false;
            Steer(place->transform().position(), 0.2f);
            break;
        }
        case Phase::Hide:
            if (Steer(hide_, 0.5f) && phase_ == Phase::Hide) {
                Note("hiding in the hall");
                phase_ = Phase::Done;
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
                  outcome_ == Outcome::Won ? "won" : outcome_ == Outcome::Lost ? "lost" : "unfinished");
    return out + line;
}

int RunBotLevels(eng::World& world, const std::vector<int>& levels, double limitSeconds) {
    Bot bot(world);
    world.AddSystem(bot, -5);
    int failed = 0;
    for (int level : levels) {
        bot.Reset();
        game::Preferences::Instance().SetLevel(level);
        world.scenes().LoadScene(game::kLevelScene);
        const double end = world.time().unscaledTime + limitSeconds;
        while (bot.outcome() == Bot::Outcome::Playing && world.time().unscaledTime < end) world.Frame(1.f / 60.f);
        std::printf("%s", bot.Report(level).c_str());
        if (bot.outcome() != Bot::Outcome::Won) ++failed;
    }
    world.RemoveSystem(bot);
    return failed == 0 ? 0 : 1;
}

}  // namespace app
