#pragma once
#include "engine/core/Math.h"

namespace qf {

class Collider;

// Where and how a wheel touches the ground.
struct WheelHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    Vec3 forwardDir{0.0f};   // rolling direction in the ground plane
    Vec3 sidewaysDir{0.0f};  // to the wheel's right in the ground plane
    float force = 0;         // suspension force, newtons
    // (ground speed - tyre speed) / speed along forwardDir: positive braking, negative driving.
    float forwardSlip = 0;
    // Sliding speed along sidewaysDir over the rolling speed (at least 1 m/s).
    float sidewaysSlip = 0;
    Collider* collider = nullptr;
};

}  // namespace qf
