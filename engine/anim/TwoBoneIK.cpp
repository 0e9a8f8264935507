#include "engine/anim/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

namespace qf {

bool TwoBoneIK::solve(Transform& root, Transform& mid, Transform& end, const Vec3& target, const Vec3& hint) {
    constexpr float kEps = 1e-6f;
    const Vec3 a = root.position();
    const Vec3 b = mid.position();
    const Vec3 c = end.position();
    const float upper = glm::length(b - a);
    const float lower = glm::length(c - b);
    if (upper < kEps || lower < kEps) return false;

    const Vec3 toTarget = target - a;
    const float distance = glm::length(toTarget);
    const float shortest = std::fabs(upper - lower);
    const bool reachable = distance <= upper + lower && distance >= shortest;
    Vec3 dir = distance > kEps ? toTarget / distance : math::normalized(c - a);
    if (glm::length(dir) < 0.5f) return false;
    const float reach = math::clamp(distance, shortest, upper + lower);

    // The bend plane holds the chain's line and the hint; fall back to the present bend,
    // then to any side, when the hint lies on the line.
    Vec3 pole = math::projectOnPlane(hint - a, dir);
    if (glm::length(pole) < kEps) pole = math::projectOnPlane(b - a, dir);
    if (glm::length(pole) < kEps) pole = math::projectOnPlane(Vec3(0, 0, 1), dir);
    if (glm::length(pole) < kEps) pole = math::projectOnPlane(Vec3(0, 1, 0), dir);
    pole = glm::normalize(pole);

    // Law of cosines for the angle at the root.
    const float cosRoot = reach > kEps
                              ? math::clamp((upper * upper + reach * reach - lower * lower) / (2 * upper * reach), -1.0f, 1.0f)
                              : 1.0f;
    const float sinRoot = std::sqrt(std::max(0.0f, 1 - cosRoot * cosRoot));
    const Vec3 midGoal = a + dir * (upper * cosRoot) + pole * (upper * sinRoot);
    const Vec3 endGoal = a + dir * reach;

    root.setRotation(math::fromToRotation(b - a, midGoal - a) * root.rotation());
    const Vec3 b2 = mid.position();
    const Vec3 c2 = end.position();
    mid.setRotation(math::fromToRotation(c2 - b2, endGoal - b2) * mid.rotation());
    return reachable;
}

}  // namespace qf
