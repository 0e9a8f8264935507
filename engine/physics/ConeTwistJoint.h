#pragma once
#include "engine/physics/Joint.h"

namespace qf {

// A ball joint for limbs: the connected body twists about the joint axis within
// ±twistLimit and swings within ±swing1Limit about the secondary axis and
// ±swing2Limit about the third axis (degrees).
class ConeTwistJoint : public Joint {
public:
    float twistLimit() const { return twist_; }
    float swing1Limit() const { return swing1_; }
    float swing2Limit() const { return swing2_; }
    void setLimits(float twistDegrees, float swing1Degrees, float swing2Degrees);

protected:
    std::unique_ptr<btTypedConstraint> make(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                            const btTransform& frameB) const override;

private:
    float twist_ = 20, swing1_ = 45, swing2_ = 45;
};

}  // namespace qf
