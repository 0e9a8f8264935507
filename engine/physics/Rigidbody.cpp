/*
 * Keeps a Bullet rigid body in agreement with a scene object: its pose, mass, centre of mass,
 * inertia, freezes and forces. Setters store values and mark what has gone stale; rebuild and
 * updateMassFrame later derive the body frame from the attached colliders. Bullet's origin is the
 * centre of mass turned to the principal axes, so poses pass through frameTransform on their way
 * in and out. Around a step, syncIn first carries hand-made moves, queued moves and queued forces
 * into Bullet, and writeBack afterwards copies the result to the transform. The written pose is
 * remembered so that syncPose can tell a hand-made move from the body's own.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsObjectKind.h"
#include "engine/physics/PhysicsWorld.h"

namespace qf {

namespace {

using namespace RigidbodyConstraints;

// One factor per world axis, 0 where frozen and 1 where free. FreezePositionY alone gives (1, 0,
// 1), which removes the y part of a velocity multiplied by it.
btVector3 linearFactor(uint32_t c) {
    return {c & FreezePositionX ? 0.0f : 1.0f, c & FreezePositionY ? 0.0f : 1.0f, c & FreezePositionZ ? 0.0f : 1.0f};
}

// A NaN or infinite input would spread through the body and everything it touches.
// Debug builds stop at the caller; release builds drop the input.
bool acceptable(float v) {
    assert(std::isfinite(v) && "non-finite input to a rigid body");
    return std::isfinite(v);
}
bool acceptable(const Vec3& v) {
    assert(math::finite(v) && "non-finite input to a rigid body");
    return math::finite(v);
}

// Tolerates rounding: an offset under a millionth of a unit and a turn under about a thousandth of
// a radian still pass. The absolute value is there because q and -q are the same rotation.
bool isIdentity(const btTransform& t) {
    return t.getOrigin().length2() < 1e-12f && std::abs(t.getRotation().w()) > 1 - 1e-7f;
}

}  // namespace

// One static shape shared by the bodies that have no solid collider. Bullet holds shapes by plain
// pointer, so nobody may delete it.
btCollisionShape* Rigidbody::emptyShape() {
    static btEmptyShape shape;
    return &shape;
}

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (world_) world_->removeBody(*this);
}

void Rigidbody::onEnable() { PhysicsWorld::get().addBody(*this); }

void Rigidbody::onDisable() {
    if (world_) world_->removeBody(*this);
}

void Rigidbody::onDestroy() {
    if (world_) world_->removeBody(*this);
}

// ------------------------------------------------------------------ settings

void Rigidbody::markMassDirty() {
    // Flags only. The mass frame is worked out later, so several setters in a row leave a single
    // recomputation pending; getters that depend on it call flush first.
    massDirty_ = true;
    if (world_) world_->markDirty();
}

void Rigidbody::setMass(float kg) {
    if (!acceptable(kg)) return;
    // Bullet takes a mass of zero to mean a static body, so zero and negative input end up at a
    // tiny positive mass instead.
    kg = std::max(kg, 1e-6f);
    if (kg == mass_) return;
    mass_ = kg;
    markMassDirty();
}

// With 0 as the first argument, std::max also turns a NaN into 0, because the comparison fails.
// The new value reaches Bullet through applyDamping in the next syncIn.
void Rigidbody::setDrag(float d) { drag_ = std::max(0.0f, d); }

void Rigidbody::setAngularDrag(float d) { angularDrag_ = std::max(0.0f, d); }

void Rigidbody::setUseGravity(bool on) {
    if (on == useGravity_) return;
    useGravity_ = on;
    applyMassProps();
    // A sleeping body would otherwise hang where it is after gravity is switched on.
    if (inWorld_) body_->activate(true);
}

void Rigidbody::setKinematic(bool on) {
    if (on == kinematic_) return;
    kinematic_ = on;
    if (!inWorld_) return;
    // Bullet sorts bodies into static and moving ones when they are added.
    btDiscreteDynamicsWorld& w = world_->bullet();
    // The body must be out of the world while its mass and flags change, because Bullet files it
    // by them on adding. Changing them in place would leave it in the wrong list.
    w.removeRigidBody(body_.get());
    applyMassProps();
    w.addRigidBody(body_.get());
    // Bullet derives a kinematic body's velocity from the gap between its interpolation transform
    // and its world transform. Closing the gap keeps the first step from seeing a jump that never
    // happened.
    body_->setInterpolationWorldTransform(body_->getWorldTransform());
    if (!on) body_->activate(true);
}

void Rigidbody::setConstraints(uint32_t flags) {
    flags &= FreezeAll;
    if (flags == constraints_) return;
    constraints_ = flags;
    if (inWorld_) {
        btVector3 f = linearFactor(flags);
        // Motion already under way along a newly frozen axis has to be taken out here, since the
        // factor set later only holds back new changes. constraints_ is assigned first because
        // projectRotationLocks reads it.
        body_->setLinearVelocity(body_->getLinearVelocity() * f);
        projectRotationLocks();
    }
    // Rotation freezes change the moments and also whether computeMassFrame may turn the body
    // frame, so more than the velocity is affected.
    markMassDirty();
}

// Not a limit inside the step: writeBack scales the spin down once the step is over.
void Rigidbody::setMaxAngularVelocity(float w) { maxAngularVelocity_ = std::max(0.0f, w); }

Vec3 Rigidbody::velocity() const { return inWorld_ ? bt::vec(body_->getLinearVelocity()) : pendingVelocity_; }

void Rigidbody::setVelocity(const Vec3& v) {
    if (!acceptable(v)) return;
    if (!inWorld_) {
        pendingVelocity_ = v;
        return;
    }
    body_->setLinearVelocity(bt::vec(v) * linearFactor(constraints_));
    // Setting zero does not wake a sleeping body, so code that clears the velocity repeatedly lets
    // it rest.
    if (v != Vec3(0.0f)) body_->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    return inWorld_ ? bt::vec(body_->getAngularVelocity()) : pendingAngular_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (!acceptable(w)) return;
    if (!inWorld_) {
        pendingAngular_ = w;
        return;
    }
    body_->setAngularVelocity(bt::vec(w));
    // Rotation freezes follow the object's own axes, so a per-component factor on the world vector
    // would not do; the locked parts are projected out instead.
    projectRotationLocks();
    if (w != Vec3(0.0f)) body_->activate(true);
}

// The velocity of the centre plus spin cross offset. With a spin of (0, 2, 0) and a point 3 along
// x from the centre, the cross product adds (0, 0, -6).
Vec3 Rigidbody::pointVelocity(const Vec3& p) const {
    return velocity() + glm::cross(angularVelocity(), p - worldCenterOfMass());
}

Vec3 Rigidbody::centerOfMass() const {
    // Collider or mass changes may still be waiting; without the flush, frameCom_ could be out of
    // date.
    if (world_) world_->flush();
    return comSet_ ? comLocal_ : frameCom_;
}

void Rigidbody::setCenterOfMass(const Vec3& local) {
    if (!acceptable(local)) return;
    // comSet_ is part of the test so that a first call with the default (0, 0, 0) still counts as
    // setting it.
    if (comSet_ && local == comLocal_) return;
    comSet_ = true;
    comLocal_ = local;
    markMassDirty();
}

void Rigidbody::resetCenterOfMass() {
    if (!comSet_) return;
    comSet_ = false;
    markMassDirty();
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (world_) world_->flush();
    if (inWorld_) return bt::vec(body_->getCenterOfMassPosition());
    // Outside the world there is no simulated pose to ask, so the local centre is carried through
    // the object's transform.
    return transform().position() + transform().rotation() * (comSet_ ? comLocal_ : frameCom_);
}

Vec3 Rigidbody::inertiaTensor() const {
    if (world_) world_->flush();
    return inertiaSet_ ? inertiaSetValue_ : inertia_;
}

Quat Rigidbody::inertiaTensorRotation() const {
    if (world_) world_->flush();
    return frameRot_;
}

void Rigidbody::setInertiaTensor(const Vec3& m) {
    if (!acceptable(m)) return;
    inertiaSet_ = true;
    // Negative moments become zero, and Bullet treats a zero moment as an axis that torque cannot
    // turn. While set, the moments lie along the object's axes, as computeMassFrame then leaves
    // the frame unturned.
    inertiaSetValue_ = glm::max(m, Vec3(0.0f));
    markMassDirty();
}

void Rigidbody::resetInertiaTensor() {
    if (!inertiaSet_) return;
    inertiaSet_ = false;
    markMassDirty();
}

// ------------------------------------------------------------------ pose

btTransform Rigidbody::frameTransform() const { return bt::pose(frameCom_, frameRot_); }

// The body pose is the object pose times the frame, so the frame's inverse undoes it. With
// frameCom_ (0, 1, 0), no rotation and the body at (5, 3, 0), the object is at (5, 2, 0).
void Rigidbody::objectPose(Vec3& pos, Quat& rot) const {
    if (!inWorld_) {
        pos = transform().position();
        rot = transform().rotation();
        return;
    }
    btTransform t = body_->getWorldTransform() * frameTransform().inverse();
    pos = bt::vec(t.getOrigin());
    rot = glm::normalize(bt::quat(t.getRotation()));
}

Vec3 Rigidbody::position() const {
    Vec3 p;
    Quat q;
    objectPose(p, q);
    return p;
}

Quat Rigidbody::rotation() const {
    Vec3 p;
    Quat q;
    objectPose(p, q);
    return q;
}

// Puts the object at the pose without touching its velocity. body_ must exist. The broadphase box
// is refreshed at once so that queries made before the next step find the body in its new place.
void Rigidbody::teleportTo(const Vec3& pos, const Quat& rot) {
    body_->setCenterOfMassTransform(bt::pose(pos, glm::normalize(rot)) * frameTransform());
    if (inWorld_ && body_->getBroadphaseHandle()) world_->bullet().updateSingleAabb(body_.get());
}

void Rigidbody::setPosition(const Vec3& p) {
    if (!acceptable(p)) return;
    transform().setPosition(p);
    if (!inWorld_) return;
    teleportTo(p, rotation());
    // Read back from the transform rather than copied from p, because syncPose compares with
    // exactly what the transform returns. Without this record the next syncPose could take the
    // move for a hand-made one.
    writtenPos_ = transform().position();
    body_->activate(true);
}

void Rigidbody::setRotation(const Quat& q) {
    transform().setRotation(q);
    if (!inWorld_) return;
    teleportTo(position(), q);
    writtenRot_ = transform().rotation();
    body_->activate(true);
}

void Rigidbody::movePosition(const Vec3& p) {
    if (!acceptable(p)) return;
    if (!kinematic_) {
        setPosition(p);
        return;
    }
    // Only stored; syncIn sends the body there before the step. A second call before then replaces
    // the target.
    moveTargetPos_ = p;
    movePositionPending_ = true;
}

void Rigidbody::moveRotation(const Quat& q) {
    if (!kinematic_) {
        setRotation(glm::normalize(q));
        return;
    }
    moveTargetRot_ = glm::normalize(q);
    moveRotationPending_ = true;
}

// ------------------------------------------------------------------ forces

Vec3 Rigidbody::inertiaTimes(const Vec3& w) const {
    // I_world * w with the body frame's principal moments (frozen axes count as rigid).
    Quat frame = rotation() * frameRot_;
    // Turns the vector into the body frame, where the tensor is just three moments, scales it
    // there and turns it back.
    Vec3 local = glm::inverse(frame) * w;
    Vec3 moments = inertiaSet_ ? inertiaSetValue_ : inertia_;
    for (int i = 0; i < 3; ++i)
        if (constraints_ & (FreezeRotationX << i)) moments[i] = 0;
    return frame * (moments * local);
}

// Everything is summed as a force or an impulse until syncIn, so the mass-independent modes
// multiply by the mass that Bullet will divide out again. An acceleration of 3 on a mass of 2
// queues 6. The mass used is the one at the time of the call.
void Rigidbody::addForce(const Vec3& f, ForceMode mode) {
    if (!acceptable(f)) return;
    switch (mode) {
        case ForceMode::Force: force_ += f; break;
        case ForceMode::Acceleration: force_ += f * mass_; break;
        case ForceMode::Impulse: impulse_ += f; break;
        case ForceMode::VelocityChange: impulse_ += f * mass_; break;
    }
    hasForces_ = true;
}

void Rigidbody::addRelativeForce(const Vec3& f, ForceMode mode) { addForce(rotation() * f, mode); }

void Rigidbody::addTorque(const Vec3& t, ForceMode mode) {
    if (!acceptable(t)) return;
    switch (mode) {
        case ForceMode::Force: torque_ += t; break;
        // The same idea as in addForce, with the inertia in the role of the mass; a frozen axis
        // has a moment of 0 and so contributes no torque.
        case ForceMode::Acceleration: torque_ += inertiaTimes(t); break;
        case ForceMode::Impulse: angularImpulse_ += t; break;
        case ForceMode::VelocityChange: angularImpulse_ += inertiaTimes(t); break;
    }
    hasForces_ = true;
}

void Rigidbody::addRelativeTorque(const Vec3& t, ForceMode mode) { addTorque(rotation() * t, mode); }

void Rigidbody::addForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
    if (!acceptable(f) || !acceptable(p)) return;
    // Queues the linear part and sets hasForces_, so only the turning part is left to add below.
    addForce(f, mode);
    bool massless = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
    // The offset from the centre crossed with the force: (2, 0, 0) and (0, 0, 10) give a torque of
    // (0, -20, 0). Mass-independent modes scale by the mass here too, to match what addForce
    // queued.
    Vec3 arm = glm::cross(p - worldCenterOfMass(), massless ? f * mass_ : f);
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) torque_ += arm;
    else angularImpulse_ += arm;
}

bool Rigidbody::isSleeping() const { return inWorld_ && body_->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::sleep() {
    if (!inWorld_ || kinematic_) return;
    // Velocities are cleared first so that the body does not resume its old motion when something
    // wakes it.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wakeUp() {
    if (inWorld_ && !kinematic_) body_->activate(true);
}

// ------------------------------------------------------------------ world side

void Rigidbody::createBody() {
    // No motion state is given, since syncIn and writeBack exchange poses directly. The unit
    // inertia is a placeholder that applyMassProps replaces.
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, emptyShape(), btVector3(1, 1, 1));
    info.m_friction = kFriction;
    info.m_restitution = 0;
    info.m_linearSleepingThreshold = 0.02f;
    info.m_angularSleepingThreshold = 0.02f;
    body_ = std::make_unique<btRigidBody>(info);
    body_->setFlags(0);  // no gyroscopic term: frozen axes have no inertia to turn it with
    body_->setUserIndex(kBodyObject);
    // The way back from a Bullet object to this one, with the user index telling what kind of
    // object the pointer leads to. It is a plain address, so the Rigidbody must stay put while the
    // body lives.
    body_->setUserPointer(this);
}

// Pushes the stored settings into Bullet and may be called again at will. Before createBody it
// does nothing, as the members keep the values.
void Rigidbody::applyMassProps() {
    if (!body_) return;
    btRigidBody& rb = *body_;
    int flags = rb.getCollisionFlags();
    if (kinematic_) {
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setLinearFactor(btVector3(1, 1, 1));
        // A kinematic body must not fall asleep, or its moves could go unnoticed. The forced call
        // is used because setActivationState will not replace a state that disables deactivation.
        rb.forceActivationState(DISABLE_DEACTIVATION);
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    } else {
        // A zero moment makes an axis rigid: that is how a rotation freeze works.
        Vec3 moments = inertiaSet_ ? inertiaSetValue_ : inertia_;
        // Shifting FreezeRotationX by 0, 1 and 2 gives the X, Y and Z rotation flags, so the three
        // must stay adjacent bits.
        for (int i = 0; i < 3; ++i)
            if (constraints_ & (FreezeRotationX << i)) moments[i] = 0;
        // These saved flags go in before setMassProps, which clears the static bit for a non-zero
        // mass. The other way round could bring a stale static bit back.
        rb.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(mass_, bt::vec(moments));
        rb.setLinearFactor(linearFactor(constraints_));
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
        if (useGravity_) {
            rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            // Comes after setMassProps because Bullet stores gravity as a force computed from the
            // current mass. Without a world, a default downward pull stands in.
            rb.setGravity(bt::vec(world_ ? world_->gravity() : Vec3(0, -9.81f, 0)));
        } else {
            // The flag matters as well as the zero: without it Bullet would overwrite the body's
            // gravity with the world's when the body is added.
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(btVector3(0, 0, 0));
        }
    }
    // setMassProps changes only the local moments; the world-space inverse the solver uses has to
    // be recomputed from them.
    rb.updateInertiaTensor();
}

// Treats the solids as one material: each gets mass by its share of the volume. It relies on
// relPos_ and relRot_ already being current, which rebuild sees to.
void Rigidbody::computeMassFrame(Vec3& com, Quat& axes, Vec3& moments) const {
    const size_t n = solids_.size();
    float total = 0;
    for (Collider* c : solids_) total += c->volume(c->shapeScale_);
    // With volumes 1 and 2 and a mass of 6 the parts weigh 2 and 4. If no solid has volume, equal
    // shares avoid a division by zero.
    auto share = [&](const Collider* c) { return total > 0 ? c->volume(c->shapeScale_) / total : 1.0f / float(n); };
    com = Vec3(0.0f);
    if (comSet_) com = comLocal_;
    else
        for (Collider* c : solids_) com += c->relPos_ * share(c);
    axes = Quat(1, 0, 0, 0);
    if (inertiaSet_) {
        moments = inertiaSetValue_;
        return;
    }
    if (n == 0) {
        moments = Vec3(mass_ / 6);  // a unit cube
        return;
    }
    // The tensor about the centre of mass in the object frame, then its principal axes.
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (Collider* c : solids_) {
        float m = mass_ * share(c);
        btVector3 local;
        c->shape_->calculateLocalInertia(m, local);
        btMatrix3x3 r(bt::quat(c->relRot_));
        // The shape gives moments about its own axes; rotating that diagonal tensor expresses them
        // in the object's axes, where the parts can be summed.
        tensor += r.scaled(local) * r.transpose();
        btVector3 d = bt::vec(c->relPos_ - com);
        btScalar dd = d.dot(d);
        // The parallel axis term for a part whose centre is d away from the common one. For m = 2
        // and d = (3, 0, 0) it adds 18 about y and z and nothing about x.
        tensor += btMatrix3x3(dd - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(),  //
                              -d.y() * d.x(), dd - d.y() * d.y(), -d.y() * d.z(),  //
                              -d.z() * d.x(), -d.z() * d.y(), dd - d.z() * d.z()) *
                  m;
    }
    float diag = float(std::abs(tensor[0][0]) + std::abs(tensor[1][1]) + std::abs(tensor[2][2]));
    // Off-diagonal terms this small beside the diagonal are taken as rounding. Leaving the axes
    // unturned then avoids needless frame changes, which would tear down joints.
    float off = float(std::abs(tensor[0][1]) + std::abs(tensor[0][2]) + std::abs(tensor[1][2]));
    // Frozen rotations are about the object's own axes, so the body frame stays on them.
    if (!(constraints_ & FreezeRotation) && off > 1e-6f * diag) {
        btMatrix3x3 rot;
        // Leaves the principal moments on the tensor's diagonal and the axes in rot, so the code
        // below reads the diagonal whether or not this ran.
        tensor.diagonalize(rot, 1e-7f, 32);
        btQuaternion q;
        rot.getRotation(q);
        axes = glm::normalize(bt::quat(q));
    }
    // Keeps a computed moment above zero, since zero would lock the axis as a freeze does.
    float floor = 1e-6f * mass_;
    moments = {std::max(float(tensor[0][0]), floor), std::max(float(tensor[1][1]), floor),
               std::max(float(tensor[2][2]), floor)};
}

// Re-expresses a collider's pose from the object frame in the body frame. At (1, 0, 0) with
// frameCom_ (0.25, 0, 0) and no rotation it sits at (0.75, 0, 0).
btTransform Rigidbody::childTransform(const Collider& c) const {
    Quat inv = glm::inverse(frameRot_);
    return bt::pose(inv * (c.relPos_ - frameCom_), inv * c.relRot_);
}

bool Rigidbody::usingCompound() const { return compound_ && body_->getCollisionShape() == compound_.get(); }

void Rigidbody::rebuild(PhysicsWorld& w) {
    shapeDirty_ = false;
    massDirty_ = false;
    // A pending hand-made move has to reach the body before its pose is read below, or the rebuild
    // would put it back at the old place.
    syncPose();
    btRigidBody& rb = *body_;
    Vec3 objPos;
    Quat objRot;
    objectPose(objPos, objRot);
    // Saved, like the object pose, before the frame changes: the object must stay where it is
    // while the centre of mass shifts beneath it.
    btVector3 oldCom = rb.getCenterOfMassPosition();
    hasChildColliders_ = false;
    for (Collider* c : solids_) {
        c->relativePose(&object(), c->relPos_, c->relRot_);
        if (&c->object() != &object()) hasChildColliders_ = true;
    }
    Vec3 com;
    Quat axes;
    computeMassFrame(com, axes, inertia_);
    bool frameChanged = com != frameCom_ || axes != frameRot_;
    frameCom_ = com;
    frameRot_ = axes;

    btCollisionShape* shape = emptyShape();
    // Handed to the world instead of freed here, because the body still points at it until
    // setCollisionShape and cached pairs may refer to it even longer.
    if (compound_) w.retired_.push_back(std::move(compound_));
    // A lone shape can be used directly only if it sits exactly on the body frame. One box at (0,
    // 1, 0) qualifies, as the centre of mass is then (0, 1, 0) too and the difference is zero.
    if (solids_.size() == 1 && !comSet_ && isIdentity(childTransform(*solids_[0]))) {
        shape = solids_[0]->shape_.get();
        solids_[0]->childIndex_ = -1;
    } else if (!solids_.empty()) {
        // Bullet's tree over the children is asked for only above eight of them. Children are
        // added in the order of solids_, which is what lets colliderAt turn a child index into a
        // collider.
        auto cs = std::make_unique<btCompoundShape>(solids_.size() > 8, int(solids_.size()));
        for (size_t i = 0; i < solids_.size(); ++i) {
            cs->addChildShape(childTransform(*solids_[i]), solids_[i]->shape_.get());
            solids_[i]->childIndex_ = int(i);
        }
        shape = cs.get();
        compound_ = std::move(cs);
    }
    rb.setCollisionShape(shape);
    thickness_ = 0;
    if (!solids_.empty()) {
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 size = hi - lo;
        thickness_ = float(std::min(size.x(), std::min(size.y(), size.z())));
    }
    applyMassProps();
    // frameTransform now uses the new frame, so the body moves to wherever keeps the object at its
    // saved pose.
    rb.setCenterOfMassTransform(bt::pose(objPos, objRot) * frameTransform());
    // Bullet's velocity is that of the centre of mass, so a new centre on a spinning body needs a
    // new value. A spin of (0, 0, 2) and a shift of (0.5, 0, 0) add (0, 1, 0), and the body's
    // points keep their motion.
    if (!kinematic_) rb.setLinearVelocity(rb.getLinearVelocity() + rb.getAngularVelocity().cross(rb.getCenterOfMassPosition() - oldCom));
    // Old pairs may remember children that are gone. Their contact points go with
    // them, and a sleeping body would not look for new ones: it wakes.
    if (rb.getBroadphaseHandle()) {
        w.bullet().getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(rb.getBroadphaseHandle(),
                                                                                  w.bullet().getDispatcher());
        w.bullet().updateSingleAabb(&rb);
        if (!kinematic_ && !rb.isActive()) rb.activate(true);
    }
    // Joint anchors are held relative to the body frame and no longer fit once it changes. The
    // loop runs over a copy, so a tearDown that edits joints_ cannot upset it.
    if (frameChanged)
        for (Joint* j : std::vector<Joint*>(joints_)) {
            j->tearDown();
            j->pending_ = true;
        }
}

// The lighter counterpart of rebuild: it keeps the shapes and only shifts them when the frame
// moved. It needs the body and its world to exist.
void Rigidbody::updateMassFrame() {
    massDirty_ = false;
    syncPose();
    btRigidBody& rb = *body_;
    Vec3 com;
    Quat axes;
    Vec3 moments;
    computeMassFrame(com, axes, moments);
    inertia_ = moments;
    if (com != frameCom_ || axes != frameRot_) {
        if (!usingCompound() && !solids_.empty()) {
            rebuild(*world_);  // a lone shape needs a compound to sit off the centre of mass
            return;
        }
        Vec3 objPos;
        Quat objRot;
        // Has to be read before frameCom_ and frameRot_ are assigned, since objectPose works
        // through them.
        objectPose(objPos, objRot);
        btVector3 oldCom = rb.getCenterOfMassPosition();
        frameCom_ = com;
        frameRot_ = axes;
        if (usingCompound()) {
            // Only the last child asks for the compound's bounds to be recomputed, so that work is
            // done once.
            auto* cs = static_cast<btCompoundShape*>(compound_.get());
            for (size_t i = 0; i < solids_.size(); ++i)
                cs->updateChildTransform(int(i), childTransform(*solids_[i]), i + 1 == solids_.size());
        }
        rb.setCenterOfMassTransform(bt::pose(objPos, objRot) * frameTransform());
        if (!kinematic_)
            rb.setLinearVelocity(rb.getLinearVelocity() +
                                 rb.getAngularVelocity().cross(rb.getCenterOfMassPosition() - oldCom));
        for (Joint* j : std::vector<Joint*>(joints_)) {
            j->tearDown();
            j->pending_ = true;
        }
        if (world_) world_->markDirty();  // the joints are made again
    }
    applyMassProps();
    projectRotationLocks();
    if (rb.getBroadphaseHandle()) world_->bullet().updateSingleAabb(&rb);
}

void Rigidbody::sendKinematic(const Vec3& p, const Quat& q) {
    const btVector3 from = body_->getWorldTransform().getOrigin();
    // Sets the world transform alone and leaves the interpolation transform behind. Bullet turns
    // the gap into a velocity, 0.1 over a step of 0.02 giving 5, and that is how the body pushes
    // others.
    body_->setWorldTransform(bt::pose(p, q) * frameTransform());
    world_->reboxMoved(*body_, bt::vec(body_->getWorldTransform().getOrigin() - from));
}

void Rigidbody::syncPose() {
    if (!inWorld_) return;
    // Unchanged since the last look: it matched the body then, or was pushed.
    const uint32_t version = transform().poseVersion();
    if (version == syncedVersion_) return;
    syncedVersion_ = version;
    Vec3 p = transform().position();
    Quat q = transform().rotation();
    // The version also changes when the body writes its own pose, so the values are compared as
    // well; an equal pose is no hand-made move.
    if (p == writtenPos_ && q == writtenRot_) return;
    writtenPos_ = p;
    writtenRot_ = q;
    if (kinematic_) {
        // A kinematic body travels to its transform during the step.
        sendKinematic(p, q);
        return;
    }
    teleportTo(p, q);
    body_->activate(true);
}

// Prepares the body for a step. The order counts: hand-made moves come first so that queued moves
// override them, forces follow, and damping and locks act on the outcome.
void Rigidbody::syncIn(float dt) {
    if (!inWorld_) return;
    btRigidBody& rb = *body_;
    // The second user index records the layer the body is filed under, so a layer changed on the
    // object is noticed here.
    if (rb.getUserIndex2() != object().layer) world_->refile(rb, object().layer);
    syncPose();
    if (hasChildColliders_ && usingCompound()) {
        // Children that moved inside the body (animated parts) move their shapes.
        auto* cs = static_cast<btCompoundShape*>(compound_.get());
        bool moved = false;
        for (size_t i = 0; i < solids_.size(); ++i) {
            Collider& c = *solids_[i];
            // A collider on the body's own object cannot move relative to it through animation.
            if (&c.object() == &object()) continue;
            Vec3 p;
            Quat q;
            c.relativePose(&object(), p, q);
            if (p == c.relPos_ && q == c.relRot_) continue;
            c.relPos_ = p;
            c.relRot_ = q;
            // The bounds are left alone until the loop ends. Only the shape moves: the centre of
            // mass and inertia stay as they were until the next mass update.
            cs->updateChildTransform(int(i), childTransform(c), false);
            moved = true;
        }
        if (moved) {
            cs->recalculateLocalAabb();
            world_->bullet().updateSingleAabb(&rb);
        }
    }
    if (movePositionPending_ || moveRotationPending_) {
        Vec3 p;
        Quat q;
        // If just one half was requested, the other is filled from the body's current pose; p or q
        // would be unset otherwise.
        if (!movePositionPending_ || !moveRotationPending_) objectPose(p, q);
        if (movePositionPending_) p = moveTargetPos_;
        if (moveRotationPending_) q = moveTargetRot_;
        movePositionPending_ = moveRotationPending_ = false;
        if (kinematic_) {
            sendKinematic(p, q);
            // Tells writeBack that the transform has yet to follow. A hand-made move needs no such
            // mark, as the transform is already there.
            kinematicMoved_ = true;
            kinematicPos_ = p;
            kinematicRot_ = q;
        } else {
            teleportTo(p, q);  // made kinematic and dynamic again since the call
            rb.activate(true);
        }
    }
    if (hasForces_) {
        if (!kinematic_) {
            rb.applyCentralForce(bt::vec(force_));
            rb.applyTorque(bt::vec(torque_));
            rb.applyCentralImpulse(bt::vec(impulse_));
            rb.applyTorqueImpulse(bt::vec(angularImpulse_));
            rb.activate(true);
        }
        // Cleared for kinematic bodies too, so forces queued meanwhile do not burst out when the
        // body becomes dynamic.
        force_ = torque_ = impulse_ = angularImpulse_ = Vec3(0.0f);
        hasForces_ = false;
    }
    if (!kinematic_) {
        applyDamping(dt);
        projectRotationLocks();
    }
    // Taken last, so it includes the impulses just applied but not the forces, which Bullet
    // integrates during the step.
    preStepVelocity_ = bt::vec(rb.getLinearVelocity());
}

void Rigidbody::applyDamping(float dt) {
    // Spares the two powers while nothing has changed. The cached values start at -1, which no
    // clamped drag equals, so the first call goes through.
    if (dt == dampingStep_ && drag_ == dampingDrag_ && angularDrag_ == dampingAngular_) return;
    dampingStep_ = dt;
    dampingDrag_ = drag_;
    dampingAngular_ = angularDrag_;
    // Bullet scales velocity by (1 - d)^dt each step; pick d so that is 1 - dt * drag.
    auto bulletDamping = [dt](float drag) {
        // With drag 2 and dt 0.02, keep is 0.96 and the damping 1 - 0.96^50, about 0.87; Bullet's
        // 0.13^0.02 then gives 0.96 back. Above dt * drag = 1 the body stops dead. dt must be
        // greater than zero.
        float keep = std::max(0.0f, 1.0f - dt * drag);
        return 1.0f - std::pow(keep, 1.0f / dt);
    };
    body_->setDamping(bulletDamping(drag_), bulletDamping(angularDrag_));
}

// Zero moments stop torque from adding spin about a frozen axis but do not remove spin that is
// already there; this does.
void Rigidbody::projectRotationLocks() {
    uint32_t locks = constraints_ & FreezeRotation;
    if (!inWorld_ || !locks || kinematic_) return;
    // The body frame is the object frame whenever a rotation is frozen.
    const btMatrix3x3& basis = body_->getWorldTransform().getBasis();
    btVector3 w = body_->getAngularVelocity();
    for (int i = 0; i < 3; ++i)
        if (locks & (FreezeRotationX << i)) {
            btVector3 a = basis.getColumn(i);
            // Subtracts the part of the spin along the locked axis. Unrotated with Y locked, (1,
            // 2, 3) becomes (1, 0, 3). The axes are perpendicular, so removing one leaves the
            // others untouched.
            w -= a * a.dot(w);
        }
    body_->setAngularVelocity(w);
}

void Rigidbody::writeBack() {
    if (!inWorld_) return;
    btRigidBody& rb = *body_;
    if (kinematic_) {
        if (!kinematicMoved_) return;
        kinematicMoved_ = false;
    } else {
        // A sleeping body has not moved, so its transform is left alone.
        if (!rb.isActive()) return;
        btVector3 w = rb.getAngularVelocity();
        btScalar len = w.length();
        // Keeps the direction and shortens the length: a spin of 10 with a limit of 7 is scaled by
        // 0.7. The length is above a limit of at least 0 here, so the division is sound.
        if (len > maxAngularVelocity_) rb.setAngularVelocity(w * (maxAngularVelocity_ / len));
        projectRotationLocks();
    }
    Vec3 p;
    Quat q;
    if (kinematic_) {
        // Where it was sent: the step does not move a kinematic body itself.
        p = kinematicPos_;
        q = kinematicRot_;
    } else {
        objectPose(p, q);
    }
    transform().setPositionAndRotation(p, q);
    // Recorded so that the next syncPose recognises this pose as the body's own and does not
    // teleport to it.
    writtenPos_ = transform().position();
    writtenRot_ = transform().rotation();
}

Collider* Rigidbody::colliderAt(int childIndex) const {
    // An index outside the children gives null. With a lone shape the index means nothing and is
    // ignored.
    if (usingCompound()) return childIndex >= 0 && childIndex < int(solids_.size()) ? solids_[childIndex] : nullptr;
    return solids_.empty() ? nullptr : solids_[0];
}

// Takes the shape out of the body at once, so the collider can go away without Bullet keeping a
// pointer to it. The mass and the child numbering are left to the rebuild that shapeDirty_ asks
// for.
void Rigidbody::detach(Collider& c) {
    auto it = std::find(solids_.begin(), solids_.end(), &c);
    if (it != solids_.end()) {
        if (usingCompound()) {
            if (c.shape_) static_cast<btCompoundShape*>(compound_.get())->removeChildShape(c.shape_.get());
        } else if (body_->getCollisionShape() == c.shape_.get()) {
            body_->setCollisionShape(emptyShape());
        }
        solids_.erase(it);
        shapeDirty_ = true;
    }
    triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), &c), triggers_.end());
    if (world_) world_->markDirty();
}

}  // namespace qf
