/*
 * Spends a travel budget of speed times step time along the waypoints in each physics step, then
 * turns the object by a limited angle towards the last direction it moved. next_ carries the
 * progress between steps; once it passes the end, a step does nothing until restart.
 */
#include "gameplay/WaypointFollower.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

using namespace qf;

void WaypointFollower::onPhysicsStep() {
    if (arrived() || waypoints.empty()) return;
    const float dt = Time::deltaTime();
    Transform& t = transform();
    Vec3 p = t.position();
    float budget = speed * dt;
    Vec3 heading(0.0f);
    while (next_ < waypoints.size() && budget > 0) {
        const Vec3 to = waypoints[next_] - p;
        const float d = glm::length(to);
        if (d > 1e-4f) heading = to / d;
        // At 12 m/s and a 0.02 s step the budget is 0.24 m. A point 0.1 m away is landed on and
        // 0.14 m goes towards the next; one 0.4 m away is within the default reach, so it counts
        // as passed after a 0.24 m move.
        if (d <= std::max(budget, reach)) {
            p = d <= budget ? waypoints[next_] : p + heading * budget;
            budget -= std::min(d, budget);
            ++next_;
        } else {
            p += heading * budget;
            budget = 0;
        }
    }
    // Turn towards the horizontal way of travel; climbs and descents keep the heading.
    Quat rotation = t.rotation();
    if (heading.x * heading.x + heading.z * heading.z > 1e-4f) {
        const float yaw = t.eulerAngles().y;
        const float wanted = std::atan2(heading.x, heading.z) * math::kRad2Deg;
        // At 90 degrees a second and a 0.02 s step, the heading changes by at most 1.8 degrees.
        const float step = math::clamp(math::deltaAngle(yaw, wanted), -turnRate * dt, turnRate * dt);
        rotation = math::euler(0, yaw + step, 0);
    }
    if (Rigidbody* body = object().component<Rigidbody>(); body && body->isKinematic()) {
        body->movePosition(p);
        body->moveRotation(rotation);
    } else {
        t.setPositionAndRotation(p, rotation);
    }
}
