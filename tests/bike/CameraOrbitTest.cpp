#include <gtest/gtest.h>

#include "bike/CameraMovement.h"
#include "bike/LookAtHelper.h"
#include "bike/RotationScript.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace {

using namespace qf;

float yawAround(const Transform& t, const Vec3& centre) {
    Vec3 d = t.position() - centre;
    return std::atan2(d.x, d.z) * math::kRad2Deg;
}

struct OrbitRig {
    Engine engine;
    SceneObject& root = engine.createObject("Shown bike");
    SceneObject& camObj = engine.createObject("Main Camera");
    Camera& cam = camObj.addComponent<Camera>();
    CameraMovement& orbit = camObj.addComponent<CameraMovement>();

    OrbitRig() {
        camObj.tag = "MainCamera";
        root.transform().setPosition(Vec3(2, 0, 3));
        camObj.transform().setPosition(Vec3(2, 1.5f, -3));
        orbit.vehicleRoot = root;
        cam.fieldOfView = 60;
    }
    // Degrees the camera turned about the shown bike in one frame.
    float frame(float dt = 1.0f / 60) {
        float before = yawAround(camObj.transform(), root.transform().position());
        engine.advanceFrame(dt);
        return math::deltaAngle(before, yawAround(camObj.transform(), root.transform().position()));
    }
};

TEST(CameraOrbit, IdleSpinSettlesAtATenthOfADegreePerThirtiethOfASecondAndEasesTheView) {
    OrbitRig rig;
    float step = 0;
    for (int i = 0; i < 600; ++i) step = rig.frame();
    EXPECT_NEAR(rig.orbit.x, 0.1f, 1e-3f);
    EXPECT_NEAR(step, 0.05f, 1e-3f) << "half of it in a sixtieth";
    EXPECT_NEAR(rig.cam.fieldOfView, 35, 0.5f);
    // Orbiting keeps the distance to the bike and the camera's height.
    Vec3 d = rig.camObj.transform().position() - rig.root.transform().position();
    EXPECT_NEAR(glm::length(Vec2(d.x, d.z)), 6, 1e-3f);
    EXPECT_NEAR(rig.camObj.transform().position().y, 1.5f, 1e-4f);
    // A step per second: the same degrees a second at any frame rate.
    EXPECT_NEAR(rig.frame(1.0f / 120), 0.025f, 1e-3f);
    EXPECT_NEAR(rig.frame(1.0f / 30), 0.1f, 2e-3f);
}

TEST(CameraOrbit, DraggingFingerSpinsTowardsTheClampedDragAndRestingKeepsTheSpin) {
    OrbitRig rig;
    rig.engine.input().pointerDown(0, Vec2(400, 300));
    rig.frame();
    float xPos = 400;
    for (int i = 0; i < 120; ++i) {
        xPos += 30;  // far beyond the clamp of 2 per frame
        rig.engine.input().pointerMove(0, Vec2(xPos, 300));
        rig.frame();
    }
    EXPECT_NEAR(rig.orbit.x, 10, 0.05f);  // 5 x clamp(30, -2, 2)
    EXPECT_NEAR(rig.cam.fieldOfView, 35, 1e-4f);
    // Finger held still: same spin, no easing of x.
    float held = rig.orbit.x;
    float step = rig.frame();
    EXPECT_FLOAT_EQ(rig.orbit.x, held);
    EXPECT_NEAR(step, held * 0.5f, 1e-2f);  // a sixtieth of a second turns half a thirtieth's

    // Dragging the other way reverses it.
    for (int i = 0; i < 120; ++i) {
        xPos -= 1;
        rig.engine.input().pointerMove(0, Vec2(xPos, 300));
        rig.frame();
    }
    EXPECT_NEAR(rig.orbit.x, -5, 0.05f);
    // Two fingers count as no finger: back to the idle spin.
    rig.engine.input().pointerDown(1, Vec2(800, 300));
    for (int i = 0; i < 600; ++i) rig.frame();
    EXPECT_NEAR(rig.orbit.x, 0.1f, 1e-3f);
}

TEST(CameraOrbit, RotationScriptOrbitsLikeTheCameraAndLookAtFacesItsTarget) {
    OrbitRig rig;
    SceneObject& turntable = rig.engine.createObject("Turntable");
    turntable.transform().setPosition(Vec3(2, 0, -3));
    auto& rot = turntable.addComponent<RotationScript>();
    rot.vehicleRoot = rig.root;
    auto& look = turntable.addComponent<LookAtHelper>();
    look.lookatTarget = rig.root;
    for (int i = 0; i < 300; ++i) rig.engine.advanceFrame(1.0f / 60);
    EXPECT_NEAR(rot.x, rig.orbit.x, 1e-5f);
    Vec3 toRoot = math::normalized(rig.root.transform().position() - turntable.transform().position());
    EXPECT_GT(glm::dot(turntable.transform().forward(), toRoot), 0.999f);
}

}  // namespace
