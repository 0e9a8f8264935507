#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Flies or drives its object through a list of world points at a steady speed,
// turning its heading towards the way it travels, and stops on the last point.
// Switched off until a mission enables it; a kinematic body on the object is
// moved through the physics step so its trigger meets what it passes.
class WaypointFollower : public qf::Component {
public:
    std::vector<qf::Vec3> waypoints;
    float speed = 12;       // m/s
    float turnRate = 90;    // degrees of heading per second
    float reach = 0.5f;     // metres: a waypoint this near counts as passed

    size_t current() const { return next_; }
    bool arrived() const { return !waypoints.empty() && next_ >= waypoints.size(); }
    // Restarts the route from its first point.
    void restart() { next_ = 0; }

    void onPhysicsStep() override;

private:
    size_t next_ = 0;
};
