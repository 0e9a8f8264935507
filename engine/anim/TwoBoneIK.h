#pragma once
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace qf {

// Analytic two-bone inverse kinematics on world positions (upper arm and forearm,
// thigh and shin). Only the rotations of root and mid change; bone lengths and the
// root's position stay.
class TwoBoneIK {
public:
    // Turns root and mid so that end reaches target, the mid joint bending towards
    // the hint point. A target out of reach gets the chain straight, pointing at it;
    // one too close gets the chain folded as far as its lengths allow.
    // True when the target was within reach.
    static bool solve(Transform& root, Transform& mid, Transform& end, const Vec3& target, const Vec3& hint);
};

}  // namespace qf
