/*
 * Decides what a camera can see in a house by walking a graph whose nodes are the rooms plus one
 * last node for the outside. Build turns touching room faces into portals, and SetWindows, which
 * must come after it because Build clears the windows, adds boxes that link nodes too. See then
 * walks from the camera's nodes, narrowing a screen rectangle at each opening, and leaves a
 * rectangle and a step count per node. NodesOf gives a box its node mask, which Visible and Steps
 * compare with the results of the last See. Doubtful cases lean towards keeping things visible.
 */
#include "engine/render/room_visibility.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {

namespace {

constexpr float kTouch = 1e-3f;   // faces this close are the same plane
constexpr float kInside = 0.02f;  // a box this far over a room's bounds is still inside it
constexpr int kMaxDepth = 64;

struct Span {
    float lo, hi;
};

// Sides: 0 north (+Z), 1 south (-Z), 2 east (+X), 3 west (-X).
int SideAxis(int s) {
    return s < 2 ? 2 : 0;
}
int AlongAxis(int s) {
    return s < 2 ? 0 : 2;
}
float SideDir(int s) {
    return (s == 0 || s == 2) ? 1.f : -1.f;
}
// Flipping the lowest bit swaps 0 with 1 and 2 with 3, which relies on the side numbering above.
int Opposite(int s) {
    return s ^ 1;
}
float SidePlane(const RoomShape& r, int s) {
    return SideDir(s) > 0 ? r.hi[SideAxis(s)] : r.lo[SideAxis(s)];
}

// The open parts of a room's side, in world coordinates along the side.
std::vector<Span> OpenSpans(const RoomShape& r, int s) {
    const int al = AlongAxis(s);
    if (!r.walls[static_cast<size_t>(s)]) return {{r.lo[al], r.hi[al]}};
    std::vector<Span> out;
    for (const Vec3& d : r.doorways)
        if (static_cast<int>(std::lround(d.x)) == s && d.z > d.y)
            out.push_back({r.lo[al] + d.y, r.lo[al] + d.z});
    return out;
}

// `spans` less every span of `cut`.
std::vector<Span> Subtract(std::vector<Span> spans, const std::vector<Span>& cut) {
    for (const Span& c : cut) {
        std::vector<Span> next;
        for (const Span& s : spans) {
            if (c.hi <= s.lo + kTouch || c.lo >= s.hi - kTouch) {
                next.push_back(s);
                continue;
            }
            if (c.lo > s.lo + kTouch) next.push_back({s.lo, c.lo});
            if (c.hi < s.hi - kTouch) next.push_back({c.hi, s.hi});
        }
        spans = std::move(next);
    }
    return spans;
}

bool Contains(const ScreenRect& outer, const ScreenRect& inner) {
    return outer.lo.x <= inner.lo.x && outer.lo.y <= inner.lo.y && outer.hi.x >= inner.hi.x &&
           outer.hi.y >= inner.hi.y;
}

// Rectangles that don't meet give a result whose lo lies past its hi; callers test it with
// empty().
ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
    return {glm::max(a.lo, b.lo), glm::min(a.hi, b.hi)};
}

// Bounds are inclusive, so a point on a face shared by two rooms is in both.
bool PointIn(const Vec3& p, const RoomShape& r) {
    return p.x >= r.lo.x && p.y >= r.lo.y && p.z >= r.lo.z && p.x <= r.hi.x && p.y <= r.hi.y && p.z <= r.hi.z;
}

}  // namespace

// Adds an opening from node a to node b. side is the direction along axis that leads from a to b,
// which Walk needs to tell where the camera stands. u and v are (low, high) ranges on the two
// remaining axes, in x, y, z order.
void RoomVisibility::AddPortal(int a, int b, int axis, float plane, float side, Vec2 u, Vec2 v) {
    Portal p;
    p.a = a;
    p.b = b;
    p.axis = axis;
    p.plane = plane;
    p.side = side;
    // the two other axes, in order
    const int ua = axis == 0 ? 1 : 0, va = axis == 2 ? 1 : 2;
    // The corners run round the rim, not crosswise, because Project clips the edge between each
    // corner and the next.
    const float us[4] = {u.x, u.y, u.y, u.x}, vs[4] = {v.x, v.x, v.y, v.y};
    for (int i = 0; i < 4; ++i) {
        Vec3 c{0.f};
        c[axis] = plane;
        c[ua] = us[i];
        c[va] = vs[i];
        p.corners[static_cast<size_t>(i)] = c;
    }
    // Both nodes take the index the portal is about to get, so these lines must come before the
    // push_back into portals_.
    byNode_[static_cast<size_t>(a)].push_back(static_cast<int>(portals_.size()));
    byNode_[static_cast<size_t>(b)].push_back(static_cast<int>(portals_.size()));
    portals_.push_back(p);
}

void RoomVisibility::Build(std::vector<RoomShape> rooms, float margin) {
    rooms_ = std::move(rooms);
    // With too many rooms the list is emptied, which switches culling off: NodesOf then answers
    // kEvery and Visible answers true.
    if (rooms_.size() > kMaxRooms) rooms_.clear();
    margin_ = std::max(0.f, margin);
    portals_.clear();
    byNode_.assign(rooms_.size() + 1, {});
    windows_.clear();
    windowsByNode_.assign(rooms_.size() + 1, {});
    // Until See has run, each node holds the whole screen at step 0, so nothing is dropped for
    // lying in an unreached room.
    seen_.assign(rooms_.size() + 1, ScreenRect::Full());
    walked_.assign(rooms_.size() + 1, {});
    steps_.assign(rooms_.size() + 1, 0);
    const int n = static_cast<int>(rooms_.size());
    const int out = n;
    for (int i = 0; i < n; ++i) {
        const RoomShape& r = rooms_[static_cast<size_t>(i)];
        // the four sides
        for (int s = 0; s < 4; ++s) {
            const int ax = SideAxis(s), al = AlongAxis(s);
            const float plane = SidePlane(r, s), dir = SideDir(s);
            const std::vector<Span> open = OpenSpans(r, s);
            std::vector<Span> covered;
            for (int j = 0; j < n; ++j) {
                if (j == i) continue;
                const RoomShape& o = rooms_[static_cast<size_t>(j)];
                // Neighbours must have their facing side on this same plane: a room ending at x =
                // 4 meets one starting at x = 4.
                if (std::abs(SidePlane(o, Opposite(s)) - plane) > kTouch) continue;
                const Span along{std::max(r.lo[al], o.lo[al]), std::min(r.hi[al], o.hi[al])};
                const Span up{std::max(r.lo.y, o.lo.y), std::min(r.hi.y, o.hi.y)};
                if (along.hi - along.lo <= kTouch || up.hi - up.lo <= kTouch) continue;
                // a neighbour over the side's whole height closes it where its own wall stands
                if (o.lo.y <= r.lo.y + kTouch && o.hi.y >= r.hi.y - kTouch) covered.push_back(along);
                if (j < i) continue;  // each pair once
                for (const Span& a : open)
                    for (const Span& b : OpenSpans(o, Opposite(s))) {
                        // A portal exists only where both rooms are open and overlap: a doorway
                        // over 1..2 facing one over 1.5..2.5 gives 1.5..2.
                        const float lo = std::max({a.lo, b.lo, along.lo}),
                                    hi = std::min({a.hi, b.hi, along.hi});
                        if (hi - lo <= kTouch) continue;
                        const Vec2 alongSpan{lo, hi}, upSpan{up.lo, up.hi};
                        // the other axes in order: X side -> (y, z); Z side -> (x, y)
                        if (ax == 0)
                            AddPortal(i, j, ax, plane, dir, upSpan, alongSpan);
                        else
                            AddPortal(i, j, ax, plane, dir, alongSpan, upSpan);
                    }
            }
            // Open stretches that no full-height neighbour covers lead outside, over the room's
            // whole height. A lower or shorter neighbour doesn't count as cover, so such a stretch
            // can have a portal to it and one to the outside.
            for (const Span& a : Subtract(open, covered)) {
                const Vec2 alongSpan{a.lo, a.hi}, upSpan{r.lo.y, r.hi.y};
                if (ax == 0)
                    AddPortal(i, out, ax, plane, dir, upSpan, alongSpan);
                else
                    AddPortal(i, out, ax, plane, dir, alongSpan, upSpan);
            }
        }
        // the top (always open) and the bottom (open without a floor)
        const float area = (r.hi.x - r.lo.x) * (r.hi.z - r.lo.z);
        // These sum the floor area that rooms directly above and below share with this one. For a
        // 20 square metre room with 12 covered above, 12 < 20 opens the top to the outside.
        float above = 0.f, below = 0.f;
        for (int j = 0; j < n; ++j) {
            if (j == i) continue;
            const RoomShape& o = rooms_[static_cast<size_t>(j)];
            const Vec2 x{std::max(r.lo.x, o.lo.x), std::min(r.hi.x, o.hi.x)};
            const Vec2 z{std::max(r.lo.z, o.lo.z), std::min(r.hi.z, o.hi.z)};
            if (x.y - x.x <= kTouch || z.y - z.x <= kTouch) continue;
            if (std::abs(o.lo.y - r.hi.y) <= kTouch) {
                above += (x.y - x.x) * (z.y - z.x);
                // Only the lower room of a stacked pair adds this portal, so it is made once; the
                // upper room merely counts the area in below.
                if (!o.floor) AddPortal(i, j, 1, r.hi.y, 1.f, x, z);
            }
            if (std::abs(o.hi.y - r.lo.y) <= kTouch) below += (x.y - x.x) * (z.y - z.x);
        }
        // Partly covered: the whole face counts as open to the outside (more is kept, never less).
        if (above < area - kTouch) AddPortal(i, out, 1, r.hi.y, 1.f, {r.lo.x, r.hi.x}, {r.lo.z, r.hi.z});
        if (!r.floor && below < area - kTouch)
            AddPortal(i, out, 1, r.lo.y, -1.f, {r.lo.x, r.hi.x}, {r.lo.z, r.hi.z});
    }
}

// Returns the mask of nodes a box can be seen from. The first loop is the short way for a box
// wholly inside one room, clear of its ceiling and of other rooms. Everything else falls through
// to the test against each room and the outside.
RoomVisibility::Nodes RoomVisibility::NodesOf(const Vec3& lo, const Vec3& hi) const {
    if (rooms_.empty()) return kEvery;
    for (size_t i = 0; i < rooms_.size(); ++i) {
        const RoomShape& r = rooms_[i];
        if (!glm::all(glm::greaterThanEqual(lo, r.lo - kInside)) ||
            !glm::all(glm::lessThanEqual(hi, r.hi + kInside)))
            continue;
        // The slab of the floor above lies in a room's box, under its top: seen from above too.
        if (hi.y >= r.hi.y - margin_) break;
        bool alone = true;
        for (size_t k = 0; k < rooms_.size() && alone; ++k) {
            const Vec3 ov = glm::min(hi, rooms_[k].hi) - glm::max(lo, rooms_[k].lo);
            // Room i itself is exempt. Another room must overlap by more than kInside on all three
            // axes to count, so mere contact at a shared face leaves the box alone.
            alone = k == i || !(ov.x > kInside && ov.y > kInside && ov.z > kInside);
        }
        if (alone) return Node(static_cast<int>(i));
        break;
    }
    Nodes nodes = 0;
    for (size_t i = 0; i < rooms_.size(); ++i) {
        const RoomShape& r = rooms_[i];
        // A thing is seen from a room only where it reaches into the room's box.
        const Vec3 ov = glm::min(hi, r.hi + kInside) - glm::max(lo, r.lo - kInside);
        // Negative overlap on one axis means a gap wider than the slack. Zero still counts, so
        // flat boxes and boxes touching a wall keep their room.
        if (!(ov.x >= 0.f && ov.y >= 0.f && ov.z >= 0.f)) continue;
        if (r.floor && hi.y < r.lo.y - 0.005f) continue;  // under its floor (the ground under the house)
        nodes |= Node(static_cast<int>(i));
    }
    // Outside too when a point of the box lies in no room (a grid of points over the box).
    constexpr int kSteps = 4;
    bool out = false;
    for (int a = 0; a < kSteps && !out; ++a)
        for (int b = 0; b < kSteps && !out; ++b)
            for (int c = 0; c < kSteps && !out; ++c) {
                // t takes the values 0, 1/3, 2/3 and 1 on each axis, so the box's corners are
                // among the 64 points; a 6 m long box is tested every 2 m. The search ends at the
                // first point outside.
                const Vec3 t = Vec3(static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)) /
                               static_cast<float>(kSteps - 1);
                const Vec3 p = lo + (hi - lo) * t;
                bool in = false;
                for (const RoomShape& r : rooms_)
                    if (glm::all(glm::greaterThanEqual(p, r.lo - kInside)) &&
                        glm::all(glm::lessThanEqual(p, r.hi + kInside))) {
                        in = true;
                        break;
                    }
                out = !in;
            }
    if (out) nodes |= Node(outside());
    return nodes;
}

// Each box links the rooms it overlaps by more than kInside on all axes, and the outside as well.
// The stored node numbers are those of the current rooms, so the boxes must be set again after
// each Build.
void RoomVisibility::SetWindows(std::vector<std::pair<Vec3, Vec3>> boxes) {
    windows_.clear();
    windowsByNode_.assign(rooms_.size() + 1, {});
    if (rooms_.empty()) return;
    for (const auto& [lo, hi] : boxes) {
        Window w{lo, hi, {}};
        for (size_t i = 0; i < rooms_.size(); ++i) {
            const Vec3 ov = glm::min(hi, rooms_[i].hi) - glm::max(lo, rooms_[i].lo);
            if (ov.x > kInside && ov.y > kInside && ov.z > kInside) w.nodes.push_back(static_cast<int>(i));
        }
        w.nodes.push_back(outside());
        for (int n : w.nodes)
            windowsByNode_[static_cast<size_t>(n)].push_back(static_cast<int>(windows_.size()));
        windows_.push_back(std::move(w));
    }
}

// hidden is set only when all eight corners are behind the camera. A box off to one side comes
// back with hidden false and an empty rectangle, so callers need both tests.
ScreenRect RoomVisibility::ProjectBox(const Vec3& lo, const Vec3& hi, bool& hidden) const {
    // The box's corners: behind the near plane all, hidden; some, the whole screen.
    int behind = 0;
    ScreenRect r;
    r.lo = Vec2(1e30f);
    r.hi = Vec2(-1e30f);
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the low or high end on x, y and z, which runs through all
        // eight corners.
        const Vec4 c = viewProj_ * Vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.f);
        if (c.z + c.w < 0.f || c.w <= 1e-6f) {
            ++behind;
            continue;
        }
        const Vec2 p{c.x / c.w, c.y / c.w};
        r.lo = glm::min(r.lo, p);
        r.hi = glm::max(r.hi, p);
    }
    hidden = behind == 8;
    if (hidden) return {};
    // Dividing by w means nothing for a corner behind the camera, so a box that straddles the near
    // plane is given the whole screen rather than bounds that are too small.
    if (behind > 0) return ScreenRect::Full();
    return Intersect(r, ScreenRect::Full());
}

// Points must be in order round the polygon, and n at most 8: in holds 8, and clipping adds at
// most two points per edge, which clipped's 16 allow for.
ScreenRect RoomVisibility::Project(const Vec3* points, int n) const {
    // Clip the polygon (or the point set, for boxes: see Visible) against the near plane
    // z + w >= 0 in clip space, then bound the projected corners.
    Vec4 in[8], clipped[16];
    for (int i = 0; i < n; ++i) in[i] = viewProj_ * Vec4(points[i], 1.f);
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Vec4& a = in[i];
        const Vec4& b = in[(i + 1) % n];
        const float da = a.z + a.w, db = b.z + b.w;
        if (da >= 0.f) clipped[m++] = a;
        if ((da >= 0.f) != (db >= 0.f)) {
            // The cut lies where z + w reaches 0: with da = 1 and db = -3, t is 0.25, a quarter of
            // the way from a to b.
            const float t = da / (da - db);
            clipped[m++] = a + (b - a) * t;
        }
    }
    if (m == 0) return {};
    ScreenRect r;
    r.lo = Vec2(1e30f);
    r.hi = Vec2(-1e30f);
    for (int i = 0; i < m; ++i) {
        const Vec4& c = clipped[i];
        // A point this close to the eye plane can't be divided by w, so the opening counts as
        // filling the screen.
        if (c.w <= 1e-6f) return ScreenRect::Full();
        const Vec2 p{c.x / c.w, c.y / c.w};
        r.lo = glm::min(r.lo, p);
        r.hi = glm::max(r.hi, p);
    }
    return Intersect(r, ScreenRect::Full());
}

// Starts a new view: the results of the last one are wiped first, with -1 steps meaning not
// reached. Visible, Steps and roomsSeen report on this view until the next call.
void RoomVisibility::See(const Mat4& viewProj, const Vec3& camPos, float nearRadius) {
    viewProj_ = viewProj;
    camPos_ = camPos;
    nearRadius_ = std::max(0.f, nearRadius);
    const size_t nodes = rooms_.size() + 1;
    seen_.assign(nodes, ScreenRect{});
    steps_.assign(nodes, -1);
    for (auto& w : walked_) w.clear();
    if (rooms_.empty()) {
        seen_.assign(nodes, ScreenRect::Full());
        steps_.assign(nodes, 0);
        return;
    }
    // Every node the near plane may reach sees the whole screen.
    std::vector<bool> start(nodes, false);
    // Tests the eight corners of a cube of half-width nearRadius_ round the camera, then the
    // camera itself as k = 8. A camera 0.05 m from a doorway's plane with a radius of 0.1 thus
    // starts in the rooms on both sides.
    for (int k = 0; k < 9; ++k) {
        Vec3 p = camPos_;
        if (k < 8)
            p += Vec3(k & 1 ? nearRadius_ : -nearRadius_, k & 2 ? nearRadius_ : -nearRadius_,
                      k & 4 ? nearRadius_ : -nearRadius_);
        bool inRoom = false;
        for (size_t i = 0; i < rooms_.size(); ++i)
            if (PointIn(p, rooms_[i])) {
                start[i] = true;
                inRoom = true;
            }
        if (!inRoom) start[rooms_.size()] = true;
    }
    for (size_t i = 0; i < nodes; ++i)
        if (start[i]) Walk(static_cast<int>(i), ScreenRect::Full(), 0);
}

// Records that node is seen through rect, then follows its openings with the part of rect left
// inside each. The references stay valid through the recursion because the outer vectors aren't
// resized here.
void RoomVisibility::Walk(int node, const ScreenRect& rect, int depth) {
    int& steps = steps_[static_cast<size_t>(node)];
    // Noted before the early return below, so a shorter route with a smaller rectangle still
    // lowers this node's count.
    if (steps < 0 || depth < steps) steps = depth;
    auto& walked = walked_[static_cast<size_t>(node)];
    for (const ScreenRect& w : walked)
        if (Contains(w, rect)) return;
    walked.push_back(rect);
    ScreenRect& seen = seen_[static_cast<size_t>(node)];
    // One rectangle bounds all the views of the node: x ranges -0.8..-0.6 and 0.5..0.7 become
    // -0.8..0.7. That may keep too much but never too little, while walked keeps the separate
    // rectangles for the test above.
    seen = seen.empty() ? rect : ScreenRect{glm::min(seen.lo, rect.lo), glm::max(seen.hi, rect.hi)};
    if (depth >= kMaxDepth) return;
    for (int pi : byNode_[static_cast<size_t>(node)]) {
        const Portal& p = portals_[static_cast<size_t>(pi)];
        // The camera must look through the portal from this node's side (or stand in it).
        const float d = (camPos_[p.axis] - p.plane) * p.side;  // > 0: on b's side
        const bool fromA = p.a == node;
        // With the plane at 4, side 1 and the camera at x = 3, d is -1: the walk may go from a to
        // b but not back. nearRadius_ lets both directions pass while the camera stands in the
        // opening.
        if (fromA ? d > nearRadius_ : d < -nearRadius_) continue;
        const ScreenRect r = Intersect(rect, Project(p.corners.data(), 4));
        if (r.empty()) continue;
        Walk(fromA ? p.b : p.a, r, depth + 1);
    }
    // Windows have no facing side, so there is no direction test here; each leads from this node
    // to all the others it lists.
    for (int wi : windowsByNode_[static_cast<size_t>(node)]) {
        const Window& w = windows_[static_cast<size_t>(wi)];
        bool hidden = false;
        const ScreenRect r = Intersect(rect, ProjectBox(w.lo, w.hi, hidden));
        if (hidden || r.empty()) continue;
        for (int other : w.nodes)
            if (other != node) Walk(other, r, depth + 1);
    }
}

bool RoomVisibility::Visible(Nodes nodes, const Vec3& lo, const Vec3& hi) const {
    if (nodes == kEvery || rooms_.empty()) return true;
    bool hidden = false;
    ScreenRect r;
    bool projected = false;
    for (size_t n = 0; n < seen_.size(); ++n) {
        if (!(nodes & Node(static_cast<int>(n))) || seen_[n].empty()) continue;
        // The box is projected only once a seen node of its mask turns up, and then reused, since
        // the projection doesn't depend on the node.
        if (!projected) {
            r = ProjectBox(lo, hi, hidden);
            if (hidden) return false;
            projected = true;
        }
        if (!Intersect(r, seen_[n]).empty()) return true;
    }
    return false;
}

// The fewest openings crossed to reach one of the nodes: 0 for a node the camera is in, -1 when
// none was reached.
int RoomVisibility::Steps(Nodes nodes) const {
    if (nodes == kEvery || rooms_.empty()) return 0;
    int best = -1;
    for (size_t n = 0; n < steps_.size(); ++n)
        if ((nodes & Node(static_cast<int>(n))) && steps_[n] >= 0 && (best < 0 || steps_[n] < best))
            best = steps_[n];
    return best;
}

int RoomVisibility::roomsSeen() const {
    int n = 0;
    // Runs over rooms_ rather than seen_, whose extra last entry is the outside and must not count
    // as a room.
    for (size_t i = 0; i < rooms_.size(); ++i) n += seen_[i].empty() ? 0 : 1;
    return n;
}

}  // namespace eng
