#include "app/bot_planner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/thieves/theif_controller.h"

namespace app {

namespace {

constexpr double kStep = 0.1;           // seconds between samples of a trajectory
constexpr double kWaypointStop = 10.0;  // a thief's stop at a waypoint
constexpr double kMayTurnAfter = 8.5;   // standing this long, it may leave any way soon

// The point `d` metres along `path`, and the direction of the stretch it lies on.
eng::Vec3 AlongPath(const std::vector<eng::Vec3>& path, float d, eng::Vec3* dir) {
    if (path.empty()) return eng::Vec3(0.f);
    for (size_t i = 1; i < path.size(); ++i) {
        const eng::Vec3 seg = path[i] - path[i - 1];
        const float len = glm::length(seg);
        if (len < 1e-5f) continue;
        if (dir) *dir = seg / len;
        if (d <= len) return path[i - 1] + seg * (d / len);
        d -= len;
    }
    return path.back();
}

// The first `d` metres of `path`.
std::vector<eng::Vec3> Prefix(const std::vector<eng::Vec3>& path, float d) {
    std::vector<eng::Vec3> out;
    if (path.empty()) return out;
    out.push_back(path.front());
    for (size_t i = 1; i < path.size(); ++i) {
        const float len = glm::length(path[i] - path[i - 1]);
        if (d <= len) {
            if (len > 1e-5f) out.push_back(path[i - 1] + (path[i] - path[i - 1]) * (d / len));
            return out;
        }
        out.push_back(path[i]);
        d -= len;
    }
    return out;
}

eng::Vec3 FlatDir(const eng::Vec3& v, const eng::Vec3& fallback) {
    eng::Vec3 f{v.x, 0.f, v.z};
    const float l = glm::length(f);
    return l > 1e-4f ? f / l : fallback;
}

// `from` turned towards `to` (both flat, unit) the short way at `rate` degrees/s for `seconds`;
// `to` itself once the turn is done (at once for a rate of 0 or less).
eng::Vec3 TurnTowards(const eng::Vec3& from, const eng::Vec3& to, float rate, double seconds) {
    if (rate <= 0.f) return to;
    const double maxDegrees = rate * seconds;
    const float a = std::atan2(from.x, from.z);
    const float diff = std::remainder(std::atan2(to.x, to.z) - a, 2.f * glm::pi<float>());
    const float step = glm::radians(static_cast<float>(maxDegrees));
    if (std::fabs(diff) <= step) return to;
    const float yaw = a + (diff > 0.f ? step : -step);
    return {std::sin(yaw), 0.f, std::cos(yaw)};
}

}  // namespace

float Flat(const eng::Vec3& a, const eng::Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

ThiefPose Predict(const ThiefSnapshot& t, double seconds, const eng::Vec3& player) {
    ThiefPose p{t.position, FlatDir(t.forward, {0.f, 0.f, 1.f}), false};
    if (t.chasing) {
        // It walks at the player (who may move meanwhile: only where the player is now counts).
        const eng::Vec3 to = player - t.position;
        const float d = glm::length(to);
        if (d > 1e-4f) {
            const float walked = std::min(d, static_cast<float>(1.5 * seconds));
            p.position = t.position + to * (walked / d);
            p.forward = FlatDir(to, p.forward);
        }
        return p;
    }
    if (t.path.size() >= 2) {
        eng::Vec3 dir = p.forward;
        p.position = AlongPath(t.path, static_cast<float>(t.speed * seconds), &dir);
        p.forward = TurnTowards(p.forward, FlatDir(dir, p.forward), t.turnRate, seconds);
        return p;
    }
    // Standing at a waypoint: after its stop it walks off in a direction nobody knows.
    if (t.standing + seconds > kMayTurnAfter && t.standing < kWaypointStop + 5.0) p.anyWay = true;
    return p;
}

eng::Vec3 Trajectory::At(double seconds) const {
    if (path.size() < 2) return path.empty() ? eng::Vec3(0.f) : path.front();
    return AlongPath(path, static_cast<float>(speed * seconds), nullptr);
}

float Trajectory::Length() const {
    float l = 0.f;
    for (size_t i = 1; i < path.size(); ++i) l += glm::length(path[i] - path[i - 1]);
    return l;
}

namespace {

// How deeply the thief at `pose` would see `at` (0: not at all).
float SeenDepth(const ThiefSnapshot& t, const ThiefPose& pose, const eng::Vec3& at, const Margins& m) {
    if (t.fallen) return 0.f;
    const float d = glm::length(at - pose.position);
    if (d < m.reach) return 1.f + (m.reach - d);
    const float range = t.range + m.range;
    if (pose.anyWay && m.turns) {
        // About to turn: the near part of every direction counts.
        const float r = 0.75f * range;
        return d < r ? (r - d) / r : 0.f;
    }
    if (!game::InViewCone(pose.position, pose.forward, at, range, t.halfAngle + m.angle)) return 0.f;
    return (range - d) / range + 0.2f;
}

}  // namespace

float Exposure(const std::vector<ThiefSnapshot>& thieves, const Trajectory& way, double horizon,
               const Margins& m) {
    float cost = 0.f;
    const eng::Vec3 start = way.At(0.0);
    for (double s = 0.0; s <= horizon + 1e-9; s += kStep) {
        const eng::Vec3 at = way.At(s);
        // Dangers soon count more than dangers late (the prediction is better then too).
        const float weight = static_cast<float>(1.0 + 2.0 * (horizon - s) / horizon);
        for (const ThiefSnapshot& t : thieves) cost += weight * SeenDepth(t, Predict(t, s, start), at, m);
    }
    return cost;
}

std::optional<double> FirstSeen(const std::vector<ThiefSnapshot>& thieves, const Trajectory& way,
                                double horizon, const Margins& m) {
    const eng::Vec3 start = way.At(0.0);
    for (double s = 0.0; s <= horizon + 1e-9; s += kStep) {
        const eng::Vec3 at = way.At(s);
        for (const ThiefSnapshot& t : thieves)
            if (SeenDepth(t, Predict(t, s, start), at, m) > 0.f) return s;
    }
    return std::nullopt;
}

std::string Choice::Describe() const {
    char buf[96];
    switch (kind) {
        case Kind::Goal:
            return "to the goal";
        case Kind::Stand:
            return "standing";
        case Kind::Spot:
            std::snprintf(buf, sizeof buf, "aside to (%.1f, %.1f, %.1f)", spot.x, spot.y, spot.z);
            return buf;
    }
    return "";
}

Choice Decide(const PlanInput& in, const PathFn& path) {
    const double H = in.horizon;
    // The way to the goal.
    Trajectory toGoal{path(in.player, in.goal), in.speed};
    if (toGoal.path.empty()) toGoal.path = {in.player, in.goal};
    const float goalCost = Exposure(in.thieves, toGoal, H, in.margins);
    if (goalCost == 0.f) return {Choice::Kind::Goal, toGoal.path, in.goal, 0.f};
    // After a wait, part of the goal's way: as far along it as is safe to walk now and then
    // stand at for a while.
    const float total = in.standingFor > 3.0 ? toGoal.Length() : 0.f;
    for (int k = 7; k >= 2 && total > 0.6f; --k) {
        const float d = total * static_cast<float>(k) / 8.f;
        if (d < 0.5f) break;
        Trajectory part{Prefix(toGoal.path, d), in.speed};
        if (Exposure(in.thieves, part, H + 3.0, in.margins) == 0.f)
            return {Choice::Kind::Goal, part.path, part.path.back(), 0.f};
    }
    // Standing where it is, a while longer than a step of the way (a stop must be safe to hold).
    Trajectory stand{{in.player}, in.speed};
    const float standCost = Exposure(in.thieves, stand, H + 1.0, in.margins);
    const bool waitedLong = in.standingFor > 6.0;
    if (standCost == 0.f && !waitedLong) return {Choice::Kind::Stand, {}, in.player, 0.f};
    // Aside: the spot whose way (and a stop there) is seen least; among unseen ones the one that
    // keeps the goal nearest (so a watched way is gone round rather than waited out forever).
    Choice best{Choice::Kind::Stand, {}, in.player, standCost + (waitedLong ? 0.5f : 0.f)};
    float bestScore = best.exposure * 100.f;
    for (const eng::Vec3& s : in.spots) {
        if (Flat(s, in.player) < 0.8f) continue;
        Trajectory way{path(in.player, s), in.speed};
        if (way.path.size() < 2) continue;
        const double arrive = way.Length() / std::max(0.1f, in.speed);
        const float cost =
            Exposure(in.thieves, way, std::max(H, std::min(arrive, 2.0 * H)) + 1.0, in.margins);
        const float leftToGoal = Trajectory{path(s, in.goal), in.speed}.Length();
        const float score = cost * 100.f + (cost == 0.f ? leftToGoal * 0.5f + way.Length() * 0.2f : 0.f);
        if (score < bestScore) {
            bestScore = score;
            best = {Choice::Kind::Spot, way.path, s, cost};
        }
    }
    // Nothing is better than the goal's own way: take it.
    if (goalCost <= best.exposure) return {Choice::Kind::Goal, toGoal.path, in.goal, goalCost};
    return best;
}

}  // namespace app
