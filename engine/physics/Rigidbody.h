#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btCollisionShape;
class btRigidBody;
class btTransform;

namespace qf {

class Collider;
class Joint;
class PhysicsWorld;
class WheelCollider;

enum class ForceMode {
    Force,           // newtons, over the next step
    Acceleration,    // metres per second squared, over the next step, whatever the mass
    Impulse,         // newton seconds, at once
    VelocityChange,  // metres per second, at once, whatever the mass
};

// Flags for Rigidbody::setConstraints. Position freezes are along world axes,
// rotation freezes about the object's own axes.
namespace RigidbodyConstraints {
inline constexpr uint32_t None = 0;
inline constexpr uint32_t FreezePositionX = 1u << 1;
inline constexpr uint32_t FreezePositionY = 1u << 2;
inline constexpr uint32_t FreezePositionZ = 1u << 3;
inline constexpr uint32_t FreezeRotationX = 1u << 4;
inline constexpr uint32_t FreezeRotationY = 1u << 5;
inline constexpr uint32_t FreezeRotationZ = 1u << 6;
inline constexpr uint32_t FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr uint32_t FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr uint32_t FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

// A simulated body. Its colliders are the ones on its object and on children that
// have no rigid body of their own. Every step its pose is written back into the
// object's transform; moving the transform by hand teleports the body.
class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float kg);
    // Linear damping: each step velocity *= 1 - step * drag (never below 0).
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    // Moved only by its transform, movePosition and moveRotation; pushes but is never pushed.
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);
    uint32_t constraints() const { return constraints_; }
    void setConstraints(uint32_t flags);
    // Radians per second.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float w);

    // Metres per second, of the centre of mass.
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    // Radians per second, world axes.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);
    // Velocity of a world point moving with the body.
    Vec3 pointVelocity(const Vec3& worldPoint) const;

    // In the object's local frame; taken from the colliders until set.
    Vec3 centerOfMass() const;
    void setCenterOfMass(const Vec3& local);
    void resetCenterOfMass();
    Vec3 worldCenterOfMass() const;
    // Principal moments (kg m^2) and the rotation of their axes in the object frame;
    // taken from the colliders and the mass until set.
    Vec3 inertiaTensor() const;
    Quat inertiaTensorRotation() const;
    void setInertiaTensor(const Vec3& principalMoments);
    void resetInertiaTensor();

    // Pose of the object as the body holds it.
    Vec3 position() const;
    Quat rotation() const;
    // Teleports.
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    // A kinematic body travels there during the next step (pushing what is in the
    // way); a dynamic one is put there at once, keeping its velocity.
    void movePosition(const Vec3& p);
    void moveRotation(const Quat& q);

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void sleep();
    void wakeUp();

    // The Bullet body while in the world, else null.
    btRigidBody* bulletBody() const { return inWorld_ ? body_.get() : nullptr; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    friend class WheelCollider;
    friend class Joint;
    friend class Collider;
    friend class ContactTracker;

    // Friction of every surface; Bullet multiplies the two sides, so this gives 0.6.
    static constexpr float kFriction = 0.7746f;
    static btCollisionShape* emptyShape();

    // ---- used by the world
    void createBody();
    void markMassDirty();
    btTransform frameTransform() const;
    btTransform childTransform(const Collider& c) const;
    bool usingCompound() const;
    Vec3 inertiaTimes(const Vec3& w) const;
    // A transform moved by hand moves the body.
    void syncPose();
    // Shape, mass, centre of mass and inertia from the attached colliders.
    void rebuild(PhysicsWorld& w);
    // Centre of mass, inertia or constraints changed, colliders did not.
    void updateMassFrame();
    void computeMassFrame(Vec3& com, Quat& axes, Vec3& inertia) const;
    void applyMassProps();
    void applyDamping(float dt);
    void syncIn(float dt);
    void writeBack();
    void projectRotationLocks();
    void objectPose(Vec3& pos, Quat& rot) const;
    void teleportTo(const Vec3& pos, const Quat& rot);
    // A kinematic body sent to the object pose: it travels there during the step, and
    // its broadphase box follows at once.
    void sendKinematic(const Vec3& p, const Quat& q);
    Collider* colliderAt(int childIndex) const;
    void detach(Collider& c);

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    uint32_t constraints_ = 0;
    float maxAngularVelocity_ = 7;
    bool comSet_ = false;
    Vec3 comLocal_{0.0f};
    bool inertiaSet_ = false;
    Vec3 inertiaSetValue_{1.0f};

    // Bullet state; the body frame sits at the centre of mass, turned to the principal axes.
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCollisionShape> compound_;
    bool inWorld_ = false;
    PhysicsWorld* world_ = nullptr;
    int depth_ = 0;
    Vec3 frameCom_{0.0f};          // body frame in the object frame
    Quat frameRot_{1, 0, 0, 0};
    Vec3 inertia_{1.0f};
    float thickness_ = 0;  // smallest size of its shape's box
    bool shapeDirty_ = false;
    bool massDirty_ = false;
    bool hasChildColliders_ = false;  // colliders on other objects than its own
    std::vector<Collider*> solids_;    // compound children, in child order
    std::vector<Collider*> triggers_;
    std::vector<WheelCollider*> wheels_;
    std::vector<Joint*> joints_;

    // Values set before the body exists, or queued for the next step.
    Vec3 pendingVelocity_{0.0f}, pendingAngular_{0.0f};
    Vec3 force_{0.0f}, torque_{0.0f}, impulse_{0.0f}, angularImpulse_{0.0f};
    bool hasForces_ = false;
    bool movePositionPending_ = false, moveRotationPending_ = false;
    bool kinematicMoved_ = false;
    Vec3 kinematicPos_{0.0f};  // the object pose a kinematic body was last sent to
    Quat kinematicRot_{1, 0, 0, 0};
    Vec3 moveTargetPos_{0.0f};
    Quat moveTargetRot_{1, 0, 0, 0};
    Vec3 writtenPos_{0.0f};  // object pose last written or read, to notice a hand-made move
    Quat writtenRot_{1, 0, 0, 0};
    uint32_t syncedVersion_ = 0;  // of the transform's pose at the last syncPose
    float dampingStep_ = -1, dampingDrag_ = -1, dampingAngular_ = -1;
    Vec3 preStepVelocity_{0.0f};
};

}  // namespace qf
