#pragma once
#include "engine/physics/Joint.h"

namespace qf {

// Holds the two bodies in the pose they had when joined.
class FixedJoint : public Joint {
protected:
    std::unique_ptr<btTypedConstraint> make(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                            const btTransform& frameB) const override;
};

}  // namespace qf
