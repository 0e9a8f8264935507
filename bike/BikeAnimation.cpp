#include "bike/BikeAnimation.h"

#include "bike/BikeControl.h"
#include "ui/GarageUI.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace qf {

void BikeAnimation::onWake() {
    if (SceneObject* bike = myBike.get()) BikeScript = bike->component<BikeControl>();
    if (SceneObject* rider = player.get()) {
        animator = rider->component<Animator>();
        // Read before the rider goes limp, since ResetBikerMan writes this local pose back once he
        // is under the seat again.
        myPosition = rider->transform().localPosition();
        myRotation = rider->transform().localRotation();
    }
    // The rider starts limp; the reseat routine seats him 2.5 s into the scene.
    DisableRagdoll(true);
    if (SceneObject* bike = myBike.get()) bikeRigidbody = bike->component<Rigidbody>();

    if (Animator* a = animator.get()) {
        // Kept apart from the public animator field, so onDestroy removes the listener from the
        // animator it was added to even if that field has changed since.
        ikSource_ = animator;
        ikListener_ = a->onIK.add([self = Ref<BikeAnimation>(this)](int) {
            if (BikeAnimation* s = self.get()) s->onAnimatorIK();
        });
    }
}

void BikeAnimation::onDestroy() {
    if (Animator* a = ikSource_.get()) a->onIK.remove(ikListener_);
}

void BikeAnimation::DisableRagdoll(bool active) {
    // Only the limp state schedules a reseat; the routine's own call with false starts nothing,
    // which ends the cycle.
    if (active) startRoutine(ResetBikerMan());
    SceneObject* rider = player.get();
    if (!rider) return;
    for (Rigidbody* body : rider->componentsInChildren<Rigidbody>(true)) body->setKinematic(!active);
    for (Collider* c : rider->componentsInChildren<Collider>(true)) c->setEnabled(active);
}

Routine BikeAnimation::ResetBikerMan() {
    co_await wait::seconds(2.5f);
    BikeControl* bike = BikeScript.get();
    if (SceneObject* rider = player.get()) {
        SceneObject* seat = bike ? bike->bikeSetting.MainBody.get() : nullptr;
        // The parent comes first, because the saved pose is local to it; set the other way round,
        // the pose would be read against the old parent.
        rider->transform().setParent(seat ? &seat->transform() : nullptr);
        rider->transform().setLocalPosition(myPosition);
        rider->transform().setLocalRotation(myRotation);
    }
    if (Animator* a = animator.get()) a->setEnabled(true);
    DisableRagdoll(false);
    if (bike && bike->crash) {
        if (Rigidbody* body = bikeRigidbody.get()) {
            body->addForce(Vec3(0, 10000, 0), ForceMode::Force);
            // Keeps the heading alone: pitch 10, yaw 90, roll 80 comes up as 0, 90, 0.
            body->moveRotation(math::euler(0, transform().eulerAngles().y, 0));
        }
        bike->crash = false;
    }
}

void BikeAnimation::crashProbe() {
    BikeControl* bike = BikeScript.get();
    SceneObject* probe = eventPoint.get();
    PhysicsWorld* world = PhysicsWorld::find();
    // Only a fast bike is thrown off by what is in front of it.
    if (!bike || !probe || !world || bike->speed <= 180) return;

    const Transform& at = probe->transform();
    // Airborne the probe slants down, towards where the bike will land.
    const Vec3 direction = bike->grounded ? at.forward() : math::normalized(at.transformDirection(Vec3(0, -0.25f, 1)));
    auto hit = world->raycast(at.position(), direction, 1.0f, ~Mask);
    if (!hit || !hit->collider) return;
    if (hit->collider->transform().root() == transform().root()) return;  // the bike itself

    if (SceneObject* rider = player.get(); rider && rider->parent()) {
        if (SceneObject* cry = crashSound ? &crashSound->object() : nullptr)
            if (auto* source = cry->component<AudioSource>()) source->play();
        rider->transform().setParent(nullptr);
    }
    DisableRagdoll(true);
    if (Animator* a = animator.get()) a->setEnabled(false);
    bike->crash = true;
}

// Reverse gear and the controller's backward flag hold from a standstill on, so
// only a bike that really moves back along its heading reverses: the drop onto its
// springs at the start of a ride is speed too, and would take the right hand off
// the grip.
bool BikeAnimation::rollingBack(const BikeControl& bike) const {
    const Rigidbody* body = bikeRigidbody.get();
    if (!body) return false;
    const float along = glm::dot(body->velocity(), bike.transform().forward()) * BikeControl::kSpeedFactor;
    return along <= -1;
}

void BikeAnimation::onFrame() {
    crashProbe();

    Animator* a = animator.get();
    BikeControl* bike = BikeScript.get();
    if (!a || !a->enabled() || !bike) return;
    const float dt = Time::deltaTime();

    if (bike->speed > 50 && grounded)
        steer = bike->steer;
    else
        steer = math::approach(steer, 0, dt * 10);

    if (bike->grounded) {
        grounded = true;
        groundedTime = 2;
    } else {
        // From 2 at 10 per second the count takes 0.2 s to run out, so short hops over bumps do
        // not start the airborne pose.
        groundedTime = math::approach(groundedTime, 0, dt * 10);
        if (groundedTime == 0) grounded = false;
    }

    speed = bike->currentGear <= 0 && bike->Backward && rollingBack(*bike) ? -bike->speed : bike->speed;

    a->setFloat("speed", speed);
    a->setFloat("right", steer);
    a->setBool("grounded", grounded);
}

void BikeAnimation::onAnimatorIK() {
    Animator* a = animator.get();
    BikeControl* bike = BikeScript.get();
    if (!a || !a->isActiveAndEnabled()) return;
    if (!ikActive) {
        a->setIKPositionWeight(AvatarIKGoal::RightHand, 0);
        a->setIKRotationWeight(AvatarIKGoal::RightHand, 0);
        return;
    }
    for (AvatarIKGoal g : {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftFoot}) {
        a->setIKPositionWeight(g, 1);
        a->setIKRotationWeight(g, 1);
    }
    auto pin = [a](AvatarIKGoal g, const Ref<SceneObject>& target) {
        if (SceneObject* t = target.get()) {
            a->setIKPosition(g, t->transform().position());
            a->setIKRotation(g, t->transform().rotation());
        }
    };
    pin(AvatarIKGoal::LeftHand, IKPoints.leftHand);
    if (speed <= -1) return;  // reversing: only the left hand holds on
    pin(AvatarIKGoal::RightHand, IKPoints.rightHand);
    pin(AvatarIKGoal::RightFoot, IKPoints.rightFoot);
    // In play the left foot comes down to the road below speed 30.
    if (bool(GarageUI::Instance) || (bike && bike->speed > 30)) pin(AvatarIKGoal::LeftFoot, IKPoints.leftFoot);
}

}  // namespace qf
