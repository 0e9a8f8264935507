/*
 * Keeps a Bullet constraint in line with the joint's settings and with the presence of its bodies.
 * Setters call changed, which removes the constraint and marks the joint pending; the world's
 * flush then calls build. build works out a frame for each body, has the subclass make the
 * constraint, and lists the joint on both bodies so that either can find it when it leaves.
 */
#include "engine/physics/Joint.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace qf {

Joint::Joint() = default;

Joint::~Joint() {
    if (world_) world_->removeJoint(*this);
}

void Joint::onEnable() { PhysicsWorld::get().addJoint(*this); }

void Joint::onDisable() {
    if (world_) world_->removeJoint(*this);
}

// Outside a world there is nothing to rebuild, as addJoint marks the joint pending anyway. The
// captured connected frame is kept here, so a rebuild alone does not shift the rest pose; setters
// that move the frame clear connectedFrameKnown_ first.
void Joint::changed() {
    if (!world_) return;
    tearDown();
    pending_ = true;
    world_->markDirty();
}

Rigidbody* Joint::connectedBody() const { return connected_.get(); }

void Joint::setConnectedBody(Rigidbody* body) {
    if (body == connected_.get()) return;
    connected_ = Ref<Rigidbody>(body);
    connectedFrameKnown_ = false;
    changed();
}

void Joint::setAnchor(const Vec3& local) {
    anchor_ = local;
    connectedFrameKnown_ = false;
    changed();
}

void Joint::setAxis(const Vec3& local) {
    axis_ = local;
    connectedFrameKnown_ = false;
    changed();
}

void Joint::setSecondaryAxis(const Vec3& local) {
    secondary_ = local;
    connectedFrameKnown_ = false;
    changed();
}

void Joint::setEnableCollision(bool on) {
    if (on == enableCollision_) return;
    enableCollision_ = on;
    changed();
}

// Object poses carry no scale, so the anchor is scaled here. The secondary axis loses its part
// along x; if nothing is left, a world axis not near x takes over. For x = (0,1,0) and secondary
// (0,1,0), y becomes (1,0,0) and z (0,0,-1).
void Joint::jointFrame(Vec3& pos, Quat& rot) const {
    pos = anchor_ * transform().lossyScale();
    Vec3 x = math::normalized(axis_);
    if (x == Vec3(0.0f)) x = Vec3(1, 0, 0);
    Vec3 y = secondary_ - x * glm::dot(x, secondary_);
    if (glm::length(y) < 1e-5f) y = std::abs(x.y) < 0.9f ? Vec3(0, 1, 0) - x * x.y : Vec3(1, 0, 0) - x * x.x;
    y = glm::normalize(y);
    Vec3 z = glm::cross(x, y);
    rot = glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

// On failure pending_ stays set, so a joint waiting for a body is tried again by a later flush,
// such as the one after addBody.
bool Joint::build(PhysicsWorld& w) {
    Rigidbody* a = object().component<Rigidbody>();
    Rigidbody* b = connected_.get();
    if (!a || !a->inWorld_ || a->world_ != &w || a == b) return false;
    if (b && (!b->inWorld_ || b->world_ != &w)) return false;
    // The frames come from where the bodies are now, hand-made moves included.
    a->syncPose();
    if (b) b->syncPose();
    Vec3 fp;
    Quat fq;
    jointFrame(fp, fq);
    Vec3 ap;
    Quat aq;
    a->objectPose(ap, aq);
    btTransform inA = bt::pose(fp, fq);
    btTransform world = bt::pose(ap, aq) * inA;
    if (!connectedFrameKnown_) {
        btTransform inB = world;
        if (b) {
            Vec3 bp;
            Quat bq;
            b->objectPose(bp, bq);
            inB = bt::pose(bp, bq).inverse() * world;
        }
        connectedPos_ = bt::vec(inB.getOrigin());
        connectedRot_ = bt::quat(inB.getRotation());
        connectedFrameKnown_ = true;
    }
    // Bullet wants frames relative to its own body frame, so frameTransform is taken out of the
    // object-relative ones.
    btTransform frameA = a->frameTransform().inverse() * inA;
    btTransform frameB = bt::pose(connectedPos_, connectedRot_);
    if (b) frameB = b->frameTransform().inverse() * frameB;
    // Bullet's shared fixed body stands in for the world, and frameB then stays in world
    // coordinates.
    btRigidBody& other = b ? *b->body_ : btTypedConstraint::getFixedBody();
    constraint_ = make(*a->body_, other, frameA, frameB);
    w.bullet().addConstraint(constraint_.get(), !enableCollision_);
    a->body_->activate(true);
    if (b) b->body_->activate(true);
    builtA_ = a;
    builtB_ = b;
    a->joints_.push_back(this);
    if (b) b->joints_.push_back(this);
    pending_ = false;
    return true;
}

// The constraint must leave the Bullet world before it is freed, and both bodies must forget this
// joint.
void Joint::tearDown() {
    if (!constraint_) return;
    if (world_) world_->bullet().removeConstraint(constraint_.get());
    for (Rigidbody* r : {builtA_, builtB_})
        if (r) r->joints_.erase(std::remove(r->joints_.begin(), r->joints_.end(), this), r->joints_.end());
    builtA_ = builtB_ = nullptr;
    constraint_.reset();
}

}  // namespace qf
