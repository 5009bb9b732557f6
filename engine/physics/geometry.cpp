/*
 * Measures how far apart or how deeply overlapped two world shapes are, and where a ray enters
 * one. A round shape is a segment with a radius, so its tests come down to closest points on that
 * segment; box tests mostly run in the box's own frame through ToLocal and ToWorld. Separate picks
 * the pair routine by kind, and two boxes go on to Bullet's GJK only after the separating axes
 * find a gap. RayShape does the same choice for rays. Nothing is kept between calls, and the maths
 * relies on box axes being unit and perpendicular and on ray directions being unit length.
 */
#include "engine/physics/geometry.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace eng::geom {

namespace {
// Mostly compared with squared lengths, so it stands for a length of about 1e-6.
constexpr float kEps = 1e-12f;

// Dot products invert ToWorld only because the axes are orthonormal; a scaled axis would break the
// round trip.
Vec3 ToLocal(const WorldShape& box, const Vec3& p) {
    const Vec3 d = p - box.center;
    return {glm::dot(d, box.axis[0]), glm::dot(d, box.axis[1]), glm::dot(d, box.axis[2])};
}
Vec3 ToWorld(const WorldShape& box, const Vec3& l) {
    return box.center + box.axis[0] * l.x + box.axis[1] * l.y + box.axis[2] * l.z;
}
Vec3 SafeNormalize(const Vec3& v, const Vec3& fallback) {
    const float l2 = glm::dot(v, v);
    return l2 > kEps ? v / std::sqrt(l2) : fallback;
}
// Squared distance from a local point to the box [-h, h].
float OutsideSq(const Vec3& p, const Vec3& h) {
    float s = 0.f;
    for (int i = 0; i < 3; ++i) {
        const float e = p[i] - std::clamp(p[i], -h[i], h[i]);
        s += e * e;
    }
    return s;
}
}  // namespace

Vec3 ClosestPointOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
    const Vec3 ab = b - a;
    const float l2 = glm::dot(ab, ab);
    // A sphere has both ends together; returning here avoids dividing by zero.
    if (l2 < kEps) return a;
    return a + ab * std::clamp(glm::dot(p - a, ab) / l2, 0.f, 1.f);
}

// Finds parameters s and t, each in [0, 1], along the two segments. It solves for s on the
// infinite lines, clamps it, derives t from it, and solves s again if t had to be clamped. For
// (0,0,0)-(2,0,0) and (3,1,0)-(3,5,0), s is 1.5 clamped to 1, t is -0.25 clamped to 0, and s
// solved again stays 1, giving (2,0,0) and (3,1,0).
void ClosestSegmentSegment(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2, Vec3& c1,
                           Vec3& c2) {
    const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.f, t = 0.f;
    if (a <= kEps && e <= kEps) {
        c1 = p1;
        c2 = p2;
        return;
    }
    if (a <= kEps) {
        t = std::clamp(f / e, 0.f, 1.f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kEps) {
            s = std::clamp(-c / a, 0.f, 1.f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Parallel segments have no single closest pair, so s starts at 0 and the steps below
            // still find a matching t.
            s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
            t = (b * s + f) / e;
            // Clamping t moves the target to an end of the second segment, so the old s is no
            // longer nearest and is projected again from that end.
            if (t < 0.f) {
                t = 0.f;
                s = std::clamp(-c / a, 0.f, 1.f);
            } else if (t > 1.f) {
                t = 1.f;
                s = std::clamp((b - c) / a, 0.f, 1.f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

Vec3 ClosestPointOnBox(const WorldShape& box, const Vec3& p) {
    Vec3 l = ToLocal(box, p);
    for (int i = 0; i < 3; ++i) l[i] = std::clamp(l[i], -box.half[i], box.half[i]);
    return ToWorld(box, l);
}

float ClosestSegmentBox(const Vec3& a, const Vec3& b, const WorldShape& box, Vec3& onSegment, Vec3& onBox) {
    // The squared distance along the segment is convex and piecewise quadratic, with pieces
    // bounded where a coordinate crosses a face plane: minimise each piece exactly.
    const Vec3 p = ToLocal(box, a);
    const Vec3 d = ToLocal(box, b) - p;
    const Vec3& h = box.half;
    // Common case: the segment runs along a box axis (an upright capsule by a wall, a floor, a
    // piece of furniture): the distance splits into independent gaps per axis.
    int along = -1, moving = 0;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(d[i]) > 1e-7f) {
            along = i;
            ++moving;
        }
    // Also taken when nothing moves (a sphere): `along` stays -1 and each axis just clamps the
    // point.
    if (moving <= 1) {
        Vec3 ls = p, lb;
        for (int i = 0; i < 3; ++i) {
            if (i == along) {
                // With h = 1, a span from -3 to -2 gives ls = -2 and lb = -1, a gap of 1. A span
                // that overlaps the box gives no gap on this axis, and its point nearest the box
                // centre is used.
                const float lo = std::min(p[i], p[i] + d[i]), hi = std::max(p[i], p[i] + d[i]);
                // nearest point of [lo, hi] to [-h, h]
                ls[i] = hi < -h[i] ? hi : lo > h[i] ? lo : std::clamp(0.f, lo, hi);
                if (lo <= h[i] && hi >= -h[i])
                    ls[i] = std::clamp(ls[i], std::max(lo, -h[i]), std::min(hi, h[i]));
            }
            lb[i] = std::clamp(ls[i], -h[i], h[i]);
        }
        onSegment = ToWorld(box, ls);
        onBox = ToWorld(box, lb);
        const Vec3 g = ls - lb;
        return glm::dot(g, g);
    }
    // Room for both ends and at most two face crossings on each of three axes: 1 + 6 + 1.
    float ts[8];
    int n = 0;
    ts[n++] = 0.f;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-9f) continue;
        for (float face : {-h[i], h[i]}) {
            const float t = (face - p[i]) / d[i];
            if (t > 0.f && t < 1.f) ts[n++] = t;
        }
    }
    ts[n++] = 1.f;
    for (int i = 1; i < n; ++i)  // insertion sort: at most 8 values
        for (int j = i; j > 0 && ts[j - 1] > ts[j]; --j) std::swap(ts[j - 1], ts[j]);
    float bestT = 0.f, best = OutsideSq(p, h);
    for (int k = 0; k + 1 < n; ++k) {
        const float t0 = ts[k], t1 = ts[k + 1];
        // No coordinate crosses a face inside a piece, so the midpoint tells which coordinates are
        // outside for all of it.
        const float mid = 0.5f * (t0 + t1);
        float num = 0.f, den = 0.f;
        for (int i = 0; i < 3; ++i) {
            const float x = p[i] + mid * d[i];
            if (x > h[i] || x < -h[i]) {
                const float c = x > h[i] ? h[i] : -h[i];
                num += (p[i] - c) * d[i];
                den += d[i] * d[i];
            }
        }
        // Zero of the derivative of the summed squared gaps. With h = 1, p = (-2,1,0) and d =
        // (2,2,0), the piece [0, 0.5] has num = -2 and den = 8, so t = 0.25 and the squared
        // distance is 0.5. When den is 0 the distance is constant over the piece and t0 serves as
        // well as any other t.
        const float t = den > kEps ? std::clamp(-num / den, t0, t1) : t0;
        const float v = OutsideSq(p + d * t, h);
        // Strictly less, so equal distances keep the earlier t.
        if (v < best) {
            best = v;
            bestT = t;
        }
    }
    const float v1 = OutsideSq(p + d, h);
    if (v1 < best) {
        best = v1;
        bestT = 1.f;
    }
    const Vec3 ls = p + d * bestT;
    Vec3 lb = ls;
    for (int i = 0; i < 3; ++i) lb[i] = std::clamp(lb[i], -h[i], h[i]);
    onSegment = ToWorld(box, ls);
    onBox = ToWorld(box, lb);
    return best;
}

namespace {

// Distance between the core segments less both radii: cores 0.8 apart with radii of 0.5 give -0.2.
// Cores that touch have no direction of their own, so the normal falls back to kUp. The point is
// midway between the two facing surface points.
Separation RoundRound(const WorldShape& x, const WorldShape& y) {
    Vec3 cx, cy;
    ClosestSegmentSegment(x.a, x.b, y.a, y.b, cx, cy);
    Separation s;
    const Vec3 d = cx - cy;
    const float len = glm::length(d);
    s.normal = len > 1e-6f ? d / len : kUp;
    s.distance = len - x.radius - y.radius;
    s.point = 0.5f * ((cx - s.normal * x.radius) + (cy + s.normal * y.radius));
    return s;
}

// Round x against box y.
Separation RoundBox(const WorldShape& x, const WorldShape& y) {
    Vec3 onSeg, onBox;
    const float d2 = ClosestSegmentBox(x.a, x.b, y, onSeg, onBox);
    Separation s;
    // A squared limit, so a core nearer than 1e-5 counts as touching; dividing by such a small
    // distance would give an unreliable normal.
    if (d2 > 1e-10f) {
        const float dist = std::sqrt(d2);
        s.normal = (onSeg - onBox) / dist;
        s.distance = dist - x.radius;
        s.point = 0.5f * (onBox + (onSeg - s.normal * x.radius));
        return s;
    }
    // The segment reaches into the box. Segment and box are convex polytopes, so the least travel
    // that parts them lies along a separating-axis candidate: a face normal of the box or the
    // segment crossed with a box edge. The radius adds to every candidate alike.
    float bestDepth = 1e30f;
    auto test = [&](Vec3 axis) {
        const float l2 = glm::dot(axis, axis);
        // Drops the cross product of a segment parallel to a box edge, and all three of them for a
        // sphere, whose segment is zero. The face normals remain.
        if (l2 < 1e-10f) return;
        axis /= std::sqrt(l2);
        float rb = 0.f;
        for (int i = 0; i < 3; ++i) rb += y.half[i] * std::fabs(glm::dot(y.axis[i], axis));
        const float c = glm::dot(y.center, axis);
        const float pa = glm::dot(x.a, axis), pb = glm::dot(x.b, axis);
        // How far x must travel for its lowest point to clear the box's top. With the box spanning
        // -1 to 1, the segment 0.5 to 2 and radius 0.3, up is 1 - 0.5 + 0.3 = 0.8 and down is 3.3,
        // so x leaves along +axis.
        const float up = c + rb - std::min(pa, pb) + x.radius;      // travel along +axis
        const float down = std::max(pa, pb) - (c - rb) + x.radius;  // travel along -axis
        if (up < bestDepth) {
            bestDepth = up;
            s.normal = axis;
        }
        if (down < bestDepth) {
            bestDepth = down;
            s.normal = -axis;
        }
    };
    for (int i = 0; i < 3; ++i) test(y.axis[i]);
    const Vec3 seg = x.b - x.a;
    for (int i = 0; i < 3; ++i) test(glm::cross(seg, y.axis[i]));
    s.distance = -bestDepth;
    s.point = onSeg;
    return s;
}

// btMatrix3x3 takes its values row by row, so the box axes end up as its columns.
btTransform BoxPose(const WorldShape& b) {
    const Vec3* ax = b.axis;
    return btTransform(
        btMatrix3x3(ax[0].x, ax[1].x, ax[2].x, ax[0].y, ax[1].y, ax[2].y, ax[0].z, ax[1].z, ax[2].z),
        btVector3(b.center.x, b.center.y, b.center.z));
}

// Two boxes the separating axes found apart: their distance, normal and closest points from
// Bullet's GJK (the axes alone give only a lower bound of the distance when edges face corners).
void BoxBoxApart(const WorldShape& x, const WorldShape& y, Separation& s) {
    btBoxShape bx(btVector3(x.half.x, x.half.y, x.half.z)), by(btVector3(y.half.x, y.half.y, y.half.z));
    // With zero margins GJK measures sharp-cornered boxes; a margin would round the corners and
    // change the distance.
    bx.setMargin(0.f);
    by.setMargin(0.f);
    btVoronoiSimplexSolver simplex;
    btGjkPairDetector gjk(&bx, &by, &simplex, nullptr);
    btGjkPairDetector::ClosestPointInput in;
    in.m_transformA = BoxPose(x);
    in.m_transformB = BoxPose(y);
    btPointCollector out;
    // The result is used only if it is no smaller than s.distance, which the axes proved to be a
    // lower bound. The negated comparison also rejects a NaN distance.
    gjk.getClosestPoints(in, out, nullptr);
    // GJK can give up on a touching pair; the axes' answer stands then.
    if (!out.m_hasResult || !(out.m_distance >= s.distance)) return;
    const btVector3& n = out.m_normalOnBInWorld;
    const btVector3& p = out.m_pointInWorld;  // on y
    s.distance = out.m_distance;
    s.normal = SafeNormalize({n.x(), n.y(), n.z()}, s.normal);
    // Bullet's point lies on y, so half the gap along the normal puts it midway.
    s.point = Vec3(p.x(), p.y(), p.z()) + s.normal * (0.5f * s.distance);
}

Separation BoxBox(const WorldShape& x, const WorldShape& y) {
    // Separating axes: 3 + 3 face normals and 9 edge cross products. The largest separation along
    // an axis is the distance (a lower bound when apart) or the least penetration.
    Separation s;
    const Vec3 t = x.center - y.center;
    float best = -1e30f;
    Vec3 bestAxis = kUp;
    auto test = [&](Vec3 axis) {
        const float l2 = glm::dot(axis, axis);
        // Nearly parallel edges give a cross product too short to normalise reliably; the face
        // normals cover that case.
        if (l2 < 1e-8f) return;
        axis /= std::sqrt(l2);
        float rx = 0.f, ry = 0.f;
        for (int i = 0; i < 3; ++i) {
            rx += x.half[i] * std::fabs(glm::dot(x.axis[i], axis));
            ry += y.half[i] * std::fabs(glm::dot(y.axis[i], axis));
        }
        const float proj = glm::dot(t, axis);
        // Centre distance along the axis less both half-extents: boxes of half-size 1 with centres
        // 1.5 apart give -0.5.
        const float sep = std::fabs(proj) - rx - ry;
        // Strictly greater, so on a tie a face normal, tested first, wins over an edge pair.
        if (sep > best) {
            best = sep;
            // Turned to point from y towards x, as Separation promises.
            bestAxis = proj >= 0.f ? axis : -axis;
        }
    };
    for (int i = 0; i < 3; ++i) test(x.axis[i]);
    for (int i = 0; i < 3; ++i) test(y.axis[i]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) test(glm::cross(x.axis[i], y.axis[j]));
    s.distance = best;
    s.normal = bestAxis;
    // An estimate from each box's closest point to the other's centre; BoxBoxApart replaces it
    // when GJK gives a usable answer.
    s.point = 0.5f * (ClosestPointOnBox(x, y.center) + ClosestPointOnBox(y, x.center));
    if (best > 0.f) BoxBoxApart(x, y, s);
    return s;
}

}  // namespace

Separation Separate(const WorldShape& x, const WorldShape& y) {
    if (x.kind == WorldShape::kRound && y.kind == WorldShape::kRound) return RoundRound(x, y);
    if (x.kind == WorldShape::kRound) return RoundBox(x, y);
    if (y.kind == WorldShape::kRound) {
        // RoundBox wants the round shape first, so the arguments are swapped and the normal is
        // turned back to point from y to x. Distance and point do not depend on the order.
        Separation s = RoundBox(y, x);
        s.normal = -s.normal;
        return s;
    }
    return BoxBox(x, y);
}

namespace {

// Takes the smaller root of the quadratic, which needs a unit `d`. From 5 units away, straight at
// a sphere of radius 1: b = -5, cc = 24, h = 1, t = 4. A negative root means the sphere is behind
// or holds the origin, and counts as a miss.
bool RaySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r, float& t) {
    const Vec3 oc = o - c;
    const float b = glm::dot(oc, d);
    const float cc = glm::dot(oc, oc) - r * r;
    const float h = b * b - cc;
    if (h < 0.f) return false;
    t = -b - std::sqrt(h);
    return t >= 0.f;
}

// Tries the side of the infinite cylinder first, then the end spheres if that hit falls beyond the
// segment's ends. Terms are scaled by baba, the squared segment length, to avoid normalising the
// axis.
bool RayRound(const Vec3& o, const Vec3& d, const WorldShape& s, float& t) {
    const float r = s.radius;
    if (glm::length(o - ClosestPointOnSegment(s.a, s.b, o)) < r) return false;  // starts inside
    const Vec3 ba = s.b - s.a;
    const float baba = glm::dot(ba, ba);
    if (baba < kEps) return RaySphere(o, d, s.a, r, t);
    const Vec3 oa = o - s.a;
    const float bard = glm::dot(ba, d), baoa = glm::dot(ba, oa);
    const float rdoa = glm::dot(d, oa), oaoa = glm::dot(oa, oa);
    const float A = baba - bard * bard;
    const float B = baba * rdoa - baoa * bard;
    const float C = baba * oaoa - baoa * baoa - r * r * baba;
    // A is baba times the squared sine of the angle between ray and axis, so this limit does not
    // depend on the capsule's length. Below it the division by A would be unstable.
    if (A > 1e-9f * baba) {
        const float h = B * B - A * C;
        if (h < 0.f) return false;
        const float tb = (-B - std::sqrt(h)) / A;
        const float y = baoa + tb * bard;
        // y is the hit's position along the axis times baba, so the ends are at 0 and baba.
        if (y > 0.f && y < baba) {
            // The origin is outside a convex shape, so an entry behind it means the whole shape is
            // behind.
            if (tb < 0.f) return false;
            t = tb;
            return true;
        }
    } else if (C > 0.f) {
        return false;  // parallel to the axis and outside the cylinder
    }
    // A cap: the one the ray meets first.
    float t0, t1;
    const bool h0 = RaySphere(o, d, s.a, r, t0);
    const bool h1 = RaySphere(o, d, s.b, r, t1);
    if (h0 && h1)
        t = std::min(t0, t1);
    else if (h0)
        t = t0;
    else if (h1)
        t = t1;
    else
        return false;
    return true;
}

// Cuts the ray against the three pairs of faces and keeps the latest entry and earliest exit. With
// h = 1, a start at -3 and direction +1, that axis gives entry 2 and exit 4.
bool RayBox(const Vec3& o, const Vec3& d, const WorldShape& s, float& t, Vec3& normal) {
    const Vec3 lo = ToLocal(s, o);
    const Vec3 ld{glm::dot(d, s.axis[0]), glm::dot(d, s.axis[1]), glm::dot(d, s.axis[2])};
    float tmin = -1e30f, tmax = 1e30f;
    int axis = -1;
    float sign = 1.f;
    for (int i = 0; i < 3; ++i) {
        const float h = s.half[i];
        if (std::fabs(ld[i]) < 1e-12f) {
            // A ray parallel to these faces never crosses them, so it must already lie between
            // them.
            if (lo[i] < -h || lo[i] > h) return false;
            continue;
        }
        float t1 = (-h - lo[i]) / ld[i], t2 = (h - lo[i]) / ld[i];
        float sg = -1.f;  // entering through the -h face
        if (t1 > t2) {
            std::swap(t1, t2);
            sg = 1.f;
        }
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = sg;
        }
        tmax = std::min(tmax, t2);
        // The ray leaves one pair of faces before entering another, so it misses.
        if (tmin > tmax) return false;
    }
    if (axis < 0 || tmin < 0.f) return false;  // starts inside (or behind)
    t = tmin;
    normal = s.axis[axis] * sign;
    return true;
}

}  // namespace

// `t` and `normal` may be written even when the result is false, for instance for a hit beyond
// maxT, so read them only on true.
bool RayShape(const Vec3& origin, const Vec3& dir, float maxT, const WorldShape& s, float& t, Vec3& normal) {
    if (s.kind == WorldShape::kBox) {
        if (!RayBox(origin, dir, s, t, normal)) return false;
    } else {
        if (!RayRound(origin, dir, s, t)) return false;
        const Vec3 p = origin + dir * t;
        // The surface normal points away from the core segment; a radius near zero leaves no such
        // direction, so it faces back along the ray.
        normal = SafeNormalize(p - ClosestPointOnSegment(s.a, s.b, p), -dir);
    }
    return t <= maxT;
}

}  // namespace eng::geom
