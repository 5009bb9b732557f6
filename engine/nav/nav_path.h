#pragma once
// A path over the navigation mesh, as returned by path queries.
#include <vector>

#include "engine/core/math.h"

namespace eng {

enum class NavPathStatus {
    Invalid,   // no path: no mesh, or the start is not near the mesh
    Partial,   // the destination cannot be reached; the path ends at the nearest reachable point
    Complete,  // the path ends at (the mesh point nearest to) the destination
};

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    // The straight path: start point, every turn, end point (world metres, on the mesh).
    std::vector<Vec3> corners;

    // Sum of the straight segments, metres; 0 for an invalid or one-point path.
    float Length() const {
        float l = 0.f;
        for (size_t i = 1; i < corners.size(); ++i) l += Distance(corners[i - 1], corners[i]);
        return l;
    }
    void Clear() {
        status = NavPathStatus::Invalid;
        corners.clear();
    }
};

}  // namespace eng
