#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/JointSpring.h"
#include "engine/physics/WheelFrictionCurve.h"
#include "engine/physics/WheelHit.h"

namespace qf {

class PhysicsWorld;
class Rigidbody;

// A wheel on a suspension, pushing on the rigid body above it. Every step a ray goes
// from the mount point (the object's position plus center) down the object's -Y as
// far as the suspension travel plus the radius; on a hit a spring and damper push
// the body up at the contact, and the tyre grips along and across its rolling
// direction by the friction curves times the suspension load, from the slip between
// the wheel's spin and the ground. The wheel spins from the motor torque, the brake
// torque and the tyre's reaction, with the inertia of a disc of its mass and radius.
class WheelCollider : public Component {
public:
    float radius = 0.5f;
    float mass = 20;                 // kg, for the spin inertia 0.5 m r^2
    float suspensionDistance = 0.3f; // travel, metres
    float forceAppPointDistance = 0; // forces act this far above the contact
    float wheelDampingRate = 0.25f;  // spin damping, N m per rad/s
    Vec3 center{0.0f};               // mount point in the object frame
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction = WheelFrictionCurve::forwardDefault();
    WheelFrictionCurve sidewaysFriction = WheelFrictionCurve::sidewaysDefault();
    float motorTorque = 0;  // N m, positive rolls forward
    float brakeTorque = 0;  // N m, slows the spin towards 0 and never past it
    float steerAngle = 0;   // degrees about the object's up, positive to the right

    // Revolutions per minute, positive rolling forward.
    float rpm() const;
    bool isGrounded() const { return grounded_; }
    bool getGroundHit(WheelHit& out) const;
    std::optional<WheelHit> groundHit() const;
    // Centre of the wheel at the current compression, turned by steer and spin.
    void getWorldPose(Vec3& position, Quat& rotation) const;
    // 0 fully extended to suspensionDistance fully compressed.
    float compression() const { return compression_; }
    // Load over gravity: the mass the suspension carries this step.
    float sprungMass() const;
    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;

    // A body's velocities and mass data while its wheels work on it in turn.
    struct BodyState {
        Vec3 velocity{0.0f};
        Vec3 angularVelocity{0.0f};
        Vec3 centerOfMass{0.0f};
        float inverseMass = 0;
        Vec3 linearFactor{1.0f};
        glm::mat3 inverseInertia{0.0f};
        Vec3 pointVelocity(const Vec3& p) const;
        void applyImpulse(const Vec3& j, const Vec3& at);
        // Impulse per unit change of the point's speed along dir, inverted.
        float inverseEffectiveMass(const Vec3& at, const Vec3& dir) const;
    };

    // Casts the ray; false when the wheel is in the air.
    bool probe(PhysicsWorld& w);
    // Suspension forces of a body's wheels, applied to it; the tyres need the loads.
    static void solveSuspension(WheelCollider* const* wheels, int count, float dt, const Vec3& gravity,
                                BodyState& s);
    void tyrePass(float dt, BodyState& s);
    void combinedGrip(float slip, float sideSlip, float& grip, float& sideGrip) const;
    float inertia() const;
    void turnSpin(float dt);
    // Velocity of the ground under the tyre, and the push back onto it.
    Vec3 groundVelocity() const;
    void pushGround(const Vec3& impulse) const;

    PhysicsWorld* world_ = nullptr;
    Rigidbody* body_ = nullptr;
    Rigidbody* ground_ = nullptr;  // the body under the tyre this step, if any
    bool resolvePending_ = false;
    bool grounded_ = false;
    WheelHit hit_;
    float compression_ = 0;
    float squeeze_ = 0;    // compression as the ray measured it, unclamped
    float spin_ = 0;       // rad/s
    float spinAngle_ = 0;  // degrees, [0, 360)
    Vec3 mount_{0.0f}, up_{0, 1, 0}, rayEnd_{0.0f};
    Vec3 applyAt_{0.0f};
};

}  // namespace qf
