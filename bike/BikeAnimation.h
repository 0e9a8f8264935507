#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace qf {

class Animator;
class AudioSource;
class BikeControl;
class Rigidbody;

// Drives the rider on a bike: feeds his animator with speed, steering and airborne
// state, pins hands and feet to the bars and pegs, and throws him off as a ragdoll
// in a fast head-on hit, seating him again 2.5 s later with the bike upright.
class BikeAnimation : public Component {
public:
    // Hand and foot targets on the bike; any may be empty.
    struct IKPointsClass {
        Ref<SceneObject> rightHand;
        Ref<SceneObject> leftHand;
        Ref<SceneObject> rightFoot;
        Ref<SceneObject> leftFoot;
    };

    Ref<Animator> animator;
    bool ikActive = false;
    IKPointsClass IKPoints;
    Ref<SceneObject> myBike;
    Ref<SceneObject> player;
    Ref<SceneObject> eventPoint;  // origin and facing of the crash probe, at the front
    Ref<AudioSource> crashSound;
    Ref<Rigidbody> bikeRigidbody;
    Ref<BikeControl> BikeScript;
    Vec3 myPosition{0.0f};
    Quat myRotation{1, 0, 0, 0};
    float steer = 0;
    float speed = 0;
    float groundedTime = 0;
    bool grounded = true;
    uint32_t Mask = 0;  // layers the crash probe ignores

    // Limp (true: bodies live, colliders on, a reseat on its way) or inert.
    void DisableRagdoll(bool active);
    // Waits 2.5 s, seats the rider and puts a crashed bike back on its wheels.
    Routine ResetBikerMan();

    void onWake() override;
    void onFrame() override;
    void onDestroy() override;

private:
    void crashProbe();
    bool rollingBack(const BikeControl& bike) const;
    void onAnimatorIK();

    Ref<Animator> ikSource_;  // the animator whose IK pass we listen to
    uint64_t ikListener_ = 0;
};

}  // namespace qf
