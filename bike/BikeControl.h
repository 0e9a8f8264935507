#pragma once
#include <array>
#include <vector>

#include "bike/BikeTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace qf {

class BikeCamera;
class CameraMovement;
class CapsuleCollider;
class Rigidbody;
class SceneObject;
class WheelCollider;
struct WheelHit;

// The motorbike: turns throttle, brake, steering and nitro into wheel torques,
// brakes and steer angles every physics step, runs the engine and gearbox, keeps
// the body upright and leans the visible body into turns every frame.
// Speed is |velocity| in m/s times 2.7; every speed threshold uses that unit.
class BikeControl : public Component {
public:
    static constexpr float kSpeedFactor = 2.7f;  // m/s to the game's speed unit

    Ref<SceneObject> mainCam;
    ControlMode controlMode = ControlMode::simple;
    bool activeControl = false;
    Ref<SceneObject> ShadowProjector;
    BikeWheels bikeWheels;
    BikeLights bikeLights;
    BikeSounds bikeSounds;
    BikeParticles bikeParticles;
    std::array<Ref<SceneObject>, 4> Particle;  // per-wheel dust object, made on first contact
    BikeSetting bikeSetting;
    Quat SteerRotation{1, 0, 0, 0};
    bool grounded = true;
    float MotorRotation = 0;
    bool crash = false;
    float steer = 0;
    bool brake = false;
    float slip = 0;
    bool Backward = false;
    float steer2 = 0;
    float accel = 0;
    bool shifmotor = false;
    float curTorque = 100;
    float powerShift = 100;
    bool shift = false;
    float flipRotate = 0;
    float speed = 0;
    std::vector<float> efficiencyTable{0.6f, 0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 1.0f, 1.0f, 0.95f, 0.8f,
                                       0.7f, 0.6f,  0.5f,  0.45f, 0.4f, 0.36f, 0.33f, 0.3f, 0.2f,  0.1f, 0.05f};
    float efficiencyTableStep = 250;
    float shiftDelay = 0;
    float Pitch = 0;
    float PitchDelay = 0;
    float shiftTime = 0;
    int currentGear = 0;
    bool NeutralGear = true;
    float motorRPM = 0;
    float wantedRPM = 0;
    float w_rotate = 0;
    Ref<Rigidbody> myRigidbody;
    bool shifting = false;
    float Wheelie = 0;
    Quat deltaRotation1{1, 0, 0, 0};
    Quat deltaRotation2{1, 0, 0, 0};
    float accelFwd = 0;
    float accelBack = 0;
    float steerAmount = 0;
    std::vector<WheelComponent> wheels;  // [0] front, [1] rear
    std::vector<Ref<SceneObject>> PoliceSiren;
    Ref<CameraMovement> camMovement;
    Ref<BikeCamera> bikeCam;
    bool once = false;
    Ref<CapsuleCollider> BikerManCollider;
    float flipForce = 500;
    float flipDuration = 1;
    bool isFlipping = false;
    float flipStartTime = 0;

    void ShiftUp();
    void ShiftDown();
    void Flip();

    void onWake() override;
    void onEnable() override;
    void onFirstFrame() override;
    void onPhysicsStep() override;
    void onFrame() override;
    void onTriggerEnter(Collider& other) override;
    void onCollisionEnter(const Collision& collision) override;

private:
    WheelComponent makeWheel(const Ref<SceneObject>& wheel, const Ref<SceneObject>& axle, bool drive,
                             float maxSteer);
    void readInput();
    void automaticGearbox();
    void wheelStep(size_t i, float dt, float& rpmSum, int& rpmCount);
    void driveStep(float torque);
    Routine flipRoutine(float direction);
};

}  // namespace qf
