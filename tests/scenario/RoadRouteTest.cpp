// The mission bot's way through the streets: planned on the city's road graph and
// ridden by the bike through the chase camera's controls.
#include <gtest/gtest.h>

#include "bike/BikeCamera.h"
#include "world/CityBuilder.h"
#include "bots/LevelRider.h"
#include "bots/MissionRider.h"
#include "bots/RoadRoute.h"
#include "tests/scenario/CitySession.h"

namespace {

using namespace qf;
using content::CityBuilder;
using content::RoadRoute;

// Distance on the ground plan: height is left out, so the bike's 0.5 start against the target's
// 0.45 adds nothing.
float flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// One journey: the bike's place, the direction it faces there, and the goal. The heading matters
// because a goal behind the bike needs a way round, not a straight line back.
struct PlanCase {
    const char* name;
    Vec3 from, heading, to;
};

TEST(RoadRoute, PlansStayOnTheStreetsAndEndOnThePoint) {
    auto g = CityBuilder::roadGraph();
    const PlanCase cases[] = {
        {"ahead on the same street", {7.55f, 0.45f, -60}, {0, 0, 1}, {7.55f, 0.45f, 20}},
        {"behind: round in a junction", {7.55f, 0.45f, -20}, {0, 0, 1}, {-3, 0.45f, -60}},
        {"across the city", {7.55f, 0.45f, -29}, {0, 0, 1}, {-382.45f, 0.45f, 243.75f}},
        {"a left turn", {247, 0.45f, 173}, {1, 0, 0}, {262.3f, 0.45f, 297}},
    };
    for (const PlanCase& c : cases) {
        const auto route = RoadRoute::plan(*g, c.from, c.heading, c.to, std::nullopt);
        ASSERT_FALSE(route.empty()) << c.name;
        EXPECT_LT(flat(route.back().position, c.to), 0.01f) << c.name;
        // Every metre of the way, from the bike on, is on a street or in a junction.
        Vec3 at = c.from;
        float along = 0;
        for (const auto& p : route) {
            const float d = flat(at, p.position);
            // Samples each leg at 1 m steps. A leg of zero length skips the loop, so t / d never
            // divides by zero, and a leg's end is checked as the start of the next one.
            for (float t = 0; t < d; t += 1.0f) {
                const Vec3 q = glm::mix(at, p.position, t / d);
                ASSERT_TRUE(g->onRoad(q)) << c.name << " at " << q.x << ", " << q.z;
            }
            along += d;
            at = p.position;
        }
        // No detours: within a block's round of the distance along the grid.
        const float grid = std::abs(c.to.x - c.from.x) + std::abs(c.to.z - c.from.z);
        // For "across the city" the grid distance is 390 + 272.75 = 662.75 m, so the route may
        // measure from 647.75 to 962.75 m. The lower bound allows for legs that cut a corner,
        // which makes them shorter than the grid.
        EXPECT_LT(along, grid + 300) << c.name;
        EXPECT_GT(along, grid - 15) << c.name;
    }
}

TEST(RoadRoute, TheBikeRidesToAFarPointThroughTheCameraControls) {
    test::CitySession city;
    BikeControl& bike = city.bike();
    const Vec3 start(7.55f, 0.5f, -29.25f), target(-382.45f, 0.45f, 243.75f);
    bike.transform().setPositionAndRotation(start, Quat(1, 0, 0, 0));
    city.frames(2);
    auto& rider = content::MissionRider::addStreetRider(city.engine.createObject("Rider"), *city.gm().bikeCam);
    // The plan starts from the very point where the bike was placed, and the rider gets its route
    // before it is enabled.
    rider.setRoute(RoadRoute::plan(*CityBuilder::roadGraph(), start, Vec3(0, 0, 1), target, std::nullopt));
    rider.setEnabled(true);
    // Starts far above any real distance, so the first sample replaces it. The minimum is kept,
    // sampled every half second, and the ride ends early once it is 4 m or less.
    float closest = 1e9f, seconds = 0;
    for (; seconds < 90 && closest > 4; seconds += 0.5f) {
        city.seconds(0.5f);
        closest = std::min(closest, flat(bike.transform().position(), target));
        ASSERT_FALSE(bike.crash) << "after " << seconds << " s";
    }
    EXPECT_LT(closest, 4.0f) << "after " << seconds << " s";
}

}  // namespace
