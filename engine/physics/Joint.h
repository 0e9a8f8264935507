#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace qf {

class PhysicsWorld;
class Rigidbody;

// Ties the rigid body on this object to a connected body, or to the world when
// there is none. The joint frame sits at `anchor` in this object's frame with its
// x axis along `axis` and its y axis along `secondaryAxis`; where that frame lies in
// the connected body is taken when the joint is first built, so the bodies start
// from the pose they have then.
class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    Rigidbody* connectedBody() const;
    void setConnectedBody(Rigidbody* body);
    Vec3 anchor() const { return anchor_; }
    void setAnchor(const Vec3& local);
    Vec3 axis() const { return axis_; }
    void setAxis(const Vec3& local);
    Vec3 secondaryAxis() const { return secondary_; }
    void setSecondaryAxis(const Vec3& local);
    // Whether the two joined bodies still collide with each other.
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool on);
    // Both bodies are in the world and the constraint acts.
    bool isActive() const { return constraint_ != nullptr; }

    void onEnable() override;
    void onDisable() override;

protected:
    // The constraint between a and b, given frames (x = axis, y = secondary axis)
    // in each body's frame.
    virtual std::unique_ptr<btTypedConstraint> make(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                    const btTransform& frameB) const = 0;
    // Settings changed: the constraint is made again before the next step.
    void changed();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    bool build(PhysicsWorld& w);
    void tearDown();
    void jointFrame(Vec3& pos, Quat& rot) const;

    Vec3 anchor_{0.0f};
    Vec3 axis_{1, 0, 0};
    Vec3 secondary_{0, 1, 0};
    bool enableCollision_ = false;
    Ref<Rigidbody> connected_;

    PhysicsWorld* world_ = nullptr;
    bool pending_ = false;
    bool connectedFrameKnown_ = false;
    Vec3 connectedPos_{0.0f};  // joint frame in the connected object's frame (or the world)
    Quat connectedRot_{1, 0, 0, 0};
    Rigidbody* builtA_ = nullptr;
    Rigidbody* builtB_ = nullptr;
    std::unique_ptr<btTypedConstraint> constraint_;
};

}  // namespace qf
