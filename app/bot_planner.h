#pragma once
// The bot's sense of danger: where each thief will be and look over the next few seconds, and
// which way to walk so that none of them sees the player. Pure: it reads snapshots and asks a
// path function, so a test can drive it without a world.
//
// A thief's future is its path to its destination at its speed, facing where it walks (turning
// to it the short way at its turn rate, so a thief that sets off behind itself sweeps its view
// over the side it turns through); after its destination it stands facing the last stretch. A thief that has
// stood for most of its 10-s stop at a waypoint may turn any way soon: near it every direction counts as
// seen. A chasing thief walks at the player. Sight is game::InViewCone, the thieves' own test, with margins
// for what the prediction gets wrong.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace app {

// Path function: the walkable corners from `from` to `to` (first = from), empty when none.
using PathFn = std::function<std::vector<eng::Vec3>(const eng::Vec3& from, const eng::Vec3& to)>;

struct ThiefSnapshot {
    eng::Vec3 position{0.f};
    eng::Vec3 forward{0.f, 0.f, 1.f};
    float range = 5.f;       // DistanceRestrictionInt
    float halfAngle = 40.f;  // AngleRestrictionInt, degrees
    float speed = 1.f;       // m/s along its path
    float turnRate = 120.f;  // degrees/s it turns towards where it walks; <= 0 turns at once
    bool chasing = false;
    bool fallen = false;          // never sees again
    double standing = 0.0;        // seconds it has stood still so far (0 while walking)
    std::vector<eng::Vec3> path;  // from its position to its destination; empty: it stands
};

struct ThiefPose {
    eng::Vec3 position;
    eng::Vec3 forward;
    bool anyWay = false;  // may face any way (about to leave a waypoint)
};

// Where `t` will be and face `seconds` from now (`player` is where a chase heads).
ThiefPose Predict(const ThiefSnapshot& t, double seconds, const eng::Vec3& player);

// A way the player may take: points along `path` at `speed` m/s, then standing at its end.
struct Trajectory {
    std::vector<eng::Vec3> path;  // first = the player's position; one point: stand still
    float speed = 2.5f;
    eng::Vec3 At(double seconds) const;
    float Length() const;
};

struct Margins {
    float range = 1.0f;  // metres added to every thief's range
    float angle = 12.f;  // degrees added to every half-angle
    float reach = 1.8f;  // nearer than this counts as seen whatever the thief faces
    bool turns = true;   // a thief at the end of its stop may face any way
};

// 0 when no thief sees the trajectory within `horizon` seconds; else a cost that is larger the
// sooner and the deeper it is seen (sampled every 0.1 s).
float Exposure(const std::vector<ThiefSnapshot>& thieves, const Trajectory& way, double horizon,
               const Margins& m);
// The first time within `horizon` at which a thief would see the trajectory; nullopt if never.
std::optional<double> FirstSeen(const std::vector<ThiefSnapshot>& thieves, const Trajectory& way,
                                double horizon, const Margins& m);

// One decision: which way to walk now.
struct Choice {
    enum class Kind { Goal, Stand, Spot } kind = Kind::Stand;
    std::vector<eng::Vec3> path;  // corners to follow (empty: stand)
    eng::Vec3 spot{0.f};          // Spot: where it leads
    float exposure = 0.f;
    std::string Describe() const;
};

struct PlanInput {
    eng::Vec3 player{0.f};
    eng::Vec3 goal{0.f};
    float speed = 2.5f;
    std::vector<ThiefSnapshot> thieves;
    std::vector<eng::Vec3> spots;  // places to step aside to, hide or go round by
    double standingFor = 0.0;      // seconds the bot has waited for the way to clear
    double horizon = 3.0;
    Margins margins;
};

// The goal's way when nobody would see it; else standing, when that is safe and the bot has not
// waited long; else the spot whose way is seen least (and, among unseen ones, the one that keeps
// the goal nearest).
Choice Decide(const PlanInput& in, const PathFn& path);

// The horizontal distance.
float Flat(const eng::Vec3& a, const eng::Vec3& b);

}  // namespace app
