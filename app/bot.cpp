#include "app/bot.h"

#include "app/frame_log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include "app/bot_planner.h"
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/box_collider.h"
#include "engine/render/model_animation.h"
#include "engine/ui/button.h"
#include "game/game.h"
#include "game/interaction/interactive_object.h"
#include "game/interaction/object_manager.h"
#include "game/interaction/player_controller.h"
#include "game/interaction/prank_manager.h"
#include "game/level/game_manager.h"
#include "game/save/preferences.h"
#include "game/thieves/final_distance_checker.h"
#include "game/thieves/game_over_scen_script.h"
#include "game/thieves/theif_controller.h"

namespace app {

namespace {

eng::GameObject* At(eng::World& w, const std::string& path) {
    return w.FindPath(path);
}

bool Active(eng::World& w, const std::string& path) {
    eng::GameObject* o = At(w, path);
    return o && o->activeInHierarchy();
}

// Presses the on-screen button at `path` when it is shown and interactable: through the input
// layer, as every input of the bot goes (the click lands in the next frame, and a recording of
// the run holds it). False when there is nothing to press.
bool Press(eng::World& w, const std::string& path) {
    eng::GameObject* o = At(w, path);
    if (!o || !o->activeInHierarchy()) return false;
    auto* b = o->GetComponent<eng::ui::Button>();
    auto* input = w.services().Get<eng::input::Input>();
    if (!b || !b->IsInteractable() || !input) return false;
    input->PressOnScreen(path);
    return true;
}

float WrapDegrees(float a) {
    while (a > 180.f) a -= 360.f;
    while (a < -180.f) a += 360.f;
    return a;
}

// The object's path of names from its root ("Canvas/GamePlay/ActionButton").
std::string PathOf(const eng::GameObject& o) {
    std::string path = o.name();
    for (const eng::GameObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

// A shown button of that name anywhere in the scene, or nullptr.
eng::ui::Button* FindButton(eng::World& w, const std::string& name) {
    for (const auto& o : w.objects())
        if (!o->destroyed() && o->name() == name && o->activeInHierarchy())
            if (auto* b = o->GetComponent<eng::ui::Button>(); b && b->IsInteractable()) return b;
    return nullptr;
}

constexpr const char* kSkipButton = "Canvas/CutsceneUI/SkipButton";
constexpr const char* kActionButton = "Canvas/GamePlay/ActionButton";
constexpr const char* kDoorButton = "Canvas/GamePlay/DoorButton";
// How long no thief's way may have run over the set trap before the bot lures one, seconds.
constexpr double kLureAfter = 15.0;
// The action's clip holds the player where it stands: the bot presses the action only when no
// thief would see that spot within the clip and kActionSlack seconds after, or kBoldAfter seconds
// after it first reached the place (a person waits a moment for a thief to pass, not for ever).
constexpr double kActionSlack = 1.0;
constexpr double kBoldAfter = 5.0;

}  // namespace

// The bot's hands and eyes in a level: a component on an object of its own in the level scene,
// whose timed sequences are the plan. Not a scene component (no scene file names it).
class BotPlayer : public eng::Component {
public:
    Bot* bot = nullptr;

    void Begin();

private:
    struct Door {
        game::InteractiveObject* door = nullptr;
        eng::Vec3 gap{0.f};  // the middle of the closed panel
    };

    eng::Sequence Play();
    eng::Sequence Briefing();
    // Walks to goal() until done() holds (or, without done, for ever).
    eng::Sequence Walk(std::function<eng::Vec3()> goal, std::function<bool()> done, float reach);
    eng::Sequence OpenDoor(size_t door);
    eng::Sequence Lure(eng::GameObject* thief);

    // One frame of walking towards `goal`, out of every thief's sight.
    void Drive(const eng::Vec3& goal, float reach, float rangeMargin = 1.0f);
    // One frame along `corners`; false when there is nothing left to walk.
    bool Steer(const std::vector<eng::Vec3>& corners);
    void Stop();
    // Walks in `dir` (flat) this frame, the view left as it is.
    void Push(const eng::Vec3& dir);
    // Turns the view by at most `maxStep` degrees this frame towards `point`.
    void Look(const eng::Vec3& point, float maxStep = 9.f, bool pitch = false);
    std::vector<ThiefSnapshot> Snapshot();
    std::vector<eng::Vec3> PathTo(const eng::Vec3& from, const eng::Vec3& to) const;
    eng::Vec3 Me() const;
    // The trap as the prank sets it, when a thief has to walk into it (not a blast ending).
    eng::GameObject* Trap() const;
    // A thief to lure now, or nullptr; `at` gets where to show oneself, `away` where to run
    // after, `wait` where to wait unseen before stepping in.
    eng::GameObject* LureChance(eng::Vec3& at, eng::Vec3& away, eng::Vec3* wait = nullptr);
    bool TrapSprung() const;
    // Whether a thief's way (to its waypoint) runs over the trap: it will walk into it unled.
    bool ThiefOnTheWayOverTrap();
    float Speed() const;
    // Whether the player plays a standing action clip (the prank): it stands until it is over.
    bool Acting() const;
    // Seconds the level's action holds the player (its clip's length).
    double ActionSeconds() const;
    // Whether the player may stand where it is for `seconds`: no thief sees it meanwhile, and no
    // walking thief comes within its range (a thief's way bends round furniture and the others,
    // turning its view where the prediction does not look).
    bool SafeToStand(double seconds);

    int level_ = 0;
    std::string root_;
    eng::Vec3 hide_{0.f};
    std::vector<eng::Vec3> spots_;
    std::vector<Door> doors_;
    // Per thief (by index of FindAllWithTag): since when it has stood still, where it was last.
    std::vector<double> stillSince_;
    std::vector<eng::Vec3> lastPos_;
    // Walking state (one frame to the next).
    Choice choice_;
    double nextDecision_ = 0.0;
    double waitingSince_ = -1.0;
    double walkSince_ = 0.0;  // when the current walk began
    eng::Vec3 decidedFor_{1e9f};
    float lookSign_ = 0.f;
    float lastYaw_ = 0.f;
    float lastLook_ = 0.f;
    double nextTrace_ = 0.0;
    double trapSetAt_ = -1.0;
    // Headway while walking: where and when it last moved on; a step aside when stuck.
    eng::Vec3 headwayFrom_{1e9f};
    double headwayAt_ = 0.0;
    double unstickUntil_ = -1.0;
    eng::Vec3 unstickDir_{0.f};
    int unsticks_ = 0;
    double doorTried_[32] = {};
};

void BotPlayer::Begin() {
    level_ = game::Preferences::Instance().Level();
    root_ = "Levels/Level" + std::to_string(level_);
    eng::World& w = world();
    eng::GameObject* s = At(w, root_ + "/HideSpot");
    if (!s) s = At(w, root_ + "/Spawn");
    if (s) hide_ = s->transform().position();
    // Where to step aside to: the rooms of both floors, the level's spots, the garden.
    if (eng::GameObject* house = At(w, "House"))
        for (eng::GameObject* room : house->children())
            if (room->name() != "Garden") spots_.push_back(room->transform().position());
    if (eng::GameObject* lv = At(w, root_)) {
        for (const char* name : {"Spawn", "HideSpot"})
            if (eng::GameObject* o = lv->FindChild(name)) spots_.push_back(o->transform().position());
        if (eng::GameObject* more = lv->FindChild("BotSpots"))
            for (eng::GameObject* c : more->children()) spots_.push_back(c->transform().position());
        for (const char* set : {"Waypoints", "Waypoints2"})
            if (eng::GameObject* wps = lv->FindChild(set))
                for (eng::GameObject* c : wps->children()) spots_.push_back(c->transform().position());
    }
    for (const eng::Vec3& g :
         {eng::Vec3(2.6f, 0.f, -3.f), eng::Vec3(-2.f, 0.f, 3.f), eng::Vec3(9.f, 0.f, -3.f),
          eng::Vec3(14.f, 0.f, -3.f), eng::Vec3(19.f, 0.f, 3.f)})
        spots_.push_back(g);
    // The doors of the house, found while they are closed.
    for (const auto& o : w.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        auto* d = o->GetComponent<game::InteractiveObject>();
        if (!d || doors_.size() >= 32) continue;
        // The middle of the closed panel: the centre of the door's own collider (its model may be
        // drawn by any child).
        eng::Vec3 gap = o->transform().position();
        if (auto* box = o->GetComponent<eng::BoxCollider>()) gap = o->transform().TransformPoint(box->center);
        doors_.push_back({d, gap});
    }
    StartSequence("Play", Play());
    StartSequence("Briefing", Briefing());
}

eng::Vec3 BotPlayer::Me() const {
    eng::GameObject* p = At(world(), "Player");
    return p ? p->transform().position() : eng::Vec3(0.f);
}

float BotPlayer::Speed() const {
    eng::GameObject* p = At(world(), "Player");
    auto* pc = p ? p->GetComponent<game::PlayerController>() : nullptr;
    return pc ? pc->moveSpeed : 2.5f;
}

bool BotPlayer::Acting() const {
    eng::GameObject* p = At(world(), "Player");
    auto* pc = p ? p->GetComponent<game::PlayerController>() : nullptr;
    return pc && pc->standing();
}

double BotPlayer::ActionSeconds() const {
    eng::GameObject* p = At(world(), "Player");
    auto* pc = p ? p->GetComponent<game::PlayerController>() : nullptr;
    auto* pm = world().FindObjectOfType<game::PrankManager>();
    if (!pc || !pm || level_ < 1 || level_ > static_cast<int>(pm->ObjectsClassScript.size())) return 0.0;
    const std::string& action =
        pm->ObjectsClassScript[static_cast<size_t>(level_ - 1)].PlayerAnmWhenActionPerform;
    if (action.empty()) return 0.0;
    auto* anim = p->GetComponentInChildren<eng::ModelAnimation>(true);
    const float s = anim ? anim->RuleSeconds(action) : 0.f;
    return s > 0.f ? s : pc->actionSeconds;
}

bool BotPlayer::SafeToStand(double seconds) {
    const eng::Vec3 me = Me();
    const std::vector<ThiefSnapshot> thieves = Snapshot();
    if (FirstSeen(thieves, Trajectory{{me}, Speed()}, seconds, Margins{})) return false;
    for (const ThiefSnapshot& t : thieves) {
        if (t.fallen || t.path.empty()) continue;
        for (double at = 0.0; at <= seconds; at += 0.1) {
            const eng::Vec3 p = Predict(t, at, me).position;
            if (std::fabs(p.y - me.y) < 1.5f && Flat(p, me) < t.range + 0.5f) return false;
        }
    }
    return true;
}

std::vector<eng::Vec3> BotPlayer::PathTo(const eng::Vec3& from, const eng::Vec3& to) const {
    auto* nav = world().services().Get<eng::NavSystem>();
    eng::NavPath path;
    if (nav && nav->hasMesh() && nav->navMesh().CalculatePath(from, to, path, 3.f) &&
        path.status == eng::NavPathStatus::Complete && path.corners.size() >= 2)
        return path.corners;
    if (bot && bot->trace())
        std::fprintf(
            stderr, "path (%.2f %.2f %.2f)->(%.2f %.2f %.2f): status %d, %zu corners, end (%.2f %.2f %.2f)\n",
            from.x, from.y, from.z, to.x, to.y, to.z, int(path.status), path.corners.size(),
            path.corners.empty() ? 0.f : path.corners.back().x,
            path.corners.empty() ? 0.f : path.corners.back().y,
            path.corners.empty() ? 0.f : path.corners.back().z);
    return {};
}

std::vector<ThiefSnapshot> BotPlayer::Snapshot() {
    std::vector<ThiefSnapshot> out;
    const std::vector<eng::GameObject*> all = world().FindAllWithTag("Theif");
    const double now = world().time().time;
    stillSince_.resize(all.size(), now);
    lastPos_.resize(all.size(), eng::Vec3(1e9f));
    for (size_t i = 0; i < all.size(); ++i) {
        eng::GameObject* t = all[i];
        if (!t->activeInHierarchy()) continue;
        auto* c = t->GetComponent<game::TheifController>();
        if (!c || !c->enabled()) continue;
        ThiefSnapshot s;
        s.position = t->transform().position();
        s.forward = t->transform().forward();
        s.range = c->DistanceRestrictionInt;
        s.halfAngle = c->AngleRestrictionInt;
        s.chasing = c->IsPlayer;
        s.fallen = c->NotFallen;
        auto* agent = t->GetComponent<eng::NavMeshAgent>();
        s.speed = agent ? agent->speed : 1.f;
        s.turnRate = agent ? agent->angularSpeed : 0.f;
        // Snapshots are taken a few times a second (or twice in a frame): how long it has stood
        // is the time since it was last seen moving, not a count of calls.
        if (Flat(s.position, lastPos_[i]) > 0.02f) {
            stillSince_[i] = now;
            lastPos_[i] = s.position;
        }
        s.standing = now - stillSince_[i];
        if (agent && agent->hasDestination() && agent->remainingDistance() > 0.2f && s.speed > 0.f)
            s.path = PathTo(s.position, agent->destination());
        out.push_back(std::move(s));
    }
    return out;
}

void BotPlayer::Stop() {
    if (auto* input = world().services().Get<eng::input::Input>()) input->SetMove({0.f, 0.f});
}

void BotPlayer::Push(const eng::Vec3& dir) {
    auto* input = world().services().Get<eng::input::Input>();
    eng::GameObject* player = At(world(), "Player");
    if (!input || !player) return;
    auto* pc = player->GetComponent<game::PlayerController>();
    const float yaw = glm::radians(pc ? pc->yaw() : 0.f);
    const eng::Vec3 fwd{std::sin(yaw), 0.f, std::cos(yaw)};
    const eng::Vec3 right{std::cos(yaw), 0.f, -std::sin(yaw)};
    input->SetMove(eng::Vec2(glm::dot(dir, right), glm::dot(dir, fwd)));
}

void BotPlayer::Look(const eng::Vec3& point, float maxStep, bool pitch) {
    auto* input = world().services().Get<eng::input::Input>();
    eng::GameObject* player = At(world(), "Player");
    if (!input || !player) return;
    auto* pc = player->GetComponent<game::PlayerController>();
    if (!pc) return;
    const eng::Vec3 pos = player->transform().position();
    const float want = std::atan2(point.x - pos.x, point.z - pos.z) * 57.2958f;
    // The view's yaw and pitch with the look input the next physics step has yet to read.
    const eng::Vec2 pending = input->stepLook() * pc->lookScale();
    const float yaw = pc->yaw() + pending.x;
    const float viewPitch = pc->pitch() + pending.y;
    // The sign of the look input is learnt from the first turn it makes.
    if (lookSign_ == 0.f && std::fabs(lastLook_) > 0.5f) {
        const float turned = WrapDegrees(yaw - lastYaw_);
        if (std::fabs(turned) > 0.1f) lookSign_ = (turned > 0.f) == (lastLook_ > 0.f) ? 1.f : -1.f;
    }
    const float err = WrapDegrees(want - yaw);
    float look = std::clamp(err, -maxStep, maxStep);
    lastYaw_ = yaw;
    lastLook_ = look;
    if (lookSign_ != 0.f) look *= lookSign_;
    // The look input turns the view (the play camera's, when there is one).
    const float sens = pc->lookScale() > 0.f ? pc->lookScale() : 1.f;
    float up = 0.f;
    // The look-at ray follows the centre of the view: pitch from where the view is seen.
    const eng::GameObject* from = pc->view ? &pc->view->gameObject() : pc->viewpoint;
    if (pitch && from) {
        const eng::Vec3 eye = from->transform().position();
        const float flat = std::max(0.05f, Flat(point, eye));
        const float wantPitch = std::atan2(point.y - eye.y, flat) * 57.2958f;
        up = std::clamp(wantPitch - viewPitch, -maxStep, maxStep);
    } else if (std::fabs(viewPitch) > 1.f && !pc->view) {
        up = std::clamp(-viewPitch, -maxStep, maxStep);
    }
    input->AddLook({look / sens, up / sens});
}

bool BotPlayer::Steer(const std::vector<eng::Vec3>& corners) {
    auto* input = world().services().Get<eng::input::Input>();
    eng::GameObject* player = At(world(), "Player");
    if (!input || !player || corners.size() < 2) return false;
    auto* pc = player->GetComponent<game::PlayerController>();
    const eng::Vec3 pos = player->transform().position();
    // Head for the end of the stretch of the way the player is nearest to. Height counts double:
    // the upper floor lies over the ground floor, so a stretch overhead is not near (nor is a
    // corner: heading for the nearest corner swings to and fro between the two ends of a flight).
    auto gap = [](const eng::Vec3& a, const eng::Vec3& b) {
        const eng::Vec3 d = a - b;
        return std::sqrt(d.x * d.x + d.z * d.z + 4.f * d.y * d.y);
    };
    size_t i = 1;
    float bestD = 1e9f;
    for (size_t k = 1; k < corners.size(); ++k) {
        const eng::Vec3 a = corners[k - 1], b = corners[k];
        const eng::Vec3 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float u = len2 > 1e-8f ? std::clamp(glm::dot(pos - a, ab) / len2, 0.f, 1.f) : 1.f;
        const float d = gap(pos, a + ab * u);
        if (d < bestD - 1e-4f) {
            bestD = d;
            i = k;
        }
    }
    // A corner is reached when the player stands by it on its floor (the mesh's height on the
    // stairs is only near the steps' own).
    if (Flat(pos, corners[i]) < 0.3f && std::fabs(pos.y - corners[i].y) < 1.5f && i + 1 < corners.size()) ++i;
    if (i + 1 == corners.size() && Flat(pos, corners[i]) < 0.15f && std::fabs(pos.y - corners[i].y) < 1.5f)
        return false;
    const eng::Vec3 next = corners[i];
    Look(next);
    // Move input is relative to the view's yaw: walk towards the corner whatever the view faces.
    const float yaw = glm::radians(pc ? pc->yaw() : 0.f);
    const eng::Vec3 fwd{std::sin(yaw), 0.f, std::cos(yaw)};
    const eng::Vec3 right{std::cos(yaw), 0.f, -std::sin(yaw)};
    eng::Vec3 d{next.x - pos.x, 0.f, next.z - pos.z};
    const float len = glm::length(d);
    if (len < 1e-4f) return false;
    d /= len;
    // Slow down on the last few centimetres so the goal is not overshot.
    const float pace = i + 1 == corners.size() ? std::clamp(len / 0.4f, 0.3f, 1.f) : 1.f;
    input->SetMove(eng::Vec2(glm::dot(d, right), glm::dot(d, fwd)) * pace);
    return true;
}

void BotPlayer::Drive(const eng::Vec3& goal, float reach, float rangeMargin) {
    eng::World& w = world();
    const double now = w.time().time;
    const eng::Vec3 me = Me();
    // The player stands while the prank's clip plays, as a person waits for it: no walking, and
    // no step aside for want of headway.
    if (Acting()) {
        Stop();
        headwayFrom_ = me;
        headwayAt_ = now;
        return;
    }
    // A closed door ahead on the way: open it first.
    if (choice_.kind != Choice::Kind::Stand && choice_.path.size() >= 2) {
        for (size_t d = 0; d < doors_.size(); ++d) {
            const Door& door = doors_[d];
            if (Flat(me, door.gap) > 1.5f || std::fabs(me.y - door.gap.y) > 1.8f) continue;
            if (now - doorTried_[d] < 4.0) continue;
            const eng::Vec3 e = door.door->transform().localEulerAngles();
            const eng::Vec3 c = door.door->closedPosition;
            const bool closed = door.door->movementType == game::MovementType::Rotate
                                    ? std::fabs(WrapDegrees(e.y - c.y)) < 20.f
                                    : glm::length(door.door->transform().localPosition() - c) < 0.15f;
            if (!closed) continue;
            // Is the gap on the way (within the next few metres)?
            bool ahead = false;
            for (size_t k = 1; k < choice_.path.size() && !ahead; ++k) {
                const eng::Vec3 a = choice_.path[k - 1], b = choice_.path[k];
                for (float u = 0.f; u <= 1.f; u += 0.1f)
                    if (Flat(a + (b - a) * u, door.gap) < 0.7f && Flat(a + (b - a) * u, me) < 3.f)
                        ahead = true;
            }
            if (!ahead) continue;
            doorTried_[d] = now;
            StartSequence("OpenDoor", OpenDoor(d));
            return;
        }
    }
    if (now >= nextDecision_ || Flat(goal, decidedFor_) > 0.3f) {
        PlanInput in;
        in.player = me;
        in.goal = goal;
        in.speed = Speed();
        in.thieves = Snapshot();
        in.spots = spots_;
        in.margins.range = rangeMargin;
        // A person who has waited long grows bolder: thinner margins, and a thief at the end of
        // its stop is taken to leave the way it came.
        const double waited = waitingSince_ < 0.0 ? 0.0 : now - waitingSince_;
        if (waited > 10.0 || now - walkSince_ > 45.0) {
            in.margins.range = std::min(rangeMargin, 0.4f);
            in.margins.angle = 6.f;
            in.margins.reach = 1.2f;
            in.margins.turns = false;
        }
        // Small steps aside, round about where it stands.
        for (int k = 0; k < 8; ++k) {
            const float a = static_cast<float>(k) * 0.785f;
            eng::Vec3 p;
            auto* nav = w.services().Get<eng::NavSystem>();
            if (nav && nav->hasMesh() &&
                nav->navMesh().SamplePosition(me + eng::Vec3(std::sin(a), 0.f, std::cos(a)) * 2.5f, 0.6f, p))
                in.spots.push_back(p);
        }
        in.standingFor = waitingSince_ < 0.0 ? 0.0 : now - waitingSince_;
        if (Flat(me, goal) < reach && std::fabs(me.y - goal.y) < 1.5f) in.goal = me;
        choice_ = Decide(in, [this](const eng::Vec3& a, const eng::Vec3& b) { return PathTo(a, b); });
        if (choice_.kind == Choice::Kind::Stand) {
            if (waitingSince_ < 0.0 && in.goal != me) waitingSince_ = now;
        } else if (choice_.kind == Choice::Kind::Spot) {
            if (waitingSince_ >= 0.0 && now - waitingSince_ < 10.0) waitingSince_ = -1.0;
        } else if (choice_.kind == Choice::Kind::Goal) {
            waitingSince_ = -1.0;
        }
        nextDecision_ = now + 0.2;
        decidedFor_ = goal;
        if (bot->trace() && now >= nextTrace_) {
            nextTrace_ = now + bot->traceEvery();
            std::fprintf(stderr,
                         "bot %.1f: at (%.2f, %.2f, %.2f) goal (%.2f, %.2f, %.2f): %s, exposure %.2f\n",
                         bot->levelTime(), me.x, me.y, me.z, goal.x, goal.y, goal.z,
                         choice_.Describe().c_str(), choice_.exposure);
            for (eng::GameObject* t : w.FindAllWithTag("Theif")) {
                if (!t->activeInHierarchy()) continue;
                const eng::Vec3 p = t->transform().position();
                auto* a = t->GetComponent<eng::NavMeshAgent>();
                auto* c = t->GetComponent<game::TheifController>();
                const eng::Vec3 d = a ? a->destination() : eng::Vec3(0.f);
                const eng::Vec3 f = t->transform().forward();
                std::fprintf(
                    stderr,
                    "    %s at (%.2f, %.2f, %.2f) facing %.0f%s%s to (%.2f, %.2f, %.2f) left %.2f%s%s\n",
                    t->name().c_str(), p.x, p.y, p.z, std::atan2(f.x, f.z) * 57.2958f,
                    c && c->IsPlayer ? " chasing" : "", c && c->NotFallen ? " fallen" : "", d.x, d.y, d.z,
                    a ? a->remainingDistance() : -1.f, a && a->pathPartial() ? " partial" : "",
                    a && a->pathPending() ? " pending" : "");
            }
        }
    }
    if (choice_.kind == Choice::Kind::Stand ||
        (Flat(me, goal) < reach && std::fabs(me.y - goal.y) < 1.5f && choice_.kind == Choice::Kind::Goal)) {
        Stop();
        headwayFrom_ = me;
        headwayAt_ = now;
        // Keep an eye on the nearest thief while standing, as a person would.
        return;
    }
    // Walking but not getting on (a step's edge, a corner of furniture): a short step back and
    // aside, then on again.
    if (Flat(me, headwayFrom_) > 0.15f || std::fabs(me.y - headwayFrom_.y) > 0.1f) {
        headwayFrom_ = me;
        headwayAt_ = now;
    } else if (now - headwayAt_ > 1.5) {
        eng::Vec3 ahead = choice_.path.size() >= 2 ? choice_.path[1] - me : eng::Vec3(0.f, 0.f, 1.f);
        ahead.y = 0.f;
        if (glm::length(ahead) < 1e-3f) ahead = {0.f, 0.f, 1.f};
        ahead = glm::normalize(ahead);
        const eng::Vec3 side = eng::Vec3(ahead.z, 0.f, -ahead.x) * ((unsticks_++ % 2) ? 1.f : -1.f);
        unstickDir_ = glm::normalize(side - ahead * 0.7f);
        unstickUntil_ = now + 0.5;
        headwayAt_ = now + 0.5;
        if (bot->trace())
            std::fprintf(stderr, "bot %.1f: stuck at (%.2f, %.2f, %.2f): a step aside\n", bot->levelTime(),
                         me.x, me.y, me.z);
    }
    if (now < unstickUntil_) {
        Push(unstickDir_);
        return;
    }
    if (!Steer(choice_.path)) Stop();
}

eng::Sequence BotPlayer::OpenDoor(size_t d) {
    const Door door = doors_[d];
    // Back off to arm's length first: from right at the panel the view (behind the player) aims
    // past it.
    eng::Vec3 away{Me().x - door.gap.x, 0.f, Me().z - door.gap.z};
    if (glm::length(away) > 1e-3f) {
        const eng::Vec3 stand = door.gap + glm::normalize(away) * 1.3f;
        const double backUntil = world().time().time + 1.5;
        while (world().time().time < backUntil && Flat(Me(), door.gap) < 1.2f) {
            Steer({Me(), eng::Vec3(stand.x, Me().y, stand.z)});
            co_await eng::NextFrame();
        }
    }
    Stop();
    const double until = world().time().time + 2.5;
    while (world().time().time < until) {
        Look(door.gap, 12.f, true);
        if (Press(world(), kDoorButton)) {
            bot->Note("opened a door");
            Stop();
            co_await eng::Seconds(0.9);
            co_return;
        }
        co_await eng::NextFrame();
    }
}

eng::Sequence BotPlayer::Briefing() {
    for (;;) {
        co_await eng::WaitUntil(
            [this] { return Active(world(), "Canvas/Mission") || Active(world(), "Canvas/ControlsCard"); });
        co_await eng::RealSeconds(1.0);
        // The first play's controls card lies over the briefing.
        if (Press(world(), "Canvas/ControlsCard/Box/CloseButton")) bot->Note("controls card read");
        if (Press(world(), "Canvas/Mission/Box/CloseButton")) bot->Note("mission briefing read");
    }
}

eng::Sequence BotPlayer::Walk(std::function<eng::Vec3()> goal, std::function<bool()> done, float reach) {
    choice_ = {};
    nextDecision_ = 0.0;
    waitingSince_ = -1.0;
    walkSince_ = world().time().time;
    for (;;) {
        if (done && done()) break;
        if (!IsSequenceRunning("OpenDoor")) Drive(goal(), reach);
        co_await eng::NextFrame();
    }
    Stop();
}

eng::GameObject* BotPlayer::Trap() const {
    auto* pm = world().FindObjectOfType<game::PrankManager>();
    if (!pm || level_ < 1 || level_ > static_cast<int>(pm->ObjectsClassScript.size())) return nullptr;
    eng::GameObject* trap =
        pm->ObjectsClassScript[static_cast<size_t>(level_ - 1)].ActiveORActionPerformObject;
    if (!trap) return nullptr;
    // Blast endings play by themselves, or once the player is far enough.
    if (trap->GetComponent<game::GameOverScenScript>() ||
        trap->GetComponentInChildren<game::FinalDistanceCheckerToOnLevelCompleteAnimation>(true))
        return nullptr;
    return trap;
}

bool BotPlayer::ThiefOnTheWayOverTrap() {
    eng::GameObject* trap = Trap();
    if (!trap || !trap->activeInHierarchy()) return false;
    const eng::Vec3 T = trap->transform().position();
    for (const ThiefSnapshot& s : Snapshot()) {
        if (s.fallen || s.chasing) continue;
        for (size_t k = 1; k < s.path.size(); ++k) {
            const eng::Vec3 a = s.path[k - 1], b = s.path[k];
            if (std::fabs(a.y - T.y) > 1.0f && std::fabs(b.y - T.y) > 1.0f) continue;
            for (float u = 0.f; u <= 1.f; u += 0.05f)
                if (Flat(a + (b - a) * u, T) < 0.6f) return true;
        }
    }
    return false;
}

bool BotPlayer::TrapSprung() const {
    return Active(world(), "Canvas/Banners/PrankComplete") ||
           Active(world(), "Canvas/Banners/LevelCompleteAnm");
}

eng::GameObject* BotPlayer::LureChance(eng::Vec3& at, eng::Vec3& away, eng::Vec3* wait) {
    eng::GameObject* trap = Trap();
    if (!trap || !trap->activeInHierarchy()) return nullptr;
    const eng::Vec3 T = trap->transform().position();
    auto* nav = world().services().Get<eng::NavSystem>();
    if (!nav || !nav->hasMesh()) return nullptr;
    // A trap on the floor (a puddle, a peel) is walked over; a solid one (a chair) is not.
    bool crossable = true;
    if (auto* box = trap->GetComponent<eng::BoxCollider>(); box && !box->isTrigger)
        crossable = box->size.y * trap->transform().lossyScale().y <= 0.3f;
    const std::vector<ThiefSnapshot> all = Snapshot();
    const std::vector<eng::GameObject*> thieves = world().FindAllWithTag("Theif");
    size_t k = 0;
    for (eng::GameObject* t : thieves) {
        if (!t->activeInHierarchy()) continue;
        auto* c = t->GetComponent<game::TheifController>();
        if (!c || !c->enabled()) continue;
        const ThiefSnapshot& s = all[k++];
        // A thief standing at a waypoint (not at the end of its stop), near the trap on its floor,
        // with the trap ahead of it (at most a quarter turn off where it faces).
        if (s.fallen || s.chasing || !s.path.empty() || s.standing > 7.5) continue;
        if (std::fabs(s.position.y - T.y) > 1.0f) continue;
        const float dT = Flat(s.position, T);
        // A trap the player cannot step over is never crossed: the player keeps beyond it.
        if (dT < 0.8f || dT > (crossable ? s.range + 4.f : s.range - 0.9f)) continue;
        eng::Vec3 dir{T.x - s.position.x, 0.f, T.z - s.position.z};
        dir /= dT;
        const eng::Vec3 f = glm::normalize(eng::Vec3(s.forward.x, 0.f, s.forward.z));
        const float off = eng::Angle(dir, f);
        if (off > 95.f) continue;
        // Its way to a place beyond the trap must run straight over it.
        eng::Vec3 b, q;
        if (!nav->navMesh().SamplePosition(T + dir * 1.5f, 0.4f, b)) continue;
        if (!nav->navMesh().SamplePosition(T + dir * 5.f, 0.6f, q)) continue;
        if (PathTo(s.position, b).size() != 2) continue;
        // Where to be seen: on that line at the edge of its range when it faces the trap (before
        // the trap, when the trap is far: the lead then crosses it), else at the edge of its view
        // on the trap's side (it turns to a player it chases, and the lead swings it round).
        eng::Vec3 show;
        if (off <= s.halfAngle - 4.f) {
            if (!nav->navMesh().SamplePosition(s.position + dir * (s.range - 0.6f), 0.4f, show)) continue;
        } else {
            const float turn = glm::radians(s.halfAngle - 8.f);
            const float side = f.x * dir.z - f.z * dir.x > 0.f ? -1.f : 1.f;
            const float yaw = std::atan2(f.x, f.z) + side * turn;
            const eng::Vec3 d{std::sin(yaw), 0.f, std::cos(yaw)};
            if (!nav->navMesh().SamplePosition(s.position + d * (s.range - 0.8f), 0.25f, show)) continue;
            if (PathTo(s.position, show).size() != 2) continue;
            if (!game::InViewCone(s.position, s.forward, show, s.range, s.halfAngle)) continue;
        }
        // Nobody else may see where it is seen.
        bool watched = false;
        for (size_t j = 0; j < all.size(); ++j)
            if (&all[j] != &s && !all[j].fallen &&
                game::InViewCone(all[j].position, all[j].forward, show, all[j].range + 1.f,
                                 all[j].halfAngle + 10.f))
                watched = true;
        if (watched) continue;
        // Where to wait unseen before stepping in: just out of its range behind the place to be
        // seen, in the house; the bot must be there well before the thief's 10-s stop is over
        // (its stop began a little before it stood still).
        eng::Vec3 from;
        const eng::Vec3 back = glm::normalize(eng::Vec3(show.x - s.position.x, 0.f, show.z - s.position.z));
        if (!nav->navMesh().SamplePosition(s.position + back * (s.range + 1.2f), 0.5f, from)) continue;
        if (PathTo(from, show).size() != 2) continue;
        const std::vector<eng::Vec3> there = PathTo(Me(), from);
        if (there.empty() || s.standing + Trajectory{there, Speed()}.Length() / Speed() + 3.5 > 10.0)
            continue;
        if (wait) *wait = from;
        at = show;
        away = q;
        return t;
    }
    return nullptr;
}

eng::Sequence BotPlayer::Lure(eng::GameObject* thief) {
    auto* c = thief->GetComponent<game::TheifController>();
    eng::GameObject* trap = Trap();
    if (!c || !trap) co_return;
    eng::Vec3 at, away, outside;
    if (LureChance(at, away, &outside) != thief) co_return;
    bot->Note("no thief on its way over the trap: luring one");
    const eng::Vec3 T = trap->transform().position();
    const eng::Vec3 q0 = thief->transform().position();
    const float range = c->DistanceRestrictionInt;
    eng::Vec3 dir{at.x - q0.x, 0.f, at.z - q0.z};
    dir = glm::normalize(dir);
    eng::Vec3 toTrap{T.x - q0.x, 0.f, T.z - q0.z};
    toTrap = glm::normalize(toTrap);
    // 1. Just out of the thief's range, behind where it is to see the player (seen by nobody on
    // the way).
    const double t1 = world().time().time + 12.0;
    while (Flat(Me(), outside) > 0.35f) {
        if (world().time().time > t1 || c->IsPlayer) break;
        if (Flat(thief->transform().position(), q0) > 0.6f) {
            bot->Note("the thief walked off: lure called off");
            co_return;
        }
        if (!IsSequenceRunning("OpenDoor")) Drive(outside, 0.3f, 0.3f);
        co_await eng::NextFrame();
    }
    // 2. Step into its view at the edge of its range, until it comes.
    const double t2 = world().time().time + 3.0;
    while (!c->IsPlayer && world().time().time < t2) {
        Steer({Me(), at});
        co_await eng::NextFrame();
    }
    if (!c->IsPlayer) {
        Stop();
        bot->Note("the thief did not see: lure called off");
        co_return;
    }
    bot->Note("seen: leading the thief over the trap");
    bot->SetLured();
    // 3. Keep on its line through the trap, beyond the trap and short of its range, so that the
    // chase (which heads for the player) runs over the trap; until it is past the trap.
    const double t3 = world().time().time + 10.0;
    while (world().time().time < t3 && !TrapSprung()) {
        const eng::Vec3 q = thief->transform().position();
        if (glm::dot(q - T, toTrap) > 0.4f) break;
        eng::Vec3 line{T.x - q.x, 0.f, T.z - q.z};
        line = glm::length(line) > 0.3f ? glm::normalize(line) : toTrap;
        const eng::Vec3 want = q + line * (range - 1.1f);
        if (Flat(Me(), q) < 1.8f || Flat(Me(), want) < 0.2f)
            Steer({Me(), Flat(Me(), q) < 1.8f ? away : want});
        else
            Steer({Me(), eng::Vec3(want.x, Me().y, want.z)});
        co_await eng::NextFrame();
    }
    bot->Note("breaking away");
    // 4. Away. A trap's reaction does not end a chase at once (a thief that slipped or shouts
    // still catches for the seconds until the win begins): first run straight away from the
    // thief while it chases (on the far side of the trap, away from where it comes from), then
    // back to hiding out of sight.
    const double t4 = world().time().time + 6.0;
    while (world().time().time < t4 && c->IsPlayer) {
        const eng::Vec3 me = Me(), q = thief->transform().position();
        eng::Vec3 off{me.x - q.x, 0.f, me.z - q.z};
        off = glm::length(off) > 0.05f ? glm::normalize(off) : toTrap;
        eng::Vec3 to;
        auto* nav = world().services().Get<eng::NavSystem>();
        bool found = false;
        // Straight away when the floor goes on there, else the nearest way round to either side.
        for (float turn : {0.f, 35.f, -35.f, 70.f, -70.f, 100.f, -100.f}) {
            const float a = glm::radians(turn);
            const eng::Vec3 d{off.x * std::cos(a) + off.z * std::sin(a), 0.f,
                              -off.x * std::sin(a) + off.z * std::cos(a)};
            if (nav && nav->hasMesh() && nav->navMesh().SamplePosition(me + d * 2.f, 0.3f, to) &&
                PathTo(me, to).size() == 2) {
                found = true;
                break;
            }
        }
        if (found)
            Steer({me, to});
        else if (!IsSequenceRunning("OpenDoor"))
            Drive(hide_, 0.5f, 1.5f);
        co_await eng::NextFrame();
    }
    while (world().time().time < t4) {
        if (!IsSequenceRunning("OpenDoor")) Drive(hide_, 0.5f, 1.5f);
        co_await eng::NextFrame();
    }
}

eng::Sequence BotPlayer::Play() {
    eng::World& w = world();
    // The cutscene: watch it a moment, then skip.
    co_await eng::WaitUntil([&w] { return Active(w, kSkipButton); });
    co_await eng::Seconds(1.5);
    if (Press(w, kSkipButton)) bot->Note("cutscene skipped");
    const std::string thief1 = "Thieves/Level" + std::to_string(level_) + "/Thief1";
    co_await eng::WaitUntil([&w, &thief1] { return Active(w, "Timer") || Active(w, thief1); });
    bot->Note("play begins");
    // The desired object.
    auto* om = game::ObjectManager::_instance;
    const std::string name = om && level_ >= 1 && level_ <= static_cast<int>(om->NamesOfObjectPicable.size())
                                 ? om->NamesOfObjectPicable[static_cast<size_t>(level_ - 1)]
                                 : "";
    if (!name.empty()) {
        if (eng::GameObject* obj = At(w, root_ + "/" + name)) {
            const eng::Vec3 at = obj->transform().position();
            StartSequence("Walk",
                          Walk([at] { return at; }, [obj] { return !obj->activeInHierarchy(); }, 0.2f));
            co_await eng::WaitUntil([this] { return !IsSequenceRunning("Walk"); });
            bot->Note("picked the " + name);
        }
    }
    // The action place.
    if (eng::GameObject* place = At(w, root_ + "/ActionPlace")) {
        const eng::Vec3 at = place->transform().position();
        // The action holds the player there for its clip: near the place (the planner keeping it
        // out of sight meanwhile) wait for a moment when no thief would see it before it can walk
        // off.
        const double hold = ActionSeconds() + kActionSlack;
        double atPlaceSince = -1.0, nextCheck = 0.0;
        bool safe = false;
        auto ready = [this, &w, hold, &atPlaceSince, &nextCheck, &safe] {
            if (!Active(w, kActionButton)) {
                nextCheck = 0.0;
                safe = false;
                return false;
            }
            const double now = w.time().time;
            if (atPlaceSince < 0.0) atPlaceSince = now;
            if (now >= nextCheck) {
                nextCheck = now + 0.2;
                safe = SafeToStand(hold);
            }
            return safe || now - atPlaceSince > kBoldAfter;
        };
        for (;;) {
            StartSequence("Walk", Walk([at] { return at; }, ready, 0.15f));
            co_await eng::WaitUntil([this] { return !IsSequenceRunning("Walk"); });
            if (Press(w, kActionButton)) break;
            co_await eng::NextFrame();
        }
        bot->Note("action button pressed: trap set");
        trapSetAt_ = w.time().time;
    }
    // Hide; lure a thief once no thief's way has run over the trap for kLureAfter seconds (a
    // patrol that will cross it is better than any lure), when a thief stands facing it with the
    // trap between them and a place to be seen from.
    double crossedAt = w.time().time;  // when a thief's way last ran over the trap
    for (;;) {
        StartSequence("Walk", Walk([this] { return hide_; }, {}, 0.5f));
        double nextLook = 0.0;
        co_await eng::WaitUntil([this, &w, &nextLook, &crossedAt] {
            if (w.time().time < nextLook || TrapSprung()) return false;
            nextLook = w.time().time + 0.5;
            if (ThiefOnTheWayOverTrap()) crossedAt = w.time().time;
            if (w.time().time - crossedAt < kLureAfter) return false;
            eng::Vec3 at, away;
            return LureChance(at, away) != nullptr;
        });
        StopSequence("Walk");
        eng::Vec3 at, away;
        if (eng::GameObject* t = LureChance(at, away)) {
            StartSequence("Lure", Lure(t));
            co_await eng::WaitUntil([this] { return !IsSequenceRunning("Lure"); });
        }
    }
}

// ---- the Bot system ---------------------------------------------------------------------------

void Bot::Reset() {
    outcome_ = Outcome::Playing;
    timeline_.clear();
    start_ = -1.0;
    winSeconds_ = diamonds_ = -1;
    lured_ = false;
    if (planObject_ && !planObject_->destroyed()) world_.Destroy(*planObject_);
    planObject_ = nullptr;
    player_ = nullptr;
}

double Bot::levelTime() const {
    return world_.time().time - start_;
}

void Bot::Note(const std::string& what) {
    timeline_.emplace_back(world_.time().time - start_, what);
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
    if (eng::ui::Button* b = FindButton(w, name); b && Press(w, PathOf(b->gameObject()))) {
        std::printf("bot: %s: pressed %s\n", scene.c_str(), name.c_str());
        menuSince_ = w.time().unscaledTime + 1e9;  // once per visit
    }
}

void Bot::Finish(Outcome o, const std::string& what) {
    if (auto* input = world_.services().Get<eng::input::Input>()) input->SetMove({0.f, 0.f});
    Note(what);
    outcome_ = o;
    if (planObject_ && !planObject_->destroyed()) world_.Destroy(*planObject_);
    planObject_ = nullptr;
    player_ = nullptr;
}

void Bot::FrameBegin(eng::World& w) {
    if (w.scenes().activeSceneName() != game::kLevelScene) {
        leaving_ = false;
        if (menuLevel_ > 0) Menus(w);
        start_ = -1.0;
        planObject_ = nullptr;  // gone with its scene
        player_ = nullptr;
        return;
    }
    menuScene_ = game::kLevelScene;
    if (leaving_) return;
    if (!w.services().Get<eng::input::Input>()) return;
    if (outcome_ == Outcome::Won && menuLevel_ > 0 && menuLevel_ < lastMenuLevel_) {
        // On to the next level: a moment on the complete panel, then back to the main menu.
        if (wonAt_ < 0.0) wonAt_ = w.time().unscaledTime;
        if (w.time().unscaledTime - wonAt_ < 2.0) return;
        if (Press(w, "Canvas/LevelComplete/MainMenuButton")) {
            std::printf("%s", Report(menuLevel_).c_str());
            std::printf("bot: Level: pressed MainMenuButton\n");
            Reset();
            ++menuLevel_;
            wonAt_ = -1.0;
            leaving_ = true;
        }
        return;
    }
    if (start_ < 0.0) {
        start_ = w.time().time;
        Note("level " + std::to_string(game::Preferences::Instance().Level()) + " starts");
        planObject_ = &w.CreateObject("Bot");
        player_ = &planObject_->AddComponent<BotPlayer>();
        player_->bot = this;
        player_->Begin();
    }
    if (outcome_ != Outcome::Playing) return;
    if (trace_) {
        std::string now;
        for (eng::GameObject* t : w.FindAllWithTag("Theif"))
            if (t->activeInHierarchy()) now += t->name() + " ";
        for (const char* b :
             {"Canvas/Banners/PrankComplete", "Canvas/Banners/LevelCompleteAnm", "Canvas/LevelComplete"})
            if (Active(w, b)) now += b + std::string(" ");
        if (now != traceState_) std::fprintf(stderr, "bot %.2f: now %s\n", levelTime(), now.c_str());
        traceState_ = now;
    }
    if (Active(w, "Canvas/LevelComplete")) {
        if (auto* gm = game::GameManager::_instance) {
            winSeconds_ = gm->time;
            diamonds_ = game::GameManager::LevelReward(gm->time);
        }
        Finish(Outcome::Won, "level complete panel: won");
        return;
    }
    if (Active(w, "Canvas/GameOver") || Active(w, "Canvas/RevivePanel") || !Active(w, "Player"))
        Finish(Outcome::Lost, "caught by a thief: lost");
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
    out += line;
    if (outcome_ == Outcome::Won) {
        std::snprintf(line, sizeof line, "bot: level %d time %d s, %d diamonds%s\n", level, winSeconds_,
                      diamonds_, lured_ ? ", after a lure" : "");
        out += line;
    }
    return out;
}

int RunBotLevels(eng::World& world, const std::vector<int>& levels, double limitSeconds, bool viaMenus,
                 std::vector<BotRun>* results, bool print, FrameLog* frameLog) {
    Bot bot(world);
    world.AddSystem(bot, eng::SystemOrder::Driver);
    int failed = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        const int level = levels[i];
        bot.Reset();
        if (viaMenus) {
            // From wherever the game is (the splash, or the last level's complete panel) through
            // the main menu and the level selection into the level.
            bot.SetMenuLevel(level);
            if (i > 0) {
                if (Press(world, "Canvas/LevelComplete/MainMenuButton"))
                    std::printf("bot: Level: pressed MainMenuButton\n");
            }
            const double until = world.time().unscaledTime + 60.0;
            while (!(world.scenes().activeSceneName() == game::kLevelScene &&
                     game::Preferences::Instance().Level() == level && Active(world, "LevelManager")) &&
                   world.time().unscaledTime < until) {
                LoggedFrame(world, 1.f / 60.f, frameLog);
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
        const double start = world.time().time;
        const double end = world.time().unscaledTime + limitSeconds;
        while (bot.outcome() == Bot::Outcome::Playing && world.time().unscaledTime < end)
            LoggedFrame(world, 1.f / 60.f, frameLog);
        if (print) std::printf("%s", bot.Report(level).c_str());
        if (results)
            results->push_back({level, bot.outcome(), bot.winSeconds(), bot.diamonds(), bot.lured(),
                                world.time().time - start});
        if (bot.outcome() != Bot::Outcome::Won) ++failed;
    }
    bot.Reset();
    world.RemoveSystem(bot);
    return failed == 0 ? 0 : 1;
}

}  // namespace app
