#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btCollisionObject;
class btCollisionShape;

namespace qf {

class PhysicsWorld;
class Rigidbody;

// A shape in the physics world. Under a rigid body (on its object or a child) it is
// part of that body; without one it is static. A trigger collider never pushes: it
// only reports what enters and leaves it.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    void setTrigger(bool on);
    // Offset of the shape in its object's local frame.
    Vec3 center() const { return center_; }
    void setCenter(const Vec3& c);

    // The rigid body this collider moves with; null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // Enabled on an active object, so part of the physics world.
    bool inWorld() const { return membership_ != Membership::Out; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    // A new shape for an object of the given world scale, centred on the collider's centre.
    virtual std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const = 0;
    virtual float volume(const Vec3& scale) const = 0;
    // False for shapes that only ever stand still (triangle meshes).
    virtual bool joinsBodies() const { return true; }
    // Contacts always push out of the shape's front (triangle meshes).
    virtual bool oneSided() const { return false; }
    // The shape's parameters changed: it is rebuilt before the next query or step.
    void shapeChanged();
    // Out of the world at once (pairs dropped without reactions), and back in.
    void leaveWorld();
    void rejoinWorld();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend class ContactTracker;
    friend class WheelCollider;

    // Pose of the shape (centre included) in `frame`'s position and rotation, in
    // metres; in the world for a null frame.
    void relativePose(const SceneObject* frame, Vec3& pos, Quat& rot) const;

    bool trigger_ = false;
    Vec3 center_{0.0f};

    // Where the collider stands in the physics world. Only the world changes it.
    enum class Membership {
        Out,         // not in the world
        Pending,     // in the world, filed again at the next flush (it may still sit where it was)
        Part,        // a solid shape in its body's compound
        Standalone,  // its own Bullet object: static, or a trigger riding on its body
    };
    Membership membership_ = Membership::Out;
    PhysicsWorld* world_ = nullptr;                  // set while not Out
    Rigidbody* body_ = nullptr;                     // the body it is attached to
    std::unique_ptr<btCollisionShape> shape_;
    Vec3 shapeScale_{1.0f};
    std::unique_ptr<btCollisionObject> standalone_;  // its own Bullet object (static or trigger)
    Vec3 placedPos_{0.0f};                           // where the standalone object was put
    Quat placedRot_{1, 0, 0, 0};
    uint32_t placedVersion_ = 0;                     // of its transform's pose, then
    Vec3 relPos_{0.0f};                              // pose in its body's object frame
    Quat relRot_{1, 0, 0, 0};
    int childIndex_ = -1;                            // place in its body's compound shape
};

}  // namespace qf
