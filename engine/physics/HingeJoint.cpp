#include "engine/physics/HingeJoint.h"

#include <btBulletDynamicsCommon.h>

namespace qf {

void HingeJoint::setLimits(float lowerDegrees, float upperDegrees) {
    useLimits_ = true;
    lower_ = std::min(lowerDegrees, upperDegrees);
    upper_ = std::max(lowerDegrees, upperDegrees);
    changed();
}

void HingeJoint::clearLimits() {
    useLimits_ = false;
    changed();
}

std::unique_ptr<btTypedConstraint> HingeJoint::make(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                    const btTransform& frameB) const {
    // Bullet hinges about the frame's z axis: turn the frame so z lies on our x axis.
    btTransform toZ(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
    auto hinge = std::make_unique<btHingeConstraint>(a, b, frameA * toZ, frameB * toZ, false);
    if (useLimits_) hinge->setLimit(lower_ * SIMD_RADS_PER_DEG, upper_ * SIMD_RADS_PER_DEG);
    return hinge;
}

}  // namespace qf
