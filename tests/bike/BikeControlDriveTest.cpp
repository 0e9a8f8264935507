/*
 * Runs a rigged bike through real engine frames and checks what the controller gives its wheels:
 * motor and brake torque, steer angle, tyre stiffness, nitro reserve and wheelie angle. A test
 * builds an Engine and a BikeRig, lets the bike come to rest or coast, writes pedals and buttons
 * straight into the controller's fields, then advances frames of kStep seconds. Where the result
 * depends on speed, the body's velocity is written again before each frame, since drive and brakes
 * would otherwise change it. Results are read back from the wheel colliders and the controller's
 * own fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bike/WheelSkidmarks.h"
#include "tests/bike/BikeControlTestRig.h"

using namespace qf;
using namespace qf::test;

namespace {

// Manual gearbox already in `gear` and out of neutral, so gear 0 here means reverse. The lambda
// captures by value because it runs later, while the rig is being built, when this function has
// returned. `more` runs last and can override the gear as well.
BikeRigOptions manualIn(int gear, std::function<void(BikeControl&)> more = {}) {
    BikeRigOptions o;
    o.automaticGear = false;
    o.configure = [gear, more](BikeControl& c) {
        c.currentGear = gear;
        c.NeutralGear = false;
        if (more) more(c);
    };
    return o;
}

}  // namespace

// First gear wants 9 x 120 x 1 x 10 = 10800, the 0.6 efficiency lowers that to 6480, and second
// gives 6 x 120 x 10 = 7200. A torque that keeps nine tenths of itself and gains one step torque a
// frame levels off at exactly ten step torques, which is the shape tested here.
TEST(BikeControlDrive, SteadyThrottleBuildsTorqueToTenTimesTheStepTorque) {
    struct Case {
        const char* name;
        int gear;
        bool flatEfficiency;
        float want;  // ratio x 120 x efficiency x 10
    };
    const Case cases[] = {
        {"first, efficiency 1", 1, true, 10800},
        {"first, idle revs on the real curve (0.6)", 1, false, 6480},
        {"second, efficiency 1", 2, true, 7200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        // Wheels too heavy to spin up keep the revolutions at idle and the bike in place.
        BikeRig rig(engine, manualIn(c.gear, [&](BikeControl& b) {
                        b.bikeWheels.setting.Weight = 1e7f;
                        // A curve of ones takes the revolutions out of the result, leaving only
                        // the gear ratio.
                        if (c.flatEfficiency) b.efficiencyTable.assign(22, 1.0f);
                    }));
        rig.settle();
        rig.bike->accelFwd = 1;
        std::vector<float> torque;
        // The callback runs before its frame, so torque[i] is the value after i frames of
        // throttle. After ten frames such a sum stands at 1 - 0.9^10 = 0.65 of its limit, inside
        // the 0.6 to 0.75 window below.
        rig.frames(100, [&] { torque.push_back(rig.rear().motorTorque); });
        EXPECT_NEAR(rig.rear().motorTorque, c.want, c.want * 0.001f);
        EXPECT_GT(torque[10], c.want * 0.6f);
        EXPECT_LT(torque[10], c.want * 0.75f);
        EXPECT_EQ(rig.front().motorTorque, 0.0f) << "the front wheel is not driven";
    }
}

TEST(BikeControlDrive, SteeringNarrowsAboveSpeedThirty) {
    struct Case {
        float speed;
        float want;
    };
    // Up to 30 the full 30 degrees remain; above it the angle shrinks in proportion to 30 / speed,
    // so 60 gives 30 x 30 / 60 = 15 and 90 gives 10.
    const Case cases[] = {{0, 30}, {15, 30}, {30, 30}, {60, 15}, {90, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Engine engine;
        BikeRig rig(engine);
        rig.settle();
        rig.bike->steerAmount = 1;
        // Steering input moves 0.07 a frame, so 30 frames are ample for it to reach its end stop
        // before the angle is read.
        rig.frames(30, [&] { rig.holdSpeed(c.speed); });
        EXPECT_FLOAT_EQ(rig.bike->steer, 1.0f);
        EXPECT_NEAR(rig.front().steerAngle, c.want, 0.05f);
        EXPECT_EQ(rig.rear().steerAngle, 0.0f);
    }
}

TEST(BikeControlDrive, SteerInputEasesTowardsTheTarget) {
    Engine engine;
    BikeRig rig(engine);
    rig.settle();
    rig.bike->steerAmount = -1;
    rig.frames(5);
    // Five frames at 0.07 each. Ten more would come to 1.05, so the exact -1 below also shows that
    // the easing stops at the target instead of passing it.
    EXPECT_NEAR(rig.bike->steer, -0.35f, 1e-5f);
    rig.frames(10);
    EXPECT_FLOAT_EQ(rig.bike->steer, -1.0f);
}

// A body velocity along z (negative backwards) that the controller, reckoning
// |v| x 2.7 in floats, reads as the smallest speed at or above |speed|, or with
// `below` as the largest speed under it.
Vec3 velocityAtSpeed(float speed, bool below = false) {
    const float target = std::fabs(speed);
    // The division may round to either side. The first loop climbs float by float until the
    // product reaches the target, the second backs down while the next lower float still reaches
    // it, which leaves the smallest one that does.
    float m = target / kSpeedUnit;
    while (m * kSpeedUnit < target) m = std::nextafter(m, 1e9f);
    while (std::nextafter(m, 0.0f) * kSpeedUnit >= target) m = std::nextafter(m, 0.0f);
    // One float under the smallest value that reaches the target is the largest that misses it.
    if (below) m = std::nextafter(m, 0.0f);
    return Vec3(0, 0, speed < 0 ? -m : m);
}

// Forward drive ends at 220 and reverse at 60, with the limit itself already counting as too fast.
// Cases one float below a limit and at it pin down that comparison, which round speeds on either
// side would not.
TEST(BikeControlDrive, DriveStopsAtTheSpeedLimits) {
    struct Case {
        const char* name;
        int gear;
        float speed;  // along the bike's forward; negative backwards
        bool below;   // the float speed just under it
        bool drives;
    };
    // No float velocity reads as exactly 220 (the nearest read 219.999985 and
    // 220.000015); 60 is read exactly.
    const Case cases[] = {
        {"forward just below 220", 2, 220, true, true},
        {"forward at 220", 2, 220, false, false},
        {"forward above 220", 2, 230, false, false},
        {"reverse just below 60", 0, -60, true, true},
        {"reverse at 60", 0, -60, false, false},
        {"reverse above 60", 0, -65, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        BikeRig rig(engine, manualIn(c.gear));
        BikeControl& bike = *rig.bike;
        rig.settle();
        if (c.gear == 0) {
            bike.accelBack = -1;  // at rest the back pedal arms reverse
            rig.frames(5);
        } else {
            bike.accelFwd = 1;
        }
        const Vec3 held = velocityAtSpeed(c.speed, c.below);
        rig.frames(30, [&] {
            // Written directly instead of through holdSpeed, whose division and multiplication by
            // the forward vector could round the speed across the limit.
            rig.body->setVelocity(held);
            rig.body->setAngularVelocity(Vec3(0.0f));
        });
        // Confirms that the controller read the speed on the intended side of the limit; without
        // this the torque checks could pass for the wrong reason.
        if (c.below)
            ASSERT_LT(bike.speed, std::fabs(c.speed));
        else
            ASSERT_GE(bike.speed, std::fabs(c.speed));
        ASSERT_NEAR(bike.speed, std::fabs(c.speed), 1e-4f);
        // Only an exact 60 tells "at or above" apart from "above", so the equality is required
        // here.
        if (c.speed == -60 && !c.below) { ASSERT_EQ(bike.speed, 60.0f); }
        if (c.drives) {
            EXPECT_NE(rig.rear().motorTorque, 0.0f);
            EXPECT_EQ(rig.rear().motorTorque > 0, c.gear > 0) << "reverse torque turns the wheel backwards";
            EXPECT_EQ(rig.rear().brakeTorque, 0.0f);
        } else {
            EXPECT_EQ(rig.rear().motorTorque, 0.0f);
            EXPECT_EQ(rig.rear().brakeTorque, 2000.0f);
        }
    }
}

// With the button held throughout, a reserve draining 20 per second for 5 s holds 100, and
// refilling at 10 per second takes 2 s to pass the 20 at which nitro comes back. The 500 frames
// last 10 s, enough for both phases.
TEST(BikeControlDrive, NitroReserveLastsFiveSecondsAndReengagesPastTwenty) {
    Engine engine;
    BikeRig rig(engine, manualIn(3));
    BikeControl& bike = *rig.bike;
    rig.settle();
    bike.accelFwd = 1;
    bike.shift = true;

    int firstOn = -1, empty = -1, again = -1;
    float reserveAtAgain = -1;
    bool wasOn = false;
    for (int i = 0; i < 500; ++i) {
        // Sampled before the frame, because the frame that re-engages nitro may already have
        // changed the reserve when it returns.
        const float reserveBefore = bike.powerShift;
        rig.holdSpeed(80);
        engine.advanceFrame(kStep);
        if (bike.shifting && firstOn < 0) firstOn = i;
        // The reserve counts as empty once the torque is back at plain engine power, even though
        // the button is still down.
        if (firstOn >= 0 && empty < 0 && bike.curTorque == bike.bikeSetting.bikePower) empty = i;
        // wasOn holds the previous frame's state, so this catches only the change from off to on
        // after the reserve ran out.
        if (empty >= 0 && again < 0 && !wasOn && bike.shifting) {
            again = i;
            reserveAtAgain = reserveBefore;
        }
        wasOn = bike.shifting;
    }
    ASSERT_EQ(firstOn, 0);
    ASSERT_GT(empty, firstOn);
    EXPECT_NEAR((empty - firstOn) * kStep, 5.0f, 2 * kStep) << "two wheels drain 20 per second";
    ASSERT_GT(again, empty);
    EXPECT_GT(reserveAtAgain, 20.0f);
    EXPECT_NEAR((again - empty) * kStep, 2.0f, 3 * kStep) << "two wheels refill 10 per second";
}

TEST(BikeControlDrive, FrontWheelCountsAsAirborneInAWheelie) {
    Engine engine;
    BikeRig rig(engine, manualIn(3));
    BikeControl& bike = *rig.bike;
    rig.settle();
    const WheelComponent& front = bike.wheels[0];
    // Local height of the front axle when its suspension hangs at full length, as for a wheel off
    // the ground.
    const float droop = front.startPos.y - bike.bikeWheels.setting.Distance;

    WheelSkidmarks& marks = rig.front().object().addComponent<WheelSkidmarks>();
    // Starts disabled so that finding it enabled below proves the controller switched it on.
    marks.setEnabled(false);

    rig.frames(10, [&] { rig.holdSpeed(60); });
    ASSERT_TRUE(rig.front().isGrounded());
    EXPECT_EQ(bike.Wheelie, 0.0f);
    EXPECT_GT(front.axle->transform().localPosition().y, droop + 0.05f) << "a rolling front axle follows the road";
    EXPECT_TRUE(marks.enabled());

    bike.shift = true;
    rig.frames(20, [&] { rig.holdSpeed(60); });
    EXPECT_GT(bike.Wheelie, 0.0f);
    EXPECT_TRUE(rig.front().isGrounded()) << "the physical wheel still touches";
    EXPECT_FLOAT_EQ(front.axle->transform().localPosition().y, droop);
    EXPECT_FALSE(marks.enabled()) << "no marks from a wheel counted as airborne";
}

TEST(BikeControlDrive, WheelieClimbsWithNitroAndStopsNearTheMaximum) {
    Engine engine;
    BikeRig rig(engine, manualIn(3));
    BikeControl& bike = *rig.bike;
    rig.settle();
    bike.shift = true;
    float highest = 0;
    rig.frames(200, [&] {
        rig.holdSpeed(60);
        highest = std::max(highest, bike.Wheelie);
    });
    // 30 x dt / (60 / 50) = 0.5 a frame; the clamp comes before the increase.
    EXPECT_LE(highest, bike.bikeSetting.maxWheelie + 0.5f + 1e-4f);
    // Because the increase follows the clamp, the angle has to pass the maximum slightly; a
    // highest value at or under it would mean the order had changed.
    EXPECT_GT(highest, bike.bikeSetting.maxWheelie);
    const Vec3 pitch = bike.bikeSetting.MainBody->transform().localEulerAngles();
    // A raised front wheel is a negative pitch. The wrap turns a reading such as 320 into -40,
    // which can then be compared with the negated wheelie.
    EXPECT_NEAR(math::wrapAngle180(pitch.x), -bike.Wheelie, 0.01f);

    bike.shift = false;
    rig.frames(60, [&] { rig.holdSpeed(60); });
    EXPECT_EQ(bike.Wheelie, 0.0f);
}

TEST(BikeControlDrive, BrakeTorquesAndRearGripByPedalAndHandBrake) {
    struct Case {
        const char* name;
        float throttle, pedal;
        bool handBrake;
        float front, rear;     // brake torques
        // Stiffness is the inverse of slip: 0.3 to 0.5 means a slip of about 2 to 3.3, a real
        // slide, while 0.95 to 1.05 is normal grip.
        float gripLo, gripHi;  // rear tyre stiffness, 1 / slip
    };
    const Case cases[] = {
        {"coasting: engine braking", 0, 0, false, 3000, 3000, 0.95f, 1.05f},
        {"throttle", 1, 0, false, 0, 0, 0.95f, 1.05f},
        {"back pedal", 0, -1, false, 8000, 8000, 0.95f, 1.4f},
        // The front wheel keeps the coasting torque it had; the rear locks.
        {"hand brake", 0, 0, true, 3000, 8000, 0.95f, 1.4f},
        {"hand brake with throttle: the rear slides", 1, 0, true, 3000, 8000, 0.3f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        BikeRig rig(engine, manualIn(2));
        BikeControl& bike = *rig.bike;
        rig.frames(100, [&] { rig.holdSpeed(30); });  // coasting settles the slip at 1
        bike.accelFwd = c.throttle;
        bike.accelBack = c.pedal;
        rig.frames(100, [&] {
            // Written again before each frame along with the speed, so the case does not rely on
            // the flag surviving a frame.
            bike.brake = c.handBrake;
            rig.holdSpeed(30);
        });
        EXPECT_EQ(rig.front().brakeTorque, c.front);
        EXPECT_EQ(rig.rear().brakeTorque, c.rear);
        EXPECT_GE(rig.rear().forwardFriction.stiffness, c.gripLo);
        EXPECT_LE(rig.rear().forwardFriction.stiffness, c.gripHi);
        EXPECT_EQ(rig.rear().sidewaysFriction.stiffness, rig.rear().forwardFriction.stiffness);
        EXPECT_EQ(rig.front().forwardFriction.stiffness, bike.bikeSetting.stiffness) << "only the rear tyre slides";
        // 8000 marks the rows with the back pedal or hand brake applied; there the target
        // revolutions must be zero even when the throttle is open.
        if (c.rear == 8000) {
            EXPECT_EQ(bike.wantedRPM, 0.0f);
        }
    }
}
