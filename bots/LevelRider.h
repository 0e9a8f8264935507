#pragma once
#include <vector>

#include "bots/BikeRider.h"
#include "engine/core/Math.h"

namespace qf::content {

// Distance seen from above: the bots ride on x and z alone.
float flatDistance(const Vec3& a, const Vec3& b);

// The level bot: rides a level's hidden route through the chase camera's control
// operations only, as a player's thumbs would. It aims at the next waypoint,
// brakes early enough to meet each waypoint's speed, and holds the throttle part
// way to keep the speed between.
class LevelRider : public BikeRider {
public:
    struct Point {
        Vec3 position;  // world; only x and z matter
        float speed;    // bike speed units
    };

    std::vector<Point> route;
    float reach = 2.5f;          // metres: a waypoint this near counts as passed
    float braking = 2.2f;        // m/s² the rider plans to brake with
    float lookahead = 80;        // metres of the route the braking plan looks at
    float speedCap = 1e9f;       // bike speed units never planned above (a rider keeping pace)

    size_t waypoint() const { return next_; }
    // Rides a new route from its first point on.
    void setRoute(std::vector<Point> points) {
        route = std::move(points);
        next_ = 0;
    }
    void onFrame() override;

    float plannedSpeed(const Vec3& at) const;

private:
    size_t next_ = 0;
};

}  // namespace qf::content
