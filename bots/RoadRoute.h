#pragma once
#include <optional>
#include <vector>

#include "bots/LevelRider.h"
#include "engine/core/Math.h"
#include "gameplay/RoadGraph.h"

namespace qf::content {

// The way a rider takes through the city's streets: from where the bike is,
// heading its way, along the lanes and the turns of the road graph to a point,
// the shortest way by length. Lanes change along a street as the next turn needs;
// the route ends on the point itself. Speeds are planned per point: quick on the
// streets, slow through the turns.
class RoadRoute {
public:
    struct Options {
        float streetSpeed = 55;  // bike speed units on a street
        float turnFactor = 1.0f; // of a turn path's own speed limit
        float endSpeed = 30;     // when passing the end point
    };

    // `towards`: the way to be heading at the end point, when it matters (a street
    // has a lane each way).
    static std::vector<LevelRider::Point> plan(const RoadGraph& roads, const Vec3& from, const Vec3& forward,
                                               const Vec3& to, std::optional<Vec3> towards, const Options& options);
    static std::vector<LevelRider::Point> plan(const RoadGraph& roads, const Vec3& from, const Vec3& forward,
                                               const Vec3& to, std::optional<Vec3> towards = std::nullopt);
    // The route ridden from `from` with a point every `step` metres along its long legs, at `speed`: a
    // rider holds a point's speed all the way to it, so a street that ends in a turn
    // is otherwise ridden at the turn's speed; braking for the turn still comes in time.
    static std::vector<LevelRider::Point> withStreetPoints(const Vec3& from, const std::vector<LevelRider::Point>& route,
                                                           float step, float speed);
    // Drops the first points that lie just behind a rider at `from` heading `forward`
    // (a lane end it has already run past): riding to them would turn it round.
    static void dropPassed(std::vector<LevelRider::Point>& route, const Vec3& from, const Vec3& forward);
    // Length of a polyline seen from above.
    static float length(const std::vector<LevelRider::Point>& route);
};

}  // namespace qf::content
