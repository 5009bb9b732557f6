/*
 * Bends a two-bone limb towards a target: each pass turns the middle bone, then the root, and
 * reads the end bone's position afresh for both, since the first turn has moved it.
 */
#include "engine/ik/ik_solver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"

namespace eng {

namespace {
// Turns `joint` in world space so that the direction to `tip` points towards `goal`.
void Aim(Transform& joint, const Vec3& tip, const Vec3& goal, float weight) {
    const Vec3 pivot = joint.position();
    Vec3 from = tip - pivot, to = goal - pivot;
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf < 1e-5f || lt < 1e-5f) return;
    from /= lf;
    to /= lt;
    // Rounding can push the dot product slightly past 1, where acos would give NaN.
    const float c = std::clamp(glm::dot(from, to), -1.f, 1.f);
    if (c > 0.99999f) return;
    Vec3 axis = glm::cross(from, to);
    // Opposite directions have no usable cross product, so a perpendicular to `from` is built with
    // an axis it isn't nearly parallel to.
    if (glm::length(axis) < 1e-6f)
        axis = glm::abs(from.x) < 0.9f ? glm::cross(from, kRight) : glm::cross(from, kUp);
    const Quat turn = glm::angleAxis(std::acos(c) * weight, glm::normalize(axis));
    joint.SetRotation(glm::normalize(turn * joint.rotation()));
}
}  // namespace

void IkSolver::LateUpdate() {
    Solve();
}

void IkSolver::Solve() {
    if (!middle || !end || !target) return;
    // A NaN or infinite weight counts as 0.
    const float w = std::isfinite(weight) ? std::clamp(weight, 0.f, 1.f) : 0.f;
    if (w <= 0.f) return;
    const Vec3 goal = target->transform().position();
    const int passes = std::clamp(iterations, 1, 32);
    for (int i = 0; i < passes; ++i) {
        Aim(middle->transform(), end->transform().position(), goal, w);
        Aim(transform(), end->transform().position(), goal, w);
    }
}

}  // namespace eng

PH_REGISTER_COMPONENT_AS(eng::IkSolver, "IkSolver");
