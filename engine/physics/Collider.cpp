/*
 * Connects a component's life cycle to the physics world. Enabling adds the collider; disabling,
 * destroying or deleting it takes it out. Edits to the shape or centre while in the world are
 * queued through refileLater, so several changes can share one flush.
 */
#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace qf {

Collider::Collider() = default;

Collider::~Collider() { leaveWorld(); }

void Collider::setTrigger(bool on) {
    if (on == trigger_) return;
    trigger_ = on;
    // A trigger and a solid shape live in different places; their pairs start over.
    if (inWorld()) {
        leaveWorld();
        rejoinWorld();
    }
}

void Collider::setCenter(const Vec3& c) {
    if (c == center_) return;
    center_ = c;
    if (world_) world_->refileLater(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // A pending collider may still name its old body, so the queued work is done before body_ is
    // read.
    if (membership_ == Membership::Pending) world_->flush();
    return body_;
}

void Collider::onEnable() { PhysicsWorld::get().addCollider(*this); }

void Collider::onDisable() { leaveWorld(); }

void Collider::onDestroy() { leaveWorld(); }

void Collider::shapeChanged() {
    if (!world_) {
        shape_.reset();
        return;
    }
    // Bullet may still point at the old shape until the next flush.
    if (shape_) world_->retired_.push_back(std::move(shape_));
    world_->refileLater(*this);
}

void Collider::leaveWorld() {
    if (world_) world_->removeCollider(*this);
}

void Collider::rejoinWorld() {
    if (!inWorld() && isActiveAndEnabled()) PhysicsWorld::get().addCollider(*this);
}

// The centre goes through the object's full scale, but the frame's own scale is left out, which
// keeps the result in metres.
void Collider::relativePose(const SceneObject* frame, Vec3& pos, Quat& rot) const {
    const Transform& t = object().transform();
    Vec3 wp = t.transformPoint(center_);
    Quat wr = t.rotation();
    if (!frame) {
        pos = wp;
        rot = wr;
        return;
    }
    const Transform& f = frame->transform();
    Quat inv = glm::inverse(f.rotation());
    pos = inv * (wp - f.position());
    rot = glm::normalize(inv * wr);
}

SceneObject& Collision::object() const { return collider->object(); }

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

}  // namespace qf
