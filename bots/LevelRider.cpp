#include "bots/LevelRider.h"

#include <algorithm>
#include <cmath>

#include "bike/BikeControl.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace qf::content {
namespace {

constexpr float kUnits = 2.7f;  // bike speed units per m/s

}  // namespace

float flatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

float LevelRider::plannedSpeed(const Vec3& at) const {
    // The fastest speed now from which every coming waypoint's speed can still be met.
    float best = route[next_].speed;
    float along = flatDistance(at, route[next_].position);
    for (size_t i = next_; i < route.size() && along < lookahead; ++i) {
        if (i > next_) along += flatDistance(route[i - 1].position, route[i].position);
        const float v = route[i].speed / kUnits;
        const float reachable = std::sqrt(v * v + 2 * braking * std::max(0.0f, along - reach)) * kUnits;
        best = std::min(best, reachable);
    }
    return std::min(best, speedCap);
}

void LevelRider::onFrame() {
    BikeControl* bike = rideBike();
    if (!bike || route.empty()) return;
    const Transform& t = bike->transform();
    const Vec3 p = t.position();

    // Passed: near enough, or beyond the line through the waypoint square to the leg.
    while (next_ + 1 < route.size()) {
        const Vec3 w = route[next_].position;
        const Vec3 from = next_ > 0 ? route[next_ - 1].position : p;
        Vec3 leg = w - from;
        leg.y = 0;
        const Vec3 rel = Vec3(p.x - w.x, 0, p.z - w.z);
        const bool beyond = glm::length(leg) > 0.01f && glm::dot(rel, leg) > 0;
        if (flatDistance(p, w) > reach && !beyond) break;
        ++next_;
    }

    // Steer onto the heading of a point a little ahead on the leg.
    const Vec3 w = route[next_].position;
    Vec3 aim = w;
    if (next_ > 0) {
        const Vec3 a = route[next_ - 1].position;
        Vec3 leg = w - a;
        leg.y = 0;
        const float len = glm::length(leg);
        if (len > 0.01f) {
            const Vec3 dir = leg / len;
            const float s = glm::dot(Vec3(p.x - a.x, 0, p.z - a.z), dir);
            const float look = std::clamp(bike->speed / kUnits * 0.6f, 3.0f, 9.0f);
            aim = a + dir * std::min(len, std::max(0.0f, s) + look);
        }
    }
    const float wanted = std::atan2(aim.x - p.x, aim.z - p.z) * math::kRad2Deg;
    const float error = math::deltaAngle(t.eulerAngles().y, wanted);
    steer(std::clamp(error / 25.0f, -1.0f, 1.0f));

    // Throttle between: a coasting bike brakes hard, so it is never let off fully
    // unless the speed is well over.
    const float target = plannedSpeed(p);
    const float over = bike->speed - target;
    if (over > 6) {
        throttle(0);
        brake(1);
    } else {
        brake(0);
        throttle(std::clamp(0.35f - over * 0.12f, 0.05f, 1.0f));
    }
}

}  // namespace qf::content
