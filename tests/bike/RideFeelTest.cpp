// How the bike rides, with a scripted rider pressing the on-screen controls: every
// input goes through the chase camera's control operations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "bike/BikeAnimation.h"
#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "bike/Skidmarks.h"
#include "bike/Skidmarkss.h"
#include "models/BikeBuilder.h"
#include "scenes/RideTestScene.h"
#include "screens/HudControls.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"

namespace {

using namespace qf;
using content::BikeBuilder;

constexpr float kStep = 0.02f;  // one physics step per frame

// Roll of a rotation in (-180, 180], from where its right and up axes point: 180
// is on its back whichever way the angles would read.
float rollOf(const Quat& q) {
    Vec3 right = q * Vec3(1, 0, 0), up = q * Vec3(0, 1, 0);
    return std::atan2(-right.y, up.y) * math::kRad2Deg;
}

struct Ride {
    Engine engine;
    SceneObject* bikeObject = nullptr;
    BikeControl* bike = nullptr;
    BikeCamera* cam = nullptr;
    Skidmarks* marks = nullptr;
    float time = 0;

    explicit Ride(size_t bikeIndex = 0) {
        engine.addModule(std::make_unique<PhysicsWorld>());
        engine.addModule(std::make_unique<AnimationSystem>());
        content::buildGround("Road", "street", Vec3(-2000, -1, -1000), Vec3(2000, 0, 5000), Color(0.2f, 0.2f, 0.2f));
        marks = &engine.createObject("Skidmarks").addComponent<Skidmarks>();
        engine.createObject("Attacher").addComponent<Skidmarkss>();
        bikeObject = &engine.instantiate(BikeBuilder::bikeTemplate(bikeIndex));
        bike = bikeObject->component<BikeControl>();
        SceneObject& camObj = engine.createObject("Main Camera");
        camObj.tag = "MainCamera";
        camObj.addComponent<Camera>();
        cam = &camObj.addComponent<BikeCamera>();
        cam->target = bikeObject;
        cam->vehicleRoot = bikeObject;
        cam->bikeScript = bike;
        bike->mainCam = camObj;
        run(3);  // the rider is seated 2.5 s after the start
    }
    Rigidbody& body() { return *bikeObject->component<Rigidbody>(); }
    Vec3 position() const { return bikeObject->transform().position(); }
    float roll() const { return rollOf(bikeObject->transform().rotation()); }
    void step() {
        engine.advanceFrame(kStep);
        time += kStep;
    }
    void run(float seconds) {
        for (int i = 0, n = int(std::lround(seconds / kStep)); i < n; ++i) step();
    }
    // Throttle, or its release, to hold a speed (small throttle rather than none: an
    // idle throttle brakes with the engine).
    void cruise(float speed) {
        float error = speed - bike->speed;
        cam->BikeAccelForward(error < -2 ? 0.0f : math::clamp(0.25f + error * 0.08f, 0.05f, 1.0f));
    }
    // Steering back onto a heading (degrees of yaw).
    void holdHeading(float yaw) {
        float error = math::deltaAngle(bikeObject->transform().eulerAngles().y, yaw);
        cam->BikeSteer(math::clamp(error * 0.08f, -1.0f, 1.0f));
    }
    // Full throttle in a straight line until the speed is reached; false if it never is.
    bool accelerateTo(float speed, float timeout, bool nitro = false) {
        cam->BikeShift(nitro);
        for (float t = 0; t < timeout; t += kStep) {
            cam->BikeAccelForward(1);
            holdHeading(0);
            step();
            if (bike->speed >= speed) return true;
        }
        return false;
    }
};

TEST(RideFeel, FullThrottlePassesHundredWithinFifteenSecondsShiftingUp) {
    Ride ride;
    std::vector<int> gears{ride.bike->currentGear};
    float reached = -1;
    for (float t = 0; t < 15 && reached < 0; t += kStep) {
        ride.cam->BikeAccelForward(1);
        ride.holdHeading(0);
        ride.step();
        if (ride.bike->currentGear != gears.back()) gears.push_back(ride.bike->currentGear);
        if (ride.bike->speed >= 100) reached = t;
    }
    ASSERT_GT(reached, 0) << "speed after 15 s: " << ride.bike->speed;
    // The automatic box went up one gear at a time from reverse, never back down.
    ASSERT_GE(gears.size(), 5u);
    for (size_t i = 0; i < gears.size(); ++i) EXPECT_EQ(gears[i], int(i));
    EXPECT_FALSE(ride.bike->crash);
}

TEST(RideFeel, NitroRaisesTheSpeedReachedInTheSameTime) {
    float reached[2];
    for (int nitro = 0; nitro < 2; ++nitro) {
        Ride ride;
        ride.accelerateTo(1000, 14, nitro == 1);
        reached[nitro] = ride.bike->speed;
        if (nitro) {
            EXPECT_LT(ride.bike->powerShift, 100);
        }
    }
    EXPECT_GT(reached[1], reached[0] + 5) << "without " << reached[0] << ", with " << reached[1];
}

TEST(RideFeel, SteadyTurnAtFiftyHoldsItsLineUpright) {
    Ride ride;
    ASSERT_TRUE(ride.accelerateTo(50, 10));
    ride.cam->BikeSteer(0.5f);
    // Let the turn build up, then measure it over six seconds.
    for (float t = 0; t < 2; t += kStep) {
        ride.cruise(50);
        ride.step();
    }
    std::vector<float> yawRates;
    float yaw = ride.bikeObject->transform().eulerAngles().y;
    float lean = 0;
    for (int second = 0; second < 6; ++second) {
        for (float t = 0; t < 1; t += kStep) {
            ride.cruise(50);
            ride.step();
            ASSERT_LT(std::abs(ride.roll()), 1.0f) << "the physical bike rolled";
            ASSERT_FALSE(ride.bike->crash);
            EXPECT_NEAR(ride.bike->speed, 50, 8);
            lean = ride.bike->MotorRotation;
        }
        float now = ride.bikeObject->transform().eulerAngles().y;
        yawRates.push_back(math::deltaAngle(yaw, now));
        yaw = now;
    }
    // A right turn at a steady rate: the line neither tightens nor opens.
    for (float r : yawRates) {
        EXPECT_GT(r, 10);
        EXPECT_NEAR(r, yawRates.front(), yawRates.front() * 0.1f);
    }
    // The visible body leans into the turn.
    EXPECT_LT(lean, -5);
    EXPECT_LT(std::abs(math::wrapAngle180(ride.bike->bikeSetting.MainBody->transform().localEulerAngles().z) - lean), 1.0f);
}

TEST(RideFeel, SteeringNarrowsWithSpeed) {
    struct Case {
        float speed;
        float angle;  // front wheel at full steer
    };
    for (Case c : {Case{12, 30}, Case{60, 15}, Case{90, 10}}) {
        Ride ride;
        ASSERT_TRUE(ride.accelerateTo(c.speed, 20));
        for (float t = 0; t < 1; t += kStep) {
            ride.cruise(c.speed);
            ride.holdHeading(0);
            ride.step();
        }
        ride.cam->BikeSteer(1);
        for (int i = 0; i < 16; ++i) {  // the bar reaches full lock in 15 steps
            ride.cruise(c.speed);
            ride.step();
        }
        WheelCollider& front = *ride.bike->wheels[0].collider;
        float expect = c.angle * (c.speed > 30 ? c.speed / ride.bike->speed : 1.0f);
        EXPECT_NEAR(ride.bike->speed, c.speed, 5) << c.speed;
        EXPECT_NEAR(front.steerAngle, expect, 0.3f) << c.speed;
        EXPECT_EQ(ride.bike->wheels[1].collider->steerAngle, 0);
    }
}

// From speed 100: off the throttle (the engine brakes both wheels), then the hand
// brake until the bike stands, with the bars held at `steer`. Returns the braking
// distance, the marks laid, and how the wheels fared meanwhile.
struct BrakeStop {
    float distance;
    float seconds;
    int marks;
    float leastFrontShare;  // smallest share of the weight on the front wheel
    bool rearLocked;
};

BrakeStop handBrakeFromHundred(Ride& ride, float steer = 0) {
    EXPECT_TRUE(ride.accelerateTo(100, 20));
    const Vec3 start = ride.position();
    ride.cam->BikeAccelForward(0);
    ride.cam->BikeSteer(0);
    ride.run(0.1f);
    ride.cam->BikeHandBrake(true);
    ride.cam->BikeSteer(steer);
    const int marksBefore = ride.marks->numMarks;
    WheelCollider& front = *ride.bike->wheels[0].collider;
    WheelCollider& rear = *ride.bike->wheels[1].collider;
    BrakeStop out{0, 0, 0, 1, false};
    for (; out.seconds < 15 && ride.bike->speed > 0.5f; out.seconds += kStep) {
        ride.step();
        WheelHit f{}, r{};
        front.getGroundHit(f);
        rear.getGroundHit(r);
        if (ride.bike->speed > 10) {
            out.leastFrontShare = std::min(out.leastFrontShare, f.force / std::max(f.force + r.force, 1.0f));
            out.rearLocked = out.rearLocked || rear.rpm() == 0;
        }
    }
    out.distance = glm::length(ride.position() - start);
    out.marks = ride.marks->numMarks - marksBefore;
    return out;
}

TEST(RideFeel, HandBrakeFromHundredStopsWithinSixtyMetresOnBothWheels) {
    Ride ride;
    BrakeStop stop = handBrakeFromHundred(ride);
    EXPECT_LT(ride.bike->speed, 0.5f);
    EXPECT_LT(stop.distance, 60) << "stopped after " << stop.seconds << " s";
    EXPECT_FALSE(ride.bike->crash);
    // The front stays on the road and the rear locks.
    EXPECT_GT(stop.leastFrontShare, 0.3f);
    EXPECT_TRUE(stop.rearLocked);
}

TEST(RideFeel, HandBrakeFromHundredIntoABendStepsOutAndLaysSkidMarks) {
    for (float steer : {0.15f, -0.3f, 1.0f}) {
        Ride ride;
        BrakeStop stop = handBrakeFromHundred(ride, steer);
        EXPECT_GT(stop.marks, 10) << "steer " << steer;
        EXPECT_LT(stop.distance, 60) << "steer " << steer;
        EXPECT_FALSE(ride.bike->crash) << "steer " << steer;
    }
}

TEST(RideFeel, BackPedalFromHundredStopsAndReversesTheBikeAndTheThrottleBringsItBack) {
    Ride ride;
    ASSERT_TRUE(ride.accelerateTo(100, 20));
    const Vec3 start = ride.position();
    ride.cam->BikeAccelForward(0);
    ride.cam->BikeAccelBack(-1);
    const Vec3 ahead = ride.bikeObject->transform().forward();
    float stopped = -1, distance = 0;
    for (float t = 0; t < 20 && stopped < 0; t += kStep) {
        ride.holdHeading(0);
        ride.step();
        if (ride.bike->speed < 1) {
            stopped = t;
            distance = glm::dot(ride.position() - start, ahead);
        }
    }
    ASSERT_GT(stopped, 0) << "still at speed " << ride.bike->speed << " in gear " << ride.bike->currentGear;
    EXPECT_LT(stopped, 8) << "the back pedal brakes both wheels";
    EXPECT_GT(distance, 20);
    EXPECT_LT(distance, 90);
    // Below speed 1 the box takes reverse and the same pedal drives backwards.
    ride.run(4);
    EXPECT_EQ(ride.bike->currentGear, 0);
    EXPECT_TRUE(ride.bike->Backward);
    const float along = glm::dot(ride.body().velocity(), ride.bikeObject->transform().forward()) * 2.7f;
    EXPECT_LT(along, -5) << "speed " << ride.bike->speed;
    // The throttle, reversing, brakes the same way and then drives forwards again.
    ride.cam->BikeAccelBack(0);
    ride.cam->BikeAccelForward(1);
    ride.run(4);
    EXPECT_GE(ride.bike->currentGear, 1);
    EXPECT_GT(glm::dot(ride.body().velocity(), ride.bikeObject->transform().forward()) * 2.7f, 10);
    EXPECT_FALSE(ride.bike->crash);
}

TEST(RideFeel, PhysicalBikeNeverRollsAndIsHeldUpsideDownPastNinetyDegrees) {
    Ride ride;
    ASSERT_TRUE(ride.accelerateTo(70, 15));
    // Weave hard from lock to lock.
    for (float t = 0; t < 8; t += kStep) {
        ride.cam->BikeSteer(std::fmod(t, 2.0f) < 1 ? 1.0f : -1.0f);
        ride.cruise(70);
        ride.step();
        ASSERT_LT(std::abs(ride.roll()), 1.0f) << "at " << t;
    }
    ride.cam->BikeSteer(0);
    ride.cam->BikeAccelForward(0);
    ride.run(4);

    struct Case {
        float rolled;
        float held;
    };
    for (Case c : {Case{80, 0}, Case{-80, 0}, Case{120, 180}, Case{-120, 180}}) {
        Quat q = math::euler(0, ride.bikeObject->transform().eulerAngles().y, c.rolled);
        ride.body().setPosition(ride.position() + Vec3(0, 1.5f, 0));
        ride.body().setRotation(q);
        ride.run(1.5f);
        EXPECT_NEAR(std::abs(ride.roll()), c.held, 1.5f) << "rolled to " << c.rolled;
        if (c.held == 180) {
            // Held on its back: the right axis stays level. The hold is about roll only,
            // so the bike is free to pitch, even to go end over end, meanwhile.
            float worstTilt = 0;
            for (float t = 0; t < 2; t += kStep) {
                ride.step();
                Vec3 right = ride.bikeObject->transform().rotation() * Vec3(1, 0, 0);
                worstTilt = std::max(worstTilt, std::abs(std::asin(math::clamp(right.y, -1.0f, 1.0f))) * math::kRad2Deg);
            }
            EXPECT_LT(worstTilt, 1.5f) << "rolled off its back, from " << c.rolled;
            ride.cam->RestBike();  // the reset puts it back on its wheels
            ride.run(3);
            EXPECT_NEAR(ride.roll(), 0, 1.5f);
        }
    }
}

struct WallRun {
    bool crashed = false;
    bool riderThrown = false;
    float crashTime = -1;
    float reseatTime = -1;
    float hitSpeed = -1;  // just before the wall took the speed off; -1 if it never did
};

// Rides at `speed` and, once there, puts a wall across the road just ahead. The
// throttle on the flat tops out well short of 180, so a faster hit is made as off a
// ramp: a `launch` speed, if given, is put on the bike's body a short run from the wall.
WallRun rideIntoWall(Ride& ride, float speed, float launch = 0) {
    WallRun out;
    EXPECT_TRUE(ride.accelerateTo(speed, 40)) << "never reached " << speed;
    SceneObject& wall = ride.engine.createObject("Wall");
    wall.tag = "Wall";
    // Thick enough that one step at full speed cannot carry the bike through it.
    wall.transform().setPosition(ride.position() + Vec3(0, 2, 24));
    wall.addComponent<BoxCollider>(Vec3(30, 4, 10));
    if (launch > 0) ride.body().setVelocity(ride.bikeObject->transform().forward() * (launch / 2.7f));
    SceneObject* player = ride.bike->bikeSetting.bikerMan.get();
    for (float t = 0; t < 8; t += kStep) {
        if (!out.crashed) {
            ride.cruise(launch > 0 ? launch : speed);
            ride.holdHeading(0);
        } else {
            ride.cam->BikeAccelForward(0);
            ride.cam->BikeSteer(0);
        }
        const float before = ride.bike->speed;
        ride.step();
        // The hit: the step that throws the rider off, or else the one that takes most
        // of the speed off.
        if (out.hitSpeed < 0 && (ride.bike->crash || ride.bike->speed < before * 0.5f)) out.hitSpeed = before;
        if (ride.bike->crash && !out.crashed) {
            out.crashed = true;
            out.crashTime = ride.time;
            out.riderThrown = player && player->transform().parent() == nullptr;
        }
        if (out.crashed && out.reseatTime < 0 && !ride.bike->crash) out.reseatTime = ride.time;
    }
    return out;
}

TEST(RideFeel, WallHitAboveOneEightyThrowsTheRiderOffAndReseatsHimAfterTwoAndAHalfSeconds) {
    Ride ride;
    WallRun run = rideIntoWall(ride, 100, 210);
    ASSERT_GT(run.hitSpeed, 180) << "the launch was lost before the wall";
    ASSERT_TRUE(run.crashed) << "hit at speed " << run.hitSpeed;
    EXPECT_TRUE(run.riderThrown);
    EXPECT_NEAR(run.reseatTime - run.crashTime, 2.5f, 0.15f);
    SceneObject* player = ride.bike->bikeSetting.bikerMan.get();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->transform().parent(), &ride.bike->bikeSetting.MainBody->transform());
    EXPECT_LT(std::abs(ride.roll()), 2.0f);
    EXPECT_FALSE(ride.bike->crash);
}

TEST(RideFeel, WallHitAtOneEightyOrBelowIsNoCrash) {
    struct Case {
        float speed, launch;
    };
    // By throttle, and launched to just under the line.
    for (Case c : {Case{150, 0}, Case{100, 176}}) {
        Ride ride;
        WallRun run = rideIntoWall(ride, c.speed, c.launch);
        ASSERT_GT(run.hitSpeed, 120) << "the bike never hit the wall hard, " << c.speed;
        EXPECT_LE(run.hitSpeed, 180);
        EXPECT_FALSE(run.crashed) << "hit at speed " << run.hitSpeed;
        EXPECT_LT(ride.bike->speed, 20) << "the wall stopped the bike";
        SceneObject* player = ride.bike->bikeSetting.bikerMan.get();
        ASSERT_NE(player, nullptr);
        EXPECT_NE(player->transform().parent(), nullptr) << "the rider stays on at " << run.hitSpeed;
    }
}

TEST(RideFeel, SixtySecondsOfRandomInputsNeverReportANonFiniteSpeed) {
    Ride ride;
    Random random(20240611);
    int nonFinite = 0;
    float top = 0;
    for (float t = 0; t < 60; t += kStep) {
        if (std::fmod(t, 0.3f) < kStep) {
            float r = random.value();
            ride.cam->BikeAccelForward(r < 0.6f ? random.range(0.1f, 1.0f) : 0.0f);
            ride.cam->BikeAccelBack(r > 0.85f ? -random.range(0.1f, 1.0f) : 0.0f);
            ride.cam->BikeSteer(random.range(-1.0f, 1.0f));
            ride.cam->BikeHandBrake(random.value() < 0.15f);
            ride.cam->BikeShift(random.value() < 0.3f);
            if (random.value() < 0.02f) ride.cam->RestBike();
        }
        ride.step();
        if (!std::isfinite(ride.bike->speed) || !math::finite(ride.position())) ++nonFinite;
        top = std::max(top, ride.bike->speed);
    }
    EXPECT_EQ(nonFinite, 0);
    EXPECT_GT(top, 20) << "the random rider did ride";
}


// A short tap of a steering key at road speed: the keys ramp the bars in over
// a third of a second instead of throwing them to full lock, so a 0.6 s hold
// turns the bike well short of a right angle, and the bars come back after.
TEST(RideFeel, HeldSteeringKeyRampsTheTurnAtSixty) {
    Ride ride;
    content::HudControls::addKeyboardPedals(ride.engine.createObject("Key Pedals"), *ride.cam);
    ASSERT_TRUE(ride.accelerateTo(60, 20));
    for (float t = 0; t < 1; t += kStep) {
        ride.cruise(60);
        ride.holdHeading(0);
        ride.step();
    }
    ride.cam->BikeSteer(0);
    ride.step();
    const float start = ride.bikeObject->transform().eulerAngles().y;
    Input& in = ride.engine.input();
    std::vector<float> steerDuringHold;
    in.setKey(Key::A, true);
    for (int i = 0; i < 30; ++i) {  // 0.6 s
        ride.cruise(60);
        ride.step();
        steerDuringHold.push_back(ride.bike->steerAmount);
    }
    in.setKey(Key::A, false);
    const float atRelease = math::deltaAngle(start, ride.bikeObject->transform().eulerAngles().y);
    for (float t = 0; t < 1.5f; t += kStep) {
        ride.cruise(60);
        ride.step();
    }
    const float turned = math::deltaAngle(start, ride.bikeObject->transform().eulerAngles().y);
    std::printf("holding A for 0.6 s at 60: heading %.1f degrees at the release, %.1f settled\n", atRelease, turned);
    // The target ramps: a fifth of the way after 0.1 s, not at full lock yet at 0.3 s.
    EXPECT_NEAR(steerDuringHold[4], -0.3f, 0.05f);
    EXPECT_GT(steerDuringHold[13], -1.0f);
    EXPECT_FLOAT_EQ(steerDuringHold.back(), -1.0f);
    EXPECT_EQ(ride.bike->steerAmount, 0) << "released keys bring the bars back";
    EXPECT_LT(turned, 0) << "A turns left";
    EXPECT_GT(turned, -45) << "a short hold is a lane change, not a right angle";
    EXPECT_FALSE(ride.bike->crash);
}

}  // namespace
