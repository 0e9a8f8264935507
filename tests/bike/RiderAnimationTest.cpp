/*
 * Checks how the bike's state reaches the rider's animator, and two small animation helpers beside
 * it. The parameter tests write speed, steering, gear and ground contact straight into a seated
 * rig's bike, run a few 0.02 s frames and read back the animator's "speed", "right" and
 * "grounded". Since some of these ease or lag over time, the number of frames run is part of what
 * is tested. The helper tests run no frames: root motion and the lent camera must change within
 * the call itself.
 */
#include <gtest/gtest.h>

#include "RiderTestRig.h"
#include "bike/AnimationHelperScript.h"
#include "ui/CanvasManager.h"
#include "bike/RootMotionOff.h"
#include "engine/render/Camera.h"

using namespace qf;
using qf::test::RiderRig;

namespace {

struct ParameterCase {
    const char* name;
    float speed;
    float steer;
    int gear;
    bool backward;
    float expectSpeed;
    float expectRight;
    // Rows that leave this out have a body at rest. Dividing by kSpeedFactor turns a bike speed
    // into m/s, so 20 / kSpeedFactor is the body velocity that matches a speed of 20.
    Vec3 velocity{0.0f};  // of the bike's body, m/s
};

TEST(RiderAnimationTest, SpeedAndSteeringParametersFollowTheBike) {
    const ParameterCase cases[] = {
        {"fast forward", 80, 0.6f, 3, false, 80, 0.6f},
        {"fast, steering left", 120, -1, 5, false, 120, -1},
        {"reversing", 20, 0, 0, true, -20, 0, Vec3(0, 0, -20 / BikeControl::kSpeedFactor)},
        {"reverse gear, dropping onto the springs", 2, 0, 0, true, 2, 0, Vec3(0, -0.75f, 0)},
        {"reverse gear, rolling forwards", 20, 0, 0, true, 20, 0, Vec3(0, 0, 20 / BikeControl::kSpeedFactor)},
        {"reverse gear, not creeping back", 20, 0, 0, false, 20, 0},
        {"forward gear, backward flag", 20, 0, 1, true, 20, 0},
    };
    // The sign turns negative only in the row with gear 0, Backward set and the body moving along
    // -z, where 20 becomes -20. Falling at 0.75 m/s does not count as reversing. A new engine for
    // each row keeps eased or delayed values from carrying over.
    for (const ParameterCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        RiderRig rig(engine);
        rig.seat();
        rig.bike->speed = c.speed;
        rig.bike->steer = c.steer;
        rig.bike->currentGear = c.gear;
        rig.bike->Backward = c.backward;
        rig.body->setVelocity(c.velocity);
        rig.frames(1);
        EXPECT_FLOAT_EQ(rig.animator().getFloat("speed"), c.expectSpeed);
        EXPECT_FLOAT_EQ(rig.animator().getFloat("right"), c.expectRight);
        EXPECT_TRUE(rig.animator().getBool("grounded"));
    }
}

TEST(RiderAnimationTest, AtSpeed50OrLessTheSteeringEasesBackToCentre) {
    Engine engine;
    RiderRig rig(engine);
    rig.seat();
    rig.bike->speed = 80;
    rig.bike->steer = 0.6f;
    rig.frames(1);
    ASSERT_FLOAT_EQ(rig.animator().getFloat("right"), 0.6f);
    // The limit itself belongs to the slow side: at exactly 50 the bike's steer, still 0.6, is no
    // longer followed. Each frame then takes off 10 * 0.02 = 0.2, giving 0.4, 0.2 and 0.
    rig.bike->speed = 50;
    rig.frames(1);
    EXPECT_NEAR(rig.animator().getFloat("right"), 0.4f, 1e-5f);  // 10 per second
    rig.frames(2);
    EXPECT_NEAR(rig.animator().getFloat("right"), 0.0f, 1e-6f);
}

TEST(RiderAnimationTest, GroundedHasAGraceOfTwoTenthsOfASecond) {
    Engine engine;
    RiderRig rig(engine);
    rig.seat();
    rig.bike->speed = 60;
    rig.bike->grounded = false;
    rig.frames(9);  // 0.18 s in the air
    EXPECT_TRUE(rig.animator().getBool("grounded"));
    // Eleven frames make 0.22 s. Nothing is asserted on the tenth, which falls right on the 0.2 s
    // limit where rounding could decide.
    rig.frames(2);
    EXPECT_FALSE(rig.animator().getBool("grounded"));
    EXPECT_EQ(rig.animator().currentStateName(), "Air");
    // Airborne the steering is no longer passed on.
    rig.bike->steer = 1;
    // Speed 60 is high enough for steering to be followed on the ground, so the zero here comes
    // from being airborne.
    rig.frames(1);
    EXPECT_FLOAT_EQ(rig.animator().getFloat("right"), 0.0f);
    // Landing has no grace: one frame is enough to set the flag again.
    rig.bike->grounded = true;
    rig.frames(1);
    EXPECT_TRUE(rig.animator().getBool("grounded"));
}

TEST(RiderAnimationTest, ParametersFreezeWhileTheAnimatorIsOff) {
    Engine engine;
    RiderRig rig(engine);
    rig.seat();
    rig.bike->speed = 40;
    rig.frames(1);
    // The 40 must reach the animator in a frame before this, or there would be no earlier value to
    // keep.
    rig.animator().setEnabled(false);
    rig.bike->speed = 90;
    rig.frames(1);
    EXPECT_FLOAT_EQ(rig.animator().getFloat("speed"), 40.0f);
}

TEST(RootMotionOffTest, StateWithTheBehaviourSwitchesRootMotionOffWhileCurrent) {
    Engine engine;
    SceneObject& o = createObject("Figure");
    Animator& a = o.addComponent<Animator>();
    AnimatorState& still = a.addState("Still");
    a.addState("Walk");
    // Attaching changes nothing yet; the flag drops on entering the state and comes back on
    // leaving it. The reference is used after a second addState, so adding states must not move
    // those already there.
    RootMotionOff::attachTo(still);
    ASSERT_TRUE(a.applyRootMotion);
    a.play("Still");
    EXPECT_FALSE(a.applyRootMotion);
    a.play("Walk");
    EXPECT_TRUE(a.applyRootMotion);
}

TEST(AnimationHelperScriptTest, LendsItsCameraToTheHudAndForwardsTheEndOfClip) {
    Engine engine;
    CanvasManager& hud = createObject("HUD").addComponent<CanvasManager>();
    // The helper has to find the HUD even while it is disabled. The HUD and the camera both exist
    // before the helper is added, because the lending happens as it is added.
    hud.setEnabled(false);
    SceneObject& o = createObject("Helmet Cam");
    Camera& cam = o.addComponent<Camera>();
    auto& helper = o.addComponent<AnimationHelperScript>();
    EXPECT_EQ(hud.m_camera.get(), &cam);
    int ended = 0;
    helper.OnAnimEndEvents.add([&] { ++ended; });
    helper.OnAnimEndEvent();
    helper.OnAnimEndEvent();
    EXPECT_EQ(ended, 2);
    // Enabled again, it lends the camera again.
    hud.m_camera = {};
    // With the HUD's camera just cleared, only a new lending on enable can make the last check
    // pass.
    helper.setEnabled(false);
    helper.setEnabled(true);
    EXPECT_EQ(hud.m_camera.get(), &cam);
}

}  // namespace
