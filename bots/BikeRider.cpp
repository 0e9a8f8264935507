/*
 * Passes a rider's commands to the chase camera and resets a crashed or stuck bike. Camera and
 * bike come from the rider's own camera when it is set, otherwise from GameManager; without a
 * camera a command is dropped. recover() adds up frame time, so it has to run once per frame.
 */
#include "bots/BikeRider.h"

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "bots/LevelRider.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "gameplay/GameManager.h"
#include "world/CityBuilder.h"

namespace qf::content {

LevelRider& BikeRider::addStreetRider(SceneObject& on, BikeCamera& camera) {
    LevelRider& r = on.addComponent<LevelRider>();
    r.camera = camera;
    r.lookahead = 160;
    r.braking = 3.0f;
    r.reach = 3.0f;
    r.setEnabled(false);
    return r;
}

BikeCamera* BikeRider::rideCamera() const {
    if (camera) return camera.get();
    GameManager* gm = GameManager::instance.get();
    return gm ? gm->bikeCam.get() : nullptr;
}

BikeControl* BikeRider::rideBike() const {
    if (camera) return camera->bikeScript.get();
    GameManager* gm = GameManager::instance.get();
    return gm ? gm->currentBikeControl.get() : nullptr;
}

void BikeRider::throttle(float amount) {
    if (BikeCamera* cam = rideCamera()) cam->BikeAccelForward(amount);
}

void BikeRider::brake(float amount) {
    // A brake of 0.7 goes out as -0.7; subtracting from zero keeps a released brake at 0 rather
    // than -0.
    if (BikeCamera* cam = rideCamera()) cam->BikeAccelBack(0.0f - amount);
}

void BikeRider::steer(float bars) {
    if (BikeCamera* cam = rideCamera()) cam->BikeSteer(bars);
}

void BikeRider::handBrake(bool on) {
    if (BikeCamera* cam = rideCamera()) cam->BikeHandBrake(on);
}

void BikeRider::nitro(bool on) {
    if (BikeCamera* cam = rideCamera()) cam->BikeShift(on);
}

void BikeRider::letGo() {
    throttle(0);
    brake(0);
    steer(0);
}

void BikeRider::standStill() {
    // Disabled first, so the street rider does not go on riding once the controls are released.
    if (LevelRider* r = street_.get()) r->setEnabled(false);
    letGo();
    handBrake(true);
}

bool BikeRider::recover() {
    BikeCamera* cam = rideCamera();
    BikeControl* bike = rideBike();
    if (!cam || !bike) return false;
    const float dt = Time::deltaTime();
    // Each timer falls back to 0 when its condition fails, so only an unbroken crash or stall
    // counts.
    crashed_ = bike->crash ? crashed_ + dt : 0;
    stuck_ = bike->accelFwd > 0.2f && bike->speed < 2 ? stuck_ + dt : 0;
    if (crashed_ > kDownFor || stuck_ > kStuckFor) {
        // Read before the timers are cleared, so onRecovered can tell a crash from a stall.
        const bool crashed = crashed_ > kDownFor;
        cam->RestBike();
        crashed_ = stuck_ = 0;
        onRecovered(crashed);
        return true;
    }
    return bike->crash;
}

LevelRider& BikeRider::streetRider() {
    if (LevelRider* r = street_.get()) return *r;
    // The first call needs a ride camera; later calls reuse the rider kept in street_.
    LevelRider& r = addStreetRider(object(), *rideCamera());
    street_ = r;
    return r;
}

LevelRider* BikeRider::streetRiderIfAny() const { return street_.get(); }

const RoadGraph& BikeRider::roads() {
    if (!roads_) roads_ = CityBuilder::roadGraph();
    return *roads_;
}

}  // namespace qf::content
