/*
 * Drives a two-wheeled bike on a physics body with one wheel collider per wheel. The physics step
 * reads input, picks a gear, smooths the engine revolutions, updates each wheel and then sends one
 * torque value to the driven wheel. The frame step shapes what the player sees, adding lean and
 * wheelie to the visible body while the physical one is held upright. The two steps feed each
 * other: nitro state set in physics raises the wheelie, and the wheelie makes physics treat the
 * front wheel as airborne. The wheel list built on wake has to exist before enabling can tune it.
 */
#include "bike/BikeControl.h"

#include <cmath>

#include "bike/BikeCamera.h"
#include "bike/BikeEffects.h"
#include "bike/BikeGameHooks.h"
#include "bike/CameraMovement.h"
#include "bike/WheelSkidmarks.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/UiImage.h"
#include "ui/CanvasManager.h"
#include "ui/GarageUI.h"

namespace qf {
namespace {

// The menu controller is live: the bike is only on display in the garage.
bool inGarage() { return bool(GarageUI::Instance); }

float now() { return float(Time::timeSinceLevelLoad()); }

void setSkidEmitter(SceneObject& colliderObject, bool on) {
    if (auto* emitter = colliderObject.component<WheelSkidmarks>()) emitter->setEnabled(on);
}

}  // namespace

// The collider gets its own child object, so the spin given to the visible wheel never turns it.
// Without a visible wheel it is placed at the bike's own position, and without an axle startPos
// stays zero.
WheelComponent BikeControl::makeWheel(const Ref<SceneObject>& wheel, const Ref<SceneObject>& axle, bool drive,
                                      float maxSteer) {
    WheelComponent w;
    w.wheel = wheel;
    w.axle = axle;
    w.drive = drive;
    w.maxSteer = maxSteer;
    const std::string name = (wheel ? wheel->name : std::string("Wheel")) + "WheelCollider";
    SceneObject& holder = Engine::current().createObject(name, &object());
    holder.transform().setPositionAndRotation(wheel ? wheel->transform().position() : transform().position(),
                                              transform().rotation());
    w.collider = holder.addComponent<WheelCollider>();
    w.pos_y = holder.transform().localPosition().y;
    if (axle) w.startPos = axle->transform().localPosition();
    return w;
}

void BikeControl::onWake() {
    // Automatic shifting only counts currentGear up and down and never clears NeutralGear, so a
    // flag left set here would keep driveStep from giving any torque.
    if (bikeSetting.automaticGear) NeutralGear = false;
    myRigidbody = object().component<Rigidbody>();
    // The handlebar's rest rotation. onFrame multiplies the steer angle onto it afresh each time,
    // so the turns do not add up.
    if (bikeSetting.bikeSteer) SteerRotation = bikeSetting.bikeSteer->transform().localRotation();
    wheels.clear();
    // Front first, rear second: wheelStep and onEnable tell the wheels apart by index. Only the
    // rear one drives, and its maximum steer of 0 keeps it straight.
    wheels.push_back(makeWheel(bikeWheels.wheels.wheelFront, bikeWheels.wheels.AxleFront, false,
                               bikeSetting.maxSteerAngle));
    wheels.push_back(makeWheel(bikeWheels.wheels.wheelBack, bikeWheels.wheels.AxleBack, true, 0));
}

void BikeControl::onEnable() {
    if (wheels.size() >= 2) {
        const float heights[2] = {0.4f, 0.411f};
        for (size_t i = 0; i < 2; ++i) {
            if (!wheels[i].collider) continue;
            Transform& t = wheels[i].collider->transform();
            // Centres the collider sideways and fixes its height, but keeps z, which holds the
            // wheelbase taken from the visible wheels.
            t.setLocalPosition(Vec3(0, heights[i], t.localPosition().z));
        }
    }
    if (inGarage()) activeControl = false;

    const WheelSetting& ws = bikeWheels.setting;
    for (size_t i = 0; i < wheels.size(); ++i) {
        WheelCollider* c = wheels[i].collider.get();
        if (!c) continue;
        c->suspensionDistance = ws.Distance;
        c->suspensionSpring.spring = bikeSetting.springs;
        c->suspensionSpring.damper = bikeSetting.dampers;
        c->radius = i == 0 ? ws.FrontRadius : ws.BackRadius;
        c->mass = ws.Weight;
        c->forwardFriction.asymptoteValue = 0.5f;
        c->forwardFriction.extremumSlip = 0.4f;
        c->forwardFriction.asymptoteSlip = 0.8f;
        // Enabling puts the stiffness back to its tuned value. On the rear wheel, wheelStep later
        // divides it by the slip.
        c->forwardFriction.stiffness = bikeSetting.stiffness;
        c->sidewaysFriction.asymptoteValue = 0.75f;
        c->sidewaysFriction.extremumSlip = 0.2f;
        c->sidewaysFriction.asymptoteSlip = 0.5f;
        c->sidewaysFriction.stiffness = bikeSetting.stiffness;
    }
}

void BikeControl::onFirstFrame() {
    if (mainCam) {
        camMovement = mainCam->component<CameraMovement>();
        bikeCam = mainCam->component<BikeCamera>();
    }
    const int quality = GarageUI::GameQualityLevel();
    if (quality >= 0 && quality <= 3 && ShadowProjector) ShadowProjector->setActive(true);
}

// ---------------------------------------------------------------- physics step

void BikeControl::readInput() {
    // Zero throttle is not free rolling: wheelStep answers it with a brake torque of 3000, so a
    // bike without control slows down.
    if (!activeControl) {
        accel = 0;
        steer = 0;
        shift = false;
        brake = false;
        return;
    }
    if (controlMode == ControlMode::touch) {
        // Forward wins when both pedals are held. Brake and shift are not written in this mode, so
        // the values last set from elsewhere stand.
        accel = accelFwd != 0 ? accelFwd : accelBack;
        steer = math::approach(steer, steerAmount, 0.07f);
        return;
    }
    // Keyboard and the named axes.
    Input& input = Engine::current().input();
    accel = 0;
    shift = false;
    brake = false;
    if (crash)
        steer = 0;
    else
        steer = math::approach(steer, input.axis("Horizontal"), 0.1f);
    // Without a HUD the throttle stays 0 in this mode, because the fuel gauges' fill decides
    // whether there is fuel. A missing gauge counts as an empty tank.
    if (CanvasManager* hud = CanvasManager::instance.get()) {
        const float main = hud->fuelImageScale ? hud->fuelImageScale->fillAmount() : 0.0f;
        const float bonus = hud->fuel2xImageScale ? hud->fuel2xImageScale->fillAmount() : 0.0f;
        // The bonus tank takes over only once the main one is empty.
        if (main > 0 || (main == 0 && bonus > 0)) accel = input.axis("Vertical");
    }
    brake = input.button("Jump");
    shift = input.button("Nitro");
}

void BikeControl::automaticGearbox() {
    // The first two cases swap reverse and first gear by throttle direction, near standstill only;
    // the others go by revolutions. With default tuning, 4100 rpm under throttle at speed 40
    // shifts up, and 1400 rpm in third shifts down. Revolutions alone never drop the bike below
    // first.
    if (currentGear == 0 && accel > 0) {
        if (speed < 5) ShiftUp();
    } else if (currentGear == 1 && accel < 0) {
        if (speed < 1) ShiftDown();
    } else if (motorRPM > bikeSetting.shiftUpRPM && accel > 0 && speed > 10 && !brake) {
        ShiftUp();
    } else if (motorRPM < bikeSetting.shiftDownRPM && currentGear >= 2) {
        ShiftDown();
    }
}

// Handles one wheel in a fixed order: revolutions, braking, nitro, spin, ground contact. It
// dereferences the collider unchecked, relying on the test at the top of onPhysicsStep.
void BikeControl::wheelStep(size_t i, float dt, float& rpmSum, int& rpmCount) {
    WheelComponent& w = wheels[i];
    WheelCollider& c = *w.collider;
    const bool rear = i == 1;
    const bool garage = inGarage();

    // Engine revolutions as the driven wheels report them.
    if (w.drive) {
        // In neutral the engine follows the throttle instead of the wheel: full throttle reports 2
        // * 700 = 1400 with default tuning.
        if (NeutralGear)
            rpmSum += 2 * bikeSetting.idleRPM * accel;
        else if (brake && currentGear < 2)
            rpmSum += accel * bikeSetting.idleRPM;
        else
            rpmSum += c.rpm();
        ++rpmCount;
    }

    // In a crash the visible wheels become loose bodies of their own.
    c.setEnabled(!crash);
    if (w.wheel)
        if (auto* own = w.wheel->component<Collider>()) own->setEnabled(crash);

    // Braking and the rear tyre's slip.
    bool braking = false;
    // Rolling or driving: slip eases back towards 1, which is normal grip. The throttle sign was
    // already flipped for reversing, so a negative value here means braking.
    if (!brake && accel >= 0) {
        c.brakeTorque = accel == 0 ? 3000.0f : 0.0f;
        slip += (1 - slip) * 0.02f;
        // One field serves both wheels and the rear is handled last, so braking sets both visible
        // wheels back to the rear's last free angle.
        w_rotate = w.rotation;
    } else if (accel < 0 || (brake && rear && accel <= 0)) {
        slip += (1 - slip) * (speed > 1 ? 0.002f : 0.02f);
        braking = true;
    } else if (brake && rear && accel > 0) {
        // Hand brake under throttle lets the rear slide: at full throttle slip closes 1% of its
        // gap to slipBrake each step, for example from 1 to 1.02 with the default 3.
        slip += math::clamp01(accel * 0.01f) * (bikeSetting.slipBrake - slip);
        braking = true;
    }
    if (braking) {
        // With the wanted revolutions at 0, driveStep finds a turning wheel too fast and cuts its
        // motor torque.
        wantedRPM = 0;
        c.brakeTorque = bikeSetting.brakePower;
        w.rotation = w_rotate;
    }
    // Slip starts at 0, so the test also prevents a division by zero. A slip of 2 halves the grip.
    if (rear && slip > 0) {
        c.forwardFriction.stiffness = bikeSetting.stiffness / slip;
        c.sidewaysFriction.stiffness = bikeSetting.stiffness / slip;
    }

    // Nitro. Runs once per wheel, so two wheels drain and refill it twice a step.
    if (shift && currentGear > 1 && speed > 50 && shifmotor) {
        shifting = true;
        if (powerShift == 0) shifmotor = false;
        powerShift = math::approach(powerShift, 0, dt * 10);
        curTorque = powerShift > 0 ? bikeSetting.shiftPower : bikeSetting.bikePower;
        BikeEffects::nitroEngaged(*this, dt);
    } else {
        shifting = false;
        if (powerShift > 20) shifmotor = true;
        BikeEffects::nitroSoundFade(*this, dt);
        powerShift = math::approach(powerShift, 100, dt * 5);
        curTorque = bikeSetting.bikePower;
        if (!garage) BikeEffects::nitroFlamesFade(*this, dt);
    }

    // Spin of the visible wheel.
    w.rotation = math::repeat(w.rotation + dt * c.rpm() * 360.0f / 60.0f, 360.0f);
    if (w.wheel) w.wheel->transform().setLocalRotation(math::euler(w.rotation, 0, 0));

    // Ground contact. In a wheelie the front wheel counts as airborne.
    WheelHit hit;
    const bool hasHit = c.getGroundHit(hit);
    const bool touching = hasHit && (rear || Wheelie == 0);
    const float distance = bikeWheels.setting.Distance;
    // Without contact the axle hangs at the bottom of its suspension travel.
    float axleY = w.startPos.y - distance;
    if (touching) {
        BikeEffects::surfaceEffects(*this, i, hit, dt);
        if (w.axle && w.wheel) {
            // The gap left between tyre and ground, measured along the bike's up direction. The
            // axle is lowered by it, or raised when negative, within the suspension travel either
            // side of its start.
            const float above = glm::dot(w.wheel->transform().position() - hit.point, transform().up()) - c.radius;
            axleY = math::clamp(w.axle->transform().localPosition().y - above, w.startPos.y - distance,
                                w.startPos.y + distance);
        }
        // Strong damping keeps a ridden bike steady; a crashed one gets none, so it can tumble.
        if (myRigidbody) myRigidbody->setAngularDrag(crash ? 0.0f : 10.0f);
        // Both wheels write this flag in turn, so after the loop it tells whether the rear wheel
        // touches.
        grounded = true;
        setSkidEmitter(c.object(), true);
    } else {
        grounded = false;
        setSkidEmitter(c.object(), false);
        if (i < Particle.size() && Particle[i])
            if (auto* p = Particle[i]->componentInChildren<ParticleSystem>(true)) p->stop();
        // Asks the colliders rather than the touching flag, so a wheelie with the front wheel low
        // does not count as flight. In full flight both wheels pass here, and the downward force
        // is added twice a step.
        bool anyOnGround = false;
        for (const WheelComponent& other : wheels)
            if (other.collider && other.collider->isGrounded()) anyOnGround = true;
        if (!anyOnGround && myRigidbody) {
            myRigidbody->setCenterOfMass(Vec3(0, 0.2f, 0));
            myRigidbody->setAngularDrag(1);
            myRigidbody->addForce(Vec3(0, -10000, 0), ForceMode::Force);
        }
    }
    if (w.axle) {
        Transform& a = w.axle->transform();
        const Vec3 p = a.localPosition();
        a.setLocalPosition(Vec3(p.x, axleY, p.z));
    }
}

void BikeControl::driveStep(float torque) {
    for (WheelComponent& w : wheels) {
        WheelCollider* c = w.collider.get();
        if (!c) continue;
        if (w.drive) {
            // wantedRPM is the ceiling: a wheel already turning faster gets no more torque.
            if (std::fabs(c->rpm()) > std::fabs(wantedRPM)) {
                c->motorTorque = 0;
            } else if (brake || accel == 0 || NeutralGear) {
                c->motorTorque = 0;
            } else if ((speed < bikeSetting.LimitForwardSpeed && currentGear > 0) ||
                       (speed < bikeSetting.LimitBackwardSpeed && currentGear == 0)) {
                // A held throttle builds up to ten times the step's torque.
                c->motorTorque = torque + c->motorTorque * 0.9f;
            } else {
                c->motorTorque = 0;
                c->brakeTorque = 2000;
            }
        }
        // Steering narrows with speed. With a 30 degree maximum, lock is full up to speed 30 and
        // only 10 degrees at 90.
        c->steerAngle = steer * w.maxSteer / math::clamp(speed / bikeSetting.maxSteerAngle, 1.0f,
                                                       bikeSetting.maxSteerAngle);
    }
}

void BikeControl::onPhysicsStep() {
    const float dt = Time::deltaTime();
    const bool garage = inGarage();
    // The wheel code below relies on the body and both colliders being present, so the whole step
    // is skipped without them.
    if (!myRigidbody || wheels.size() < 2 || !wheels[0].collider || !wheels[1].collider) return;
    Rigidbody& body = *myRigidbody;

    speed = math::magnitude(body.velocity()) * BikeControl::kSpeedFactor;

    if (crash) {
        body.setConstraints(RigidbodyConstraints::None);
        body.setCenterOfMass(Vec3(0.0f));
    } else {
        // Roll is frozen while riding because onFrame sets it directly. On display no rotation is
        // allowed, and in a crash all of them are.
        body.setConstraints(garage ? RigidbodyConstraints::FreezeRotation : RigidbodyConstraints::FreezeRotationZ);
        // Set again every step because the airborne branch in wheelStep moves it.
        body.setCenterOfMass(bikeSetting.shiftCentre);
    }

    readInput();
    BikeEffects::brakeLights(*this);
    if (bikeSetting.automaticGear) automaticGearbox();

    // In reverse the back pedal drives the bike backwards.
    if (speed < 1) Backward = true;
    // Backward latches once the bike has nearly stopped in reverse gear. The throttle is then
    // negated, so pulling back reads as drive rather than braking, up to speed 100 with the
    // default ratio of -10. Leaving reverse clears it.
    if (currentGear != 0 || !Backward)
        Backward = false;
    else if (!bikeSetting.gears.empty() && speed < bikeSetting.gears[0] * -10)
        accel = -accel;

    // Settles at 5500 times the throttle. From 0 at full throttle it goes 550, then 1045.
    wantedRPM = wantedRPM * 0.9f + accel * 5500 * 0.1f;

    float rpmSum = 0;
    int rpmCount = 0;
    for (size_t i = 0; i < wheels.size(); ++i) wheelStep(i, dt, rpmSum, rpmCount);

    const float average = rpmCount > 1 ? rpmSum / float(rpmCount) : rpmSum;
    const int last = int(bikeSetting.gears.size()) - 1;
    // With no gears the ratio is 0, so no drive torque results. The reverse ratio is negative,
    // which is what turns the wheel backwards.
    const float ratio = last >= 0 ? bikeSetting.gears[size_t(math::clamp(currentGear, 0, last))] : 0.0f;
    motorRPM = motorRPM * 0.95f + std::fabs(average * ratio) * 0.05f;
    if (motorRPM > 5500) motorRPM = 5200;  // rev limiter
    // The smoothing feeds on its own last value, so a bad number would stay for good, and it would
    // also break the integer conversion below.
    if (!std::isfinite(motorRPM)) motorRPM = 0;

    float efficiency = 0;
    if (!efficiencyTable.empty() && efficiencyTableStep > 0) {
        // With the default step of 250, 1800 rpm picks entry 7, which is 1.0. Revolutions past the
        // end use the last entry.
        const int k = math::clamp(int(motorRPM / efficiencyTableStep), 0,
                                  std::min(21, int(efficiencyTable.size()) - 1));
        efficiency = efficiencyTable[size_t(k)];
    }
    driveStep(ratio * curTorque * efficiency);

    BikeEffects::engineSound(*this);

    Input& input = Engine::current().input();
    if (input.keyDown(Key::PageDown) || input.keyDown(Key::PageUp)) Flip();
}

// ---------------------------------------------------------------- frame

void BikeControl::onFrame() {
    const float dt = Time::deltaTime();
    if (inGarage() && BikerManCollider && !BikerManCollider->enabled()) BikerManCollider->setEnabled(true);

    if (!bikeSetting.automaticGear && activeControl) {
        Input& input = Engine::current().input();
        if (input.keyDown(Key::PageUp)) ShiftUp();
        if (input.keyDown(Key::PageDown)) ShiftDown();
    }

    // Handlebar and the lean it gives the body.
    steer2 = math::blendAngle(steer2, steer * -bikeSetting.maxSteerAngle, dt * 10);
    // Lean grows with speed up to 100: at full lock and default tuning it tends to 45 degrees from
    // there on, and to 22.5 at 50.
    MotorRotation = math::blendAngle(MotorRotation, steer2 * bikeSetting.maxTurn * math::clamp01(speed / 100), dt * 5);
    if (bikeSetting.bikeSteer && !wheels.empty() && wheels[0].collider)
        bikeSetting.bikeSteer->transform().setLocalRotation(SteerRotation *
                                                            math::euler(0, wheels[0].collider->steerAngle, 0));

    SceneObject* body = bikeSetting.MainBody.get();
    if (!crash) {
        const float roll = transform().eulerAngles().z;
        flipRotate = (roll > 90 && roll < 270) ? 180.0f : 0.0f;

        Wheelie = math::clamp(Wheelie, 0.0f, bikeSetting.maxWheelie);
        if (shifting)
            Wheelie += bikeSetting.speedWheelie * dt / (speed / 50);
        else
            Wheelie = math::approach(Wheelie, 0, bikeSetting.speedWheelie * 2 * dt * 1.3f);
        if (!std::isfinite(Wheelie)) Wheelie = 0;

        const float localRoll = transform().localEulerAngles().z;
        // Subtracting the current roll keeps the body's lean independent of any tilt still in the
        // bike: with a roll of 10 and a lean of -30 the body gets -40. The second rotation removes
        // only the tilt, so a roll of 10 is turned by -10, and one of 170 by 10 to reach 180.
        deltaRotation1 = math::euler(-Wheelie, 0, MotorRotation + flipRotate - localRoll);
        deltaRotation2 = math::euler(0, 0, flipRotate - localRoll);
        // The physical bike never rolls: held upright, or upside down once past 90 degrees.
        if (myRigidbody) myRigidbody->moveRotation(myRigidbody->rotation() * deltaRotation2);
        if (body) body->transform().setLocalRotation(deltaRotation1);
    } else {
        // The body sits square on the bike in a crash and follows its tumbling.
        if (body) body->transform().setLocalRotation(Quat(1, 0, 0, 0));
        Wheelie = 0;
    }
}

// ---------------------------------------------------------------- gears

void BikeControl::ShiftUp() {
    // One timer gates both directions: an accepted upshift blocks shifts for a second, a downshift
    // for a tenth.
    if (now() < shiftDelay) return;
    if (currentGear >= int(bikeSetting.gears.size()) - 1) return;
    // Manual order is reverse, neutral, first. Reverse and neutral are both gear 0 and differ only
    // by NeutralGear.
    if (bikeSetting.automaticGear || currentGear != 0) {
        ++currentGear;
    } else if (NeutralGear) {
        currentGear = 1;
        NeutralGear = false;
    } else {
        NeutralGear = true;  // reverse to neutral
    }
    shiftDelay = now() + 1;
    shiftTime = 1;
    BikeEffects::gearSound(*this);
}

void BikeControl::ShiftDown() {
    if (now() < shiftDelay) return;
    // Manual neutral also has gear 0 but can still go down to reverse, so it passes. Automatic
    // mode stops at 0 here, which keeps the index from going negative.
    if (currentGear <= 0 && !NeutralGear) return;
    if (bikeSetting.automaticGear) {
        --currentGear;
    } else if (currentGear == 0) {
        NeutralGear = false;  // neutral to reverse
    } else if (currentGear == 1) {
        if (!NeutralGear) {
            currentGear = 0;
            NeutralGear = true;
        }
    } else {
        --currentGear;
    }
    shiftTime = 2;
    shiftDelay = now() + 0.1f;
    BikeEffects::gearSound(*this);
}

// ---------------------------------------------------------------- flip

void BikeControl::Flip() {
    if (isFlipping) return;
    Input& input = Engine::current().input();
    const float direction = (input.key(Key::PageDown) && !input.key(Key::PageUp)) ? -1.0f : 1.0f;
    // Set before the routine starts, so a repeated key press cannot start a second flip alongside
    // it.
    isFlipping = true;
    flipStartTime = float(Time::time());
    startRoutine(flipRoutine(direction));
}

Routine BikeControl::flipRoutine(float direction) {
    // The default 500 degrees a second for one second gives a little over one full turn. Clearing
    // isFlipping elsewhere ends it early.
    while (isFlipping && float(Time::time()) < flipStartTime + flipDuration) {
        const Quat turned =
            math::angleAxis(flipForce * Time::deltaTime(), Vec3(1, 0, 0) * direction) * transform().rotation();
        // Through the body: this replaces the upright hold queued earlier in the frame,
        // which would otherwise put the bike back where it was.
        if (myRigidbody)
            myRigidbody->moveRotation(turned);
        else
            transform().setRotation(turned);
        co_await wait::nextFrame();
    }
    isFlipping = false;
}

// ---------------------------------------------------------------- contacts

void BikeControl::onTriggerEnter(Collider& other) {
    // once makes the level complete a single time, however often the bike enters such a volume
    // again.
    if (!other.object().compareTag("LevelComplete") || once) return;
    const int quality = GarageUI::GameQualityLevel();
    if ((quality == 2 || quality == 3) && BikeGameHooks::parkedEffect)
        BikeGameHooks::parkedEffect(other.transform(), object());
    if (CanvasManager* hud = CanvasManager::instance.get()) hud->LevelComplete();
    once = true;
}

void BikeControl::onCollisionEnter(const Collision&) { BikeEffects::collisionSound(*this); }

}  // namespace qf
