/*
 * Rides one scripted run frame by frame and ends it through finish(), which lets go of the
 * controls and may quit the game. Two clocks drive it: elapsed_ for the whole run and phaseTime_
 * since the last phase change. The brake test and the wall crash advance through phase_, reading
 * the bike's speed or crash flag to decide when to move on; full throttle goes by elapsed_ alone.
 */
#include "bots/Autopilot.h"

#include "bike/BikeControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace qf::content {

std::optional<Autopilot::Kind> Autopilot::parse(std::string_view name) {
    if (name == "full-throttle") return Kind::FullThrottle;
    if (name == "brake-test") return Kind::BrakeTest;
    if (name == "wall-crash") return Kind::WallCrash;
    return std::nullopt;
}

const std::vector<std::string>& Autopilot::names() {
    static const std::vector<std::string> all{"full-throttle", "brake-test", "wall-crash"};
    return all;
}

void Autopilot::holdLane() {
    BikeControl* bike = rideBike();
    if (!bike) return;
    const Transform& t = bike->transform();
    // Aim back at the lane centre a few metres ahead, then steer onto that heading.
    float offset = laneX - t.position().x;
    // Two metres off centre asks for 6 degrees; a bike facing straight down the lane then steers
    // at 0.48. From 4 m out the wanted heading stays at 12 degrees.
    float wantedYaw = math::clamp(offset * 3.0f, -12.0f, 12.0f);
    float error = math::deltaAngle(t.eulerAngles().y, wantedYaw);
    steer(math::clamp(error * 0.08f, -1.0f, 1.0f));
}

void Autopilot::finish() {
    letGo();
    // letGo leaves nitro as it is, so it is switched off separately.
    nitro(false);
    done_ = true;
    if (quitWhenDone) Engine::current().quit();
}

void Autopilot::onFrame() {
    BikeControl* bike = rideBike();
    // Frames without a bike count towards neither clock.
    if (done_ || !bike) return;
    const float dt = Time::deltaTime();
    elapsed_ += dt;
    phaseTime_ += dt;
    if (elapsed_ >= timeout) {
        finish();
        return;
    }
    auto next = [&] {
        ++phase_;
        phaseTime_ = 0;
    };

    switch (kind) {
    case Kind::FullThrottle:
        holdLane();
        throttle(1);
        if (elapsed_ >= runTime) finish();
        break;

    case Kind::BrakeTest:
        if (phase_ == 0) {
            holdLane();
            throttle(1);
            if (bike->speed >= brakeFromSpeed) {
                // Off the throttle first, so the engine brakes the front wheel too.
                throttle(0);
                steer(0);
                brakeStart_ = bike->transform().position();
                next();
            }
        } else if (phase_ == 1) {
            if (phaseTime_ >= 0.1f) {
                // Into a gentle bend: the locked rear steps out and marks the road.
                handBrake(true);
                steer(brakeSteer);
                next();
            }
        } else if (phase_ == 2) {
            if (bike->speed < 0.5f) {
                // Straight-line distance from where the throttle was lifted, so the 0.1 s of
                // coasting counts too.
                brakeDistance_ = glm::length(bike->transform().position() - brakeStart_);
                next();
            }
        } else if (phaseTime_ >= 1) {
            handBrake(false);
            finish();
        }
        break;

    case Kind::WallCrash:
        if (phase_ == 0) {
            holdLane();
            throttle(1);
            nitro(true);
            // The launch happens once; repeating it each frame would pin the bike's velocity and
            // overrule the physics.
            if (!launched_) {
                if (SceneObject* wall = Engine::current().find("Far Wall")) {
                    const BoxCollider* box = wall->component<BoxCollider>();
                    // Near side of the wall for a bike coming along +z; without a box the wall's
                    // centre stands in.
                    const float face = wall->transform().position().z - (box ? box->size().z * 0.5f : 0.0f);
                    Rigidbody* body = bike->object().component<Rigidbody>();
                    if (body && face - bike->transform().position().z < launchRun) {
                        // The default 210 / 2.7 gives about 77.8 units per second along the bike's
                        // own heading.
                        body->setVelocity(bike->transform().forward() * (launchSpeed / 2.7f));
                        launched_ = true;
                    }
                }
            }
            if (bike->crash) {
                crashed_ = true;
                throttle(0);
                nitro(false);
                steer(0);
                next();
            }
        } else if (phaseTime_ >= 4) {
            finish();
        }
        break;
    }
}

}  // namespace qf::content
