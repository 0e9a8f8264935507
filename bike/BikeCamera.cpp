/*
 * Follows the bike with a chase view or one of several fixed viewpoints, passes the rider's
 * controls to the bike controller and stands a fallen bike up again. Each unpaused frame counts
 * down the reset cooldown, refreshes the gauges and field of view, then places the camera for a
 * crash, a fixed view or the chase. Resets take the bike's new heading from the camera, so the two
 * share one yaw and the view can snap straight behind. The cooldown in restTime links the resets
 * to the frame step, which alone runs it down.
 */
#include "bike/BikeCamera.h"

#include <cmath>
#include <string>

#include "bike/BikeCameraHooks.h"
#include "bike/BikeGameHooks.h"
#include "bike/BikeControl.h"
#include "bike/PoliceLights.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

namespace qf {
namespace {

constexpr float kResetForce = 1000000.0f;
// In seconds of game time, since onFrame takes the frame's delta time off restTime and stops doing
// so while the game is paused.
constexpr float kResetCooldown = 2.0f;

const Color kWhite{1, 1, 1, 1};
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};

// Normalised linear blend along the shorter way.
Quat nlerp(const Quat& a, Quat b, float t) {
    // A long frame can ask for more than the whole way: at 0.25 s, dt * 5 is 1.25, and the clamp
    // lands on b instead of overshooting.
    t = math::clamp01(t);
    // A quaternion and its negative are the same rotation. Flipping b when the dot product is
    // negative takes the short way round and keeps the blend away from zero length, which could
    // not be normalised.
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                               a.z + (b.z - a.z) * t));
}

}  // namespace

// This and the four controls below write straight into the controller's input fields, and do
// nothing while no bike is set.
void BikeCamera::BikeAccelForward(float amount) {
    if (BikeControl* b = bikeScript.get()) b->accelFwd = amount;
}
void BikeCamera::BikeAccelBack(float amount) {
    if (BikeControl* b = bikeScript.get()) b->accelBack = amount;
}
void BikeCamera::BikeSteer(float amount) {
    if (BikeControl* b = bikeScript.get()) b->steerAmount = amount;
}
void BikeCamera::BikeHandBrake(bool held) {
    if (BikeControl* b = bikeScript.get()) b->brake = held;
}
void BikeCamera::BikeShift(bool held) {
    if (BikeControl* b = bikeScript.get()) b->shift = held;
}

void BikeCamera::CameraSwitch() { nextView(); }
void BikeCamera::SwitchCam() { nextView(); }

// Switch 0 is the chase view and 1 to n pick entry Switch - 1. With three viewpoints it runs 0, 1,
// 2, 3, 0; with none it stays at 0.
void BikeCamera::nextView() {
    ++Switch;
    if (Switch > int(cameraSwitchView.size())) Switch = 0;
}

void BikeCamera::PoliceLightSwitch() {
    SceneObject* t = target.get();
    if (!t) return;
    PoliceLights* lights = t->component<PoliceLights>();
    if (!lights) return;
    // Flipped only once the lights are found, so a press on a bike without them leaves PLValue
    // unchanged.
    PLValue = PLValue == 0 ? 1 : 0;
    lights->activeLight = PLValue == 1;
}

float BikeCamera::yaw() const { return transform().eulerAngles().y; }

// Pushes the bike up and turns it level, dropping pitch and roll. The heading is the camera's,
// because a bike lying on its side has no dependable one of its own.
void BikeCamera::upright(Rigidbody& body) {
    body.addForce(Vec3(0, kResetForce, 0), ForceMode::Force);
    body.moveRotation(math::euler(0, yaw(), 0));
}

void BikeCamera::RestBike() {
    // The exact test relies on onFrame's countdown ending on 0 itself; until then further presses
    // are ignored.
    if (restTime != 0) return;
    // Back to the last checkpoint only while such a mission runs; after it ended
    // the bike stands up where it is.
    if (BikeGameHooks::checkpointMissionRunning && BikeGameHooks::checkpointMissionRunning()) {
        RestBikePosition();
        return;
    }
    Rigidbody* body = myRigidbody.get();
    if (!body) return;
    upright(*body);
    restTime = kResetCooldown;
    snapBehind();
}

// Blinking, freezing and recording lastPosition come before the cooldown test, so a call during
// the cooldown still does those but does not move the bike.
void BikeCamera::RestBikePosition() {
    SceneObject* t = target.get();
    if (!t) return;
    if (BikeCameraHooks::blink) BikeCameraHooks::blink(*t);
    Rigidbody* body = t->component<Rigidbody>();
    // Held still until the controller's next step replaces the locks.
    if (body) body->setConstraints(RigidbodyConstraints::FreezeAll);
    SceneObject* latest = latestResetCheckPoint();
    lastPosition = latest;
    // A mission without reset checkpoints has nowhere to send the bike: it stays put.
    if (restTime != 0 || !latest) return;
    // The move must come before snapBehind, which places the camera from the target's current
    // position.
    t->transform().setPosition(latest->transform().position());
    if (body) upright(*body);
    restTime = kResetCooldown;
    snapBehind();
}

SceneObject* BikeCamera::latestResetCheckPoint() const {
    return BikeGameHooks::missionResetPoint ? BikeGameHooks::missionResetPoint() : nullptr;
}

// Shifts the bike by up to respawnOffset either way on x and z separately, keeping its height. It
// neither checks nor starts the cooldown.
void BikeCamera::ResetBikePos() {
    BikeControl* bike = bikeScript.get();
    if (!bike) return;
    Random& random = Random::global();
    float r1 = random.range(-respawnOffset, respawnOffset);
    float r2 = random.range(-respawnOffset, respawnOffset);
    Transform& t = bike->transform();
    t.setPosition(t.position() + Vec3(r1, 0, r2));
    if (Rigidbody* body = bike->object().component<Rigidbody>()) upright(*body);
    snapBehind();
}

void BikeCamera::onFirstFrame() {
    mainCam = object().component<Camera>();
    if (SceneObject* t = target.get()) myRigidbody = t->component<Rigidbody>();
}

void BikeCamera::onFrame() {
    SceneObject* t = target.get();
    if (Time::timeScale() == 0 || !t) return;
    const float dt = Time::deltaTime();
    // Looked up every frame so that RestBike acts on the current target's body even after the
    // target has been swapped.
    myRigidbody = t->component<Rigidbody>();
    if (restTime != 0) restTime = math::approach(restTime, 0, dt);

    updateGauges();

    BikeControl* bike = bikeScript.get();
    // Widens with speed: 60 degrees at rest, 75 at speed 150, and 90 from 300 upwards.
    if (Camera* cam = mainCam.get())
        cam->fieldOfView = math::clamp((bike ? bike->speed : 0.0f) / 10 + 60, 60.0f, 90.0f);

    // Read after the pause test but before the crash branch, so a press is ignored while paused
    // yet still changes the view during a crash.
    if (Engine::current().input().buttonDown("Camera")) nextView();

    // After a crash the camera stays where it is and only turns to watch the thrown rider.
    if (bike && bike->crash) {
        if (SceneObject* rider = BikerMan.get())
            transform().setRotation(math::lookRotation(rider->transform().position() - transform().position()));
        return;
    }
    if (Switch != 0) {
        // An index past the list or an empty entry leaves the camera still for this frame.
        if (Switch - 1 < int(cameraSwitchView.size()))
            if (SceneObject* view = cameraSwitchView[size_t(Switch - 1)].get()) {
                // A viewpoint behind a wall comes in front of it, as the chase view does.
                const Vec3 pivot = t->transform().position() + Vec3(0, height, 0);
                transform().setPosition(inFrontOfWalls(pivot, view->transform().position()));
                // The position jumps to the viewpoint while the rotation eases, covering about 8%
                // of the remaining turn per frame at 60 frames a second.
                transform().setRotation(nlerp(transform().rotation(), view->transform().rotation(), dt * 5));
            }
        return;
    }
    chase(dt);
}

void BikeCamera::chase(float dt) {
    Transform& goal = target->transform();
    float current = yaw();
    // Takes the short way across the wrap: from 350 to a goal of 10 the difference is +20, so
    // wanted is 370 and the damping turns 20 degrees, not 340 back.
    float wanted = current + math::deltaAngle(current, goal.eulerAngles().y);
    float y = math::smoothDamp(current, wanted, yVelocity, smooth, dt);
    placeBehind(y);
}

void BikeCamera::placeBehind(float y) {
    // Set first, because the backward direction below is read from the new rotation.
    transform().setEulerAngles(Vec3(Angle, y, 0));
    Vec3 back = transform().rotation() * Vec3(0, 0, -1);
    Vec3 pivot = target->transform().position() + Vec3(0, height, 0);
    transform().setPosition(inFrontOfWalls(pivot, pivot + back * distance));
}

// Casts from the pivot above the bike towards the wished position, so the nearest wall wins: a hit
// at 2 of 5 units puts the camera 2 units out. With no hit or no physics world the wish stands.
Vec3 BikeCamera::inFrontOfWalls(const Vec3& pivot, const Vec3& at) const {
    const Vec3 d = at - pivot;
    const float length = glm::length(d);
    // Too short to give a direction; dividing by it could produce invalid numbers.
    if (length < 1e-4f) return at;
    const Vec3 dir = d / length;
    if (PhysicsWorld* world = PhysicsWorld::find())
        if (auto hit = world->raycast(pivot, dir, length, lineOfSightMask)) return pivot + dir * hit->distance;
    return at;
}

void BikeCamera::snapBehind() {
    SceneObject* t = target.get();
    // A fixed view is left alone, since onFrame places it from its own viewpoint.
    if (!t || Switch != 0) return;
    // The bike is being turned to the camera's heading; the view goes straight
    // behind it there instead of easing round from wherever the bike lay.
    yVelocity = 0;
    placeBehind(yaw());
}

void BikeCamera::updateGauges() {
    BikeControl* bike = bikeScript.get();
    if (!bike) return;
    gearst = bike->currentGear;
    const float speed = bike->speed;
    if (Text* s = BikeUI.speedText.get()) s->text = std::to_string(int(std::trunc(speed)));
    if (Text* g = BikeUI.GearText.get()) {
        // An automatic box shows N at speed 1 or below whatever the gear, and R when moving in
        // gear 0. A manual one goes by the neutral flag first, then the gear, and ignores speed.
        if (bike->bikeSetting.automaticGear) {
            if (gearst >= 1 && speed > 1) {
                g->color = kWhite;
                g->text = std::to_string(gearst);
            } else if (speed > 1) {
                g->color = kRed;
                g->text = "R";
            } else {
                g->color = kWhite;
                g->text = "N";
            }
        } else if (bike->NeutralGear) {
            g->color = kWhite;
            g->text = "N";
        } else if (gearst == 0) {
            g->color = kRed;
            g->text = "R";
        } else {
            g->color = kGreen;
            g->text = std::to_string(gearst);
        }
    }
    // The needle follows road speed: 45 degrees at 0, -89 at 80, and -223 from 160 on, where the
    // clamp holds it.
    if (UiImage* needle = BikeUI.tachometerNeedle.get())
        needle->transform().setRotation(math::euler(0, 0, 45 - 268 * math::clamp01(speed / 160)));
    // Scales the bar's width with the remaining powerShift: 50 gives half width.
    if (UiImage* bar = BikeUI.barShiftGUI.get()) bar->transform().setLocalScale(Vec3(bike->powerShift / 100, 1, 1));
}

}  // namespace qf
