/*
 * Supplies Bullet's fixed constraint to the Joint base, which works out both frames and handles
 * building and removal.
 */
#include "engine/physics/FixedJoint.h"

#include <btBulletDynamicsCommon.h>

namespace qf {

std::unique_ptr<btTypedConstraint> FixedJoint::make(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                    const btTransform& frameB) const {
    return std::make_unique<btFixedConstraint>(a, b, frameA, frameB);
}

}  // namespace qf
