#pragma once
#include "engine/physics/Joint.h"

namespace qf {

// Turns about the joint axis only, optionally between two angles (degrees).
class HingeJoint : public Joint {
public:
    bool useLimits() const { return useLimits_; }
    float lowerAngle() const { return lower_; }
    float upperAngle() const { return upper_; }
    void setLimits(float lowerDegrees, float upperDegrees);
    void clearLimits();

protected:
    std::unique_ptr<btTypedConstraint> make(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                            const btTransform& frameB) const override;

private:
    bool useLimits_ = false;
    float lower_ = 0, upper_ = 0;
};

}  // namespace qf
