#include "bike/Ragdoll.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
// Joint keeps its Bullet constraint by unique_ptr; its implicit constructor needs the full type.
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace qf {
namespace {

using B = HumanBone;

enum class Shape { Box, Capsule, Sphere };

// One body of the ragdoll: the bone it rides on, the bone it ends at (its length),
// the body it hangs from, its share of the mass and its joint limits.
struct BodyPlan {
    B bone;
    B end;
    B parent;  // == bone for the root
    Shape shape;
    float thickness;  // fraction of the height
    float massShare;
    float twist, swing1, swing2;  // degrees: about the bone, about the secondary axis, about the third
};

constexpr BodyPlan kParts[] = {
    {B::Hips, B::Spine, B::Hips, Shape::Box, 0.17f, 0.16f, 0, 0, 0},
    {B::Chest, B::Neck, B::Hips, Shape::Box, 0.19f, 0.24f, 15, 20, 25},
    {B::Head, B::Head, B::Chest, Shape::Sphere, 0.13f, 0.08f, 40, 30, 35},
    {B::LeftUpperArm, B::LeftLowerArm, B::Chest, Shape::Capsule, 0.055f, 0.035f, 30, 80, 80},
    {B::LeftLowerArm, B::LeftHand, B::LeftUpperArm, Shape::Capsule, 0.045f, 0.025f, 10, 5, 80},
    {B::RightUpperArm, B::RightLowerArm, B::Chest, Shape::Capsule, 0.055f, 0.035f, 30, 80, 80},
    {B::RightLowerArm, B::RightHand, B::RightUpperArm, Shape::Capsule, 0.045f, 0.025f, 10, 5, 80},
    {B::LeftUpperLeg, B::LeftLowerLeg, B::Hips, Shape::Capsule, 0.075f, 0.10f, 20, 30, 90},
    {B::LeftLowerLeg, B::LeftFoot, B::LeftUpperLeg, Shape::Capsule, 0.06f, 0.07f, 5, 5, 85},
    {B::RightUpperLeg, B::RightLowerLeg, B::Hips, Shape::Capsule, 0.075f, 0.10f, 20, 30, 90},
    {B::RightLowerLeg, B::RightFoot, B::RightUpperLeg, Shape::Capsule, 0.06f, 0.07f, 5, 5, 85},
};

}  // namespace

Ragdoll& Ragdoll::build(HumanoidRig& rig, float totalMass, int layer) {
    Ragdoll& doll = rig.object().addComponent<Ragdoll>();
    doll.animator_ = rig.object().component<Animator>();
    const float h = rig.height();

    for (int b = 0; b < kHumanBoneCount; ++b)
        if (Transform* t = rig.bone(B(b))) doll.rest_.push_back({Ref<SceneObject>(t->object()), t->localPosition()});

    for (const BodyPlan& plan : kParts) {
        Transform* bone = rig.bone(plan.bone);
        if (!bone) continue;
        SceneObject& o = bone->object();
        o.layer = layer;
        // The bone runs from its own origin to the end bone's origin.
        Vec3 span(0, 0.12f * h, 0);
        if (plan.end != plan.bone)
            if (Transform* end = rig.bone(plan.end)) span = bone->inverseTransformPoint(end->position());
        const float length = glm::length(span);
        const float thick = plan.thickness * h;

        switch (plan.shape) {
            case Shape::Box: {
                auto& c = o.addComponent<BoxCollider>(Vec3(thick * 1.6f, std::max(length, thick), thick));
                c.setCenter(span * 0.5f);
                break;
            }
            case Shape::Capsule: {
                auto& c = o.addComponent<CapsuleCollider>(thick * 0.5f, std::max(length, thick), CapsuleCollider::Y);
                c.setCenter(span * 0.5f);
                break;
            }
            case Shape::Sphere: {
                auto& c = o.addComponent<SphereCollider>();
                c.setRadius(thick * 0.5f);
                c.setCenter(Vec3(0, thick * 0.5f, 0));
                break;
            }
        }
        Rigidbody& body = o.addComponent<Rigidbody>();
        body.setMass(totalMass * plan.massShare);
        body.setDrag(0.05f);
        body.setAngularDrag(0.5f);
        body.setKinematic(true);

        if (plan.parent != plan.bone)
            if (Rigidbody* up = doll.body(plan.parent)) {
                auto& joint = o.addComponent<ConeTwistJoint>();
                joint.setConnectedBody(up);
                // Twist about the bone's own length, swing across it.
                Vec3 along = length > 1e-4f ? span / length : Vec3(0, 1, 0);
                joint.setAxis(along);
                joint.setSecondaryAxis(std::abs(along.z) < 0.9f ? Vec3(0, 0, 1) : Vec3(1, 0, 0));
                joint.setLimits(plan.twist, plan.swing1, plan.swing2);
            }
        doll.parts_.push_back({plan.bone, Ref<Rigidbody>(body), Ref<SceneObject>(o), thick * 0.5f});
    }
    return doll;
}

Rigidbody* Ragdoll::body(HumanBone bone) const {
    for (const Part& p : parts_)
        if (p.bone == bone) return p.body.get();
    return nullptr;
}

bool Ragdoll::animated() const {
    Animator* a = animator_.get();
    return a && a->isActiveAndEnabled();
}

void Ragdoll::onPhysicsStep() {
    if (animated()) {
        // Bodies that are live under a running animation (the limp start) are put back
        // on the pose every step; what they would gather falling would fling whatever
        // they touch.
        for (const Part& p : parts_)
            if (Rigidbody* b = p.body.get(); b && !b->isKinematic()) {
                b->setVelocity(Vec3(0.0f));
                b->setAngularVelocity(Vec3(0.0f));
            }
    }
    if (sweeping_) return;
    // A rider thrown at a wall at 70 m/s moves many times his limbs' thickness in a
    // step; swept collision keeps him on this side of it.
    bool all = true;
    for (const Part& p : parts_) {
        btRigidBody* b = p.body ? p.body->bulletBody() : nullptr;
        if (!b) {
            all = false;
            continue;
        }
        b->setCcdMotionThreshold(p.radius * 0.5f);
        b->setCcdSweptSphereRadius(p.radius * 0.8f);
    }
    sweeping_ = all;
}

void Ragdoll::onAnimatorIK(int) {
    // Physics writes whole poses into the bones of live bodies, and the pose only
    // turns them: without this the limbs would be solved from stretched joints.
    for (const Rest& r : rest_)
        if (SceneObject* o = r.bone.get()) o->transform().setLocalPosition(r.localPosition);
}

}  // namespace qf
