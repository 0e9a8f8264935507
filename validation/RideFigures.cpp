/*
 * Measures a bike by riding it with scripted controls on a flat road and reading off times, speeds
 * and distances. Straight builds a small world around the bike, and its step sets throttle and
 * steering through the camera before advancing one frame; toHundred and stop are built on step.
 * measureRide uses one world for the plain full-throttle figures, another for nitro and one for
 * each way of braking, so no ride inherits speed or position from another. The plain run must come
 * first, because the nitro figure is measured against it.
 */
#include "validation/RideFigures.h"

#include <cmath>
#include <memory>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "bike/Skidmarks.h"
#include "bike/Skidmarkss.h"
#include "models/BikeBuilder.h"
#include "scenes/RideTestScene.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"

namespace qf::content {
namespace {

constexpr float kStep = 0.02f;  // one physics step a frame
constexpr int kSecond = 50;     // steps

// A bike on a long flat straight with its chase camera, the rider seated.
struct Straight {
    // Owns the world that the raw pointers below refer to, so they are valid only as long as this
    // Straight lives.
    Engine engine;
    SceneObject* root = nullptr;
    BikeControl* bike = nullptr;
    BikeCamera* cam = nullptr;

    Straight(const BikeEntry& entry, const std::vector<SurfaceEntry>& surfaces) {
        engine.addModule(std::make_unique<PhysicsWorld>());
        engine.addModule(std::make_unique<AnimationSystem>());
        buildGround("Road", "street", Vec3(-60, -1, -50), Vec3(60, 0, 6000), Color(0.2f, 0.2f, 0.2f));
        engine.createObject("Skidmarks").addComponent<Skidmarks>();
        engine.createObject("Attacher").addComponent<Skidmarkss>();
        root = &engine.instantiate(BikeBuilder::bikeTemplate(entry, surfaces));
        bike = root->component<BikeControl>();
        SceneObject& camObject = engine.createObject("Main Camera");
        camObject.tag = "MainCamera";
        camObject.addComponent<Camera>();
        cam = &camObject.addComponent<BikeCamera>();
        cam->target = *root;
        cam->vehicleRoot = *root;
        cam->bikeScript = *bike;
        bike->mainCam = camObject;
        for (int i = 0; i < 3 * kSecond; ++i) engine.advanceFrame(kStep);  // seated after 2.5 s
    }
    float along() const { return root->transform().position().z; }
    // One step of full throttle (or none), the bars keeping the bike on the straight.
    void step(float throttle = 1) {
        cam->BikeAccelForward(throttle);
        const float error = math::deltaAngle(root->transform().eulerAngles().y, 0);
        // Steering grows with the heading error and reaches its limit at 12.5 degrees; an error of
        // 5 degrees gives 0.4.
        cam->BikeSteer(math::clamp(error * 0.08f, -1.0f, 1.0f));
        engine.advanceFrame(kStep);
    }
    // Full throttle until speed 100; the steps it took, or -1.
    int toHundred() {
        for (int i = 0; i < 30 * kSecond; ++i) {
            step();
            if (bike->speed >= 100) return i + 1;
        }
        return -1;
    }
    // From speed 100: off the throttle for a moment, then braking until the bike
    // stands. Metres from the release, or -1 if it never stands (within 30 s).
    float stop(bool handBrake) {
        if (toHundred() < 0) return -1;
        const float start = along();
        for (int i = 0; i < 5; ++i) step(0);
        if (handBrake)
            cam->BikeHandBrake(true);
        else
            cam->BikeAccelBack(-1);
        for (int i = 0; i < 30 * kSecond && bike->speed >= 1; ++i) step(0);
        // The loop may also end by using up its 1500 steps, so the speed is tested again to tell a
        // stand from a timeout.
        return bike->speed < 1 ? along() - start : -1;
    }
};

}  // namespace

RideFigures measureRide(const BikeEntry& entry, const std::vector<SurfaceEntry>& surfaces) {
    RideFigures out;
    int hundredAt = -1;
    float plainAfterNitroTime = -1;
    {
        Straight s(entry, surfaces);
        for (int i = 1; i <= 60 * kSecond; ++i) {
            s.step();
            const float t = float(i) * kStep;
            if (hundredAt < 0 && s.bike->speed >= 100) {
                hundredAt = i;
                out.zeroToHundred = t;
            }
            // The baseline for nitroGain: if 100 is reached at step 300, this is the plain speed
            // at step 550.
            if (hundredAt > 0 && i == hundredAt + 5 * kSecond) plainAfterNitroTime = s.bike->speed;
            if (i == 20 * kSecond) {
                out.topAfter20 = s.bike->speed;
                out.distance20 = s.along();
            }
            if (out.toOneEighty < 0 && s.bike->speed >= 180) out.toOneEighty = t;
            // Ends the run early once the 20 s figures, speed 180 and the nitro baseline are all
            // in; a bike that never gets to 180 rides the full 3000 steps.
            if (i >= 20 * kSecond && out.toOneEighty >= 0 && plainAfterNitroTime >= 0) break;
        }
    }
    if (hundredAt > 0) {
        Straight s(entry, surfaces);
        // The comparison holds only if this world reaches 100 on the same step as the first. Then
        // both speeds belong to the same step, 300 + 250 = 550 in the example above, and nitro is
        // the only difference in the controls. On a mismatch nitroGain stays 0.
        if (s.toHundred() == hundredAt) {
            s.cam->BikeShift(true);
            for (int i = 0; i < 5 * kSecond; ++i) s.step();
            out.nitroGain = s.bike->speed - plainAfterNitroTime;
        }
    }
    out.handBrakeStop = Straight(entry, surfaces).stop(true);
    out.backPedalStop = Straight(entry, surfaces).stop(false);
    return out;
}

}  // namespace qf::content
