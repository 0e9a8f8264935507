#include "bots/MarkerRider.h"

#include <cstdio>
#include <vector>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "world/CityBuilder.h"
#include "bots/LevelRider.h"
#include "bots/MissionRider.h"
#include "bots/RoadRoute.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "gameplay/CollisionInfo.h"
#include "gameplay/GameManager.h"

namespace qf::content {

bool MarkerRider::pickMarker(BikeControl& bike) {
    const Vec3 p = bike.transform().position();
    SceneObject* best = nullptr;
    float shortest = 1e30f;
    for (CollisionInfo* c : Engine::current().findObjectsOfType<CollisionInfo>()) {
        if (c->currentColliderInfo != CurrentColliderInfo::MissionObject) continue;
        SceneObject& o = c->object();
        const float length = RoadRoute::length(
            RoadRoute::plan(*roads_, p, bike.transform().forward(), CityBuilder::onRoad(o.transform().position()), Vec3(0, 0, 1)));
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
    GameManager* gm = GameManager::instance.get();
    BikeCamera* cam = gm ? gm->bikeCam.get() : nullptr;
    BikeControl* bike = gm ? gm->currentBikeControl.get() : nullptr;
    if (!cam || !bike || Time::timeScale() == 0) return;
    if (!roads_) roads_ = CityBuilder::roadGraph();
    if (!rider_) rider_ = MissionRider::addStreetRider(object(), *cam);
    if (!marker_ && !pickMarker(*bike)) return;
    const Vec3 p = bike->transform().position();
    const Vec3 at = CityBuilder::onRoad(marker_->transform().position());
    if (flatDistance(p, at) < 2.5f || stopped_) {
        // In the marker (6 m across): stand there.
        stopped_ = true;
        rider_->setEnabled(false);
        cam->BikeAccelForward(0);
        cam->BikeAccelBack(0);
        cam->BikeSteer(0);
        cam->BikeHandBrake(true);
        return;
    }
    if (!planned_) {
        RoadRoute::Options o;
        o.endSpeed = 12;  // slow enough to stop inside the marker
        // The markers stand on the kerb lane of northbound streets.
        std::vector<LevelRider::Point> route =
            RoadRoute::withStreetPoints(p, RoadRoute::plan(*roads_, p, bike->transform().forward(), at, Vec3(0, 0, 1), o),
                                        20, o.streetSpeed);
        RoadRoute::dropPassed(route, p, bike->transform().forward());
        rider_->setRoute(std::move(route));
        rider_->setEnabled(true);
        planned_ = true;
    }
    cam->BikeHandBrake(false);
}

}  // namespace qf::content
