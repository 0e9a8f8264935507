/*
 * Builds Bullet's cone-twist constraint from limits held in degrees, converting them to radians
 * only when the constraint is made.
 */
#include "engine/physics/ConeTwistJoint.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace qf {

// Each limit is a half-range applied to both sides, so the sign is dropped: -30 is stored as 30,
// and 200 as 180.
void ConeTwistJoint::setLimits(float twistDegrees, float swing1Degrees, float swing2Degrees) {
    twist_ = std::clamp(std::abs(twistDegrees), 0.0f, 180.0f);
    swing1_ = std::clamp(std::abs(swing1Degrees), 0.0f, 180.0f);
    swing2_ = std::clamp(std::abs(swing2Degrees), 0.0f, 180.0f);
    changed();
}

std::unique_ptr<btTypedConstraint> ConeTwistJoint::make(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                        const btTransform& frameB) const {
    auto cone = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
    // Bullet's first swing span is about the frame's z, the second about its y.
    cone->setLimit(swing2_ * SIMD_RADS_PER_DEG, swing1_ * SIMD_RADS_PER_DEG, twist_ * SIMD_RADS_PER_DEG);
    return cone;
}

}  // namespace qf
