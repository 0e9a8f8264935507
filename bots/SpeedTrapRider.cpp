#include "bots/SpeedTrapRider.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "world/CityBuilder.h"
#include "bots/LevelRider.h"
#include "bots/RoadRoute.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "gameplay/GameManager.h"
#include "gameplay/TriggerEnterExit.h"
#include "ui/CanvasManager.h"

namespace qf::content {
namespace {

constexpr float kFlatOut = 220;  // bike speed units: never held back on the run-up

}  // namespace

TriggerEnterExit* SpeedTrapRider::target() const {
    SceneObject* t = trap_.get();
    return t ? t->component<TriggerEnterExit>() : nullptr;
}

bool SpeedTrapRider::pickTrap(BikeControl& bike) {
    const Vec3 p = bike.transform().position();
    const auto& xs = CityBuilder::streetsX();
    const auto& zs = CityBuilder::streetsZ();
    auto inCity = [&](const Vec3& q) {
        return q.x > xs.front() + 20 && q.x < xs.back() - 20 && q.z > zs.front() + 20 && q.z < zs.back() - 20;
    };
    // The shortest ride to a run-up, over the traps a run-up's speed beats (any, if none does)
    // and both ways along each trap's street.
    float best = 1e30f;
    for (bool anyTrap : {false, true}) {
        for (TriggerEnterExit* t : Engine::current().findObjectsOfType<TriggerEnterExit>()) {
            if (!anyTrap && t->speedToBeCapture > kBeatable) continue;
            // The gantry spans the road; its local x runs along the street.
            Vec3 d = t->transform().right();
            d = glm::normalize(Vec3(d.x, 0, d.z));
            for (const Vec3 way : {d, -d}) {
                // On the kerb lane of that way (traffic keeps to the right).
                const Vec3 lane = Vec3(way.z, 0, -way.x) * (CityBuilder::kLaneWidth * 1.5f);
                const Vec3 start = CityBuilder::onRoad(t->transform().position() - way * kRunUp) + lane;
                if (!inCity(start)) continue;
                const float length =
                    RoadRoute::length(RoadRoute::plan(roads(), p, bike.transform().forward(), start, way));
                if (length >= best) continue;
                best = length;
                trap_ = t->object();
                along_ = way;
                lane_ = lane;
                runUp_ = start;
            }
        }
        if (trap_) break;
    }
    if (!trap_) return false;
    const Vec3 at = trap_->transform().position();
    std::printf("quillfarrow: autopilot speed-trap rides for the %.0f trap at (%.0f, %.0f)\n",
                target()->speedToBeCapture, at.x, at.z);
    std::fflush(stdout);
    return true;
}

void SpeedTrapRider::plan(BikeControl& bike) {
    const Vec3 p = bike.transform().position();
    RoadRoute::Options o;
    o.endSpeed = 60;
    std::vector<LevelRider::Point> route = RoadRoute::withStreetPoints(
        p, RoadRoute::plan(roads(), p, bike.transform().forward(), runUp_, along_, o), 20, o.streetSpeed);
    // On from the run-up's start straight along the lane it arrived in.
    const Vec3 lane = route.empty() ? runUp_ : route.back().position;
    for (float s = 25; s <= kRunUp + 40; s += 25) route.push_back({lane + along_ * s, kFlatOut});
    RoadRoute::dropPassed(route, p, bike.transform().forward());
    LevelRider& rider = streetRider();
    rider.setRoute(std::move(route));
    rider.setEnabled(true);
    planned_ = true;
    ranUp_ = false;
}

void SpeedTrapRider::onRecovered(bool) { planned_ = false; }

void SpeedTrapRider::onFrame() {
    GameManager* gm = GameManager::instance.get();
    BikeControl* bike = rideBike();
    if (!rideCamera() || !bike || Time::timeScale() == 0 || (gm && gm->speedCaptureRunning())) return;
    streetRider();
    if (!trap_ && !pickTrap(*bike)) return;
    if (recover()) return;
    const Vec3 p = bike->transform().position();
    const Vec3 trap = CityBuilder::onRoad(trap_->transform().position()) + lane_;
    // Gone through without the photo (too slow, or the answer given): round again.
    if (ranUp_ && glm::dot(p - trap, along_) > 30) planned_ = false;
    if (!planned_) plan(*bike);
    const float into = glm::dot(p - runUp_, along_);
    const bool onRunUp = into > -5 && glm::dot(p - trap, along_) < 0 &&
                         glm::length(Vec3(p - runUp_) - along_ * into) < 12;
    ranUp_ = ranUp_ || onRunUp;
    nitro(onRunUp && glm::dot(bike->transform().forward(), along_) > 0.97f);
    handBrake(false);
}

}  // namespace qf::content
