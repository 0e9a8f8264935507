/*
 * Picks a mission marker once, plans one road route to it, hands that to the street rider and then
 * only watches the distance. Near the marker it latches stopped_ and holds the bike there. The
 * street rider does all the steering and pedalling in between.
 */
#include "bots/MarkerRider.h"

#include <cstdio>
#include <vector>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "world/CityBuilder.h"
#include "bots/LevelRider.h"
#include "bots/RoadRoute.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "gameplay/CollisionInfo.h"
#include "gameplay/GameManager.h"

namespace qf::content {

// Compares planned road routes, not straight lines, so a marker just across a block can lose to
// one farther off but quicker to reach. Without a marker it returns false and onFrame() asks again
// next frame.
bool MarkerRider::pickMarker(BikeControl& bike) {
    const Vec3 p = bike.transform().position();
    SceneObject* best = nullptr;
    float shortest = 1e30f;
    for (CollisionInfo* c : Engine::current().findObjectsOfType<CollisionInfo>()) {
        if (c->currentColliderInfo != CurrentColliderInfo::MissionObject) continue;
        SceneObject& o = c->object();
        const float length = RoadRoute::length(
            RoadRoute::plan(roads(), p, bike.transform().forward(), CityBuilder::onRoad(o.transform().position()), Vec3(0, 0, 1)));
        if (length < shortest) shortest = length, best = &o;
    }
    if (!best) return false;
    marker_ = best;
    std::printf("quillfarrow: autopilot marker rides to the mission marker at (%.0f, %.0f)\n",
                best->transform().position().x, best->transform().position().z);
    std::fflush(stdout);
    return true;
}

void MarkerRider::onFrame() {
    BikeControl* bike = rideBike();
    if (!rideCamera() || !bike || Time::timeScale() == 0) return;
    streetRider();
    if (!marker_ && !pickMarker(*bike)) return;
    const Vec3 p = bike->transform().position();
    const Vec3 at = CityBuilder::onRoad(marker_->transform().position());
    // stopped_ keeps the bike standing even if it rolls back out of the 2.5 m.
    if (flatDistance(p, at) < 2.5f || stopped_) {
        // In the marker (6 m across): stand there.
        stopped_ = true;
        standStill();
        return;
    }
    if (!planned_) {
        RoadRoute::Options o;
        o.endSpeed = 12;  // slow enough to stop inside the marker
        // The markers stand on the kerb lane of northbound streets.
        std::vector<LevelRider::Point> route =
            RoadRoute::withStreetPoints(p, RoadRoute::plan(roads(), p, bike->transform().forward(), at, Vec3(0, 0, 1), o),
                                        20, o.streetSpeed);
        RoadRoute::dropPassed(route, p, bike->transform().forward());
        // The route goes in before the rider is switched on, so it starts on the new first point.
        LevelRider& rider = streetRider();
        rider.setRoute(std::move(route));
        rider.setEnabled(true);
        planned_ = true;
    }
    // Let go each frame of the ride, as the rider itself sets only pedals and bars.
    handBrake(false);
}

}  // namespace qf::content
