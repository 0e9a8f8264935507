/*
 * Builds a cart, a box body with two or four wheel colliders on child objects, and checks how
 * springs, tyres, motor, brake and steering act on it. `CartSetup` holds the numbers from which
 * the expected values are worked out, and tests override just the fields they vary. A test lays
 * the ground, lets the cart settle, then sets velocity or torque and steps on before reading
 * speeds, slips or ground hits. Loops that build several carts destroy both the cart and the
 * ground and step once before the next round.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/WheelCollider.h"
#include "tests/physics/PhysicsScene.h"

using namespace qf;
using namespace qf::test;

namespace {

// The spring figures are per wheel. At rest a wheel is compressed by target * travel + load /
// spring: with the defaults 0.5 * 0.3 + 981 / 35000 = 0.178 m. Callers use designated
// initialisers, which must follow the declaration order, so moving a field breaks them.
struct CartSetup {
    float mass = 200;
    int wheels = 2;  // 2: front and rear on the centre line (roll frozen); 4: a car
    float radius = 0.3f;
    float wheelMass = 20;
    float travel = 0.3f;
    float spring = 35000;
    float damper = 4500;
    // A fraction of the travel, not a length: 0.5 puts the spring's zero-force point at half the
    // travel.
    float target = 0.5f;
    float yaw = 0;
};

// Borrowed pointers to components in the scene; nothing is freed here, and they must not be used
// once the body's object has been destroyed.
struct Cart {
    Rigidbody* body;
    std::vector<WheelCollider*> wheels;  // front first
    WheelCollider& front() const { return *wheels.front(); }
    // With four wheels, front() is the left one of the front pair and rear() the right one of the
    // rear pair.
    WheelCollider& rear() const { return *wheels.back(); }
    float speed() const { return glm::length(body->velocity()); }
};

class WheelColliderTest : public ::testing::Test, public PhysicsScene {
protected:
    // At the default height the mounts are 1 m up while a wheel reaches down 0.3 + 0.3 = 0.6 m, so
    // the cart first drops 0.4 m. Tests therefore run for a while before measuring.
    Cart cart(const CartSetup& s, const Vec3& at = {0, 1, 0}) {
        SceneObject& root = createObject("Cart");
        root.transform().setPosition(at);
        root.transform().setRotation(math::euler(0, s.yaw, 0));
        root.addComponent<BoxCollider>(Vec3(0.6f, 0.2f, 1.6f));  // stays clear of the ground
        Cart c{&root.addComponent<Rigidbody>(), {}};
        c.body->setMass(s.mass);
        // Both wheels stand on the centre line, so nothing would keep the cart from tipping over
        // sideways.
        if (s.wheels == 2) c.body->setConstraints(RigidbodyConstraints::FreezeRotationZ);
        // Front mounts come first in both layouts; front(), rear() and the steering test, which
        // turns wheels 0 and 1, rely on that order.
        std::vector<Vec3> mounts = s.wheels == 2 ? std::vector<Vec3>{{0, 0, 0.8f}, {0, 0, -0.8f}}
                                                 : std::vector<Vec3>{{-0.7f, 0, 0.8f}, {0.7f, 0, 0.8f},
                                                                     {-0.7f, 0, -0.8f}, {0.7f, 0, -0.8f}};
        for (const Vec3& m : mounts) {
            SceneObject& w = createObject("Wheel", &root);
            w.transform().setLocalPosition(m);
            WheelCollider& wc = w.addComponent<WheelCollider>();
            wc.radius = s.radius;
            wc.mass = s.wheelMass;
            wc.suspensionDistance = s.travel;
            wc.suspensionSpring = {s.spring, s.damper, s.target};
            c.wheels.push_back(&wc);
        }
        return c;
    }
};

TEST_F(WheelColliderTest, BodySettlesWithTheSpringCarryingItsWeight) {
    struct Case {
        const char* name;
        CartSetup setup;
    } cases[] = {
        {"two wheels", {}},
        {"spring rests fully extended", {.target = 0}},
        {"the bike's suspension", {.radius = 0.3f, .wheelMass = 1000, .travel = 0.2f, .damper = 4000}},
        {"four wheels", {.mass = 800, .wheels = 4, .spring = 30000}},
    };
    for (const Case& c : cases) {
        ground();
        // `this->` is needed because the new variable's name already hides the method inside its
        // own initialiser.
        Cart cart = this->cart(c.setup);
        run(3.0f);
        const CartSetup& s = c.setup;
        float load = s.mass * 9.81f / float(s.wheels);
        // The four-wheel case gives a load of 800 * 9.81 / 4 = 1962 N and a compression of 0.15 +
        // 1962 / 30000 = 0.215 m. The wheels' own mass adds nothing, even at 1000 in the bike row.
        float expected = s.target * s.travel + load / s.spring;
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 50; ++i) {
            step();
            for (WheelCollider* w : cart.wheels) {
                // One range is kept for all the wheels together, so a steady difference between
                // them fails the check just as a bounce does.
                lo = std::min(lo, w->compression());
                hi = std::max(hi, w->compression());
            }
        }
        EXPECT_NEAR(cart.front().compression(), expected, 2e-3f) << c.name;
        EXPECT_NEAR(cart.rear().compression(), expected, 2e-3f) << c.name;
        EXPECT_LT(hi - lo, 1e-3f) << c.name;  // no bouncing, no jitter
        WheelHit hit;
        ASSERT_TRUE(cart.rear().getGroundHit(hit)) << c.name;
        EXPECT_NEAR(hit.force, load, load * 0.02f) << c.name;
        EXPECT_LT(glm::length(cart.body->velocity()), 0.01f) << c.name;
        // The wheel's pose sits on the ground.
        Vec3 pos;
        Quat rot;
        cart.rear().getWorldPose(pos, rot);
        // The pose gives the wheel's centre, which is one radius up when the tyre touches the
        // ground at y = 0.
        EXPECT_NEAR(pos.y, s.radius, 3e-3f) << c.name;
        destroy(cart.body->object());
        destroy(*engine.find("Ground"));
        step();
    }
}

TEST_F(WheelColliderTest, GroundHitDescribesTheContact) {
    SceneObject& floor = ground();
    Cart c = cart({.yaw = 90});
    c.front().steerAngle = 30;
    run(1.0f);
    WheelHit hit;
    ASSERT_TRUE(c.front().getGroundHit(hit));
    EXPECT_EQ(&hit.collider->object(), &floor);
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    // Facing +x and steered 30 degrees right: rolling towards -z a little.
    Vec3 heading = math::euler(0, 120, 0) * Vec3(0, 0, 1);
    EXPECT_LT(glm::length(hit.forwardDir - heading), 1e-3f);
    EXPECT_LT(glm::length(hit.sidewaysDir - glm::cross(Vec3(0, 1, 0), heading)), 1e-3f);
    Vec3 pos;
    Quat rot;
    c.front().getWorldPose(pos, rot);
    EXPECT_LT(glm::length(rot * Vec3(0, 0, 1) - heading), 0.05f);  // the spin turns it about its axle only
    // The axle does not move as the wheel spins, so it can be held to a tighter limit than the
    // forward direction above.
    EXPECT_LT(glm::length(rot * Vec3(1, 0, 0) - glm::cross(Vec3(0, 1, 0), heading)), 1e-3f);
}

TEST_F(WheelColliderTest, MotorTorqueSpinsTheWheelAndDrivesTheBodyForward) {
    ground();
    Cart c = cart({.yaw = 90});  // facing +x
    run(1.0f);
    // At the tyre this is at most 150 / 0.3 = 500 N, or 2.5 m/s2 for 200 kg. Two seconds could
    // give 5 m/s at best, and the check asks for 2.
    c.rear().motorTorque = 150;
    run(2.0f);
    Vec3 v = c.body->velocity();
    EXPECT_GT(v.x, 2.0f);
    EXPECT_LT(std::abs(v.z), 0.05f);
    EXPECT_GT(c.rear().rpm(), 0.0f);
    WheelHit hit;
    ASSERT_TRUE(c.rear().getGroundHit(hit));
    EXPECT_LT(hit.forwardSlip, 0.0f);  // driving: the tyre outruns the ground
    c.rear().motorTorque = -150;
    // Longer than the first run because the cart has to lose its forward speed before it can back
    // up.
    run(4.0f);
    EXPECT_LT(c.body->velocity().x, -1.0f);
}

TEST_F(WheelColliderTest, BrakeTorqueStopsARollingWheelThroughTheTyre) {
    ground();
    Cart c = cart({});
    run(1.0f);
    c.body->setVelocity({0, 0, 10});
    run(0.5f);  // the wheels pick up the speed
    for (WheelCollider* w : c.wheels) w->brakeTorque = 3000;
    run(0.3f);
    // Grip, not the brake, limits how fast it slows: about a g at best.
    EXPECT_GT(c.speed(), 6.0f);
    EXPECT_LT(c.speed(), 9.5f);
    WheelHit hit;
    ASSERT_TRUE(c.rear().getGroundHit(hit));
    EXPECT_GT(hit.forwardSlip, 0.0f);  // braking: the ground outruns the tyre
    run(3.0f);
    EXPECT_LT(c.speed(), 0.1f);
    EXPECT_LT(std::abs(c.rear().rpm()), 1.0f);
}

TEST_F(WheelColliderTest, ABrakeStrongerThanTheMotorHoldsTheWheelAndTheMotorGivesNoDrive) {
    // The first round checks that the cart does not set off from rest, the second that it comes to
    // a stop from 8 m/s with the motor still pushing.
    for (float speed : {0.0f, 8.0f}) {
        ground();
        Cart c = cart({});
        run(1.0f);
        c.body->setVelocity({0, 0, speed});
        run(0.3f);
        const float start = c.body->transform().position().z;
        c.rear().motorTorque = 600;
        for (WheelCollider* w : c.wheels) w->brakeTorque = 900;
        float worstRpm = 0;
        for (int i = 0; i < 200; ++i) {
            step();
            // While the cart is still fast its wheels may turn, so the wheel's speed counts only
            // once the cart has nearly stopped.
            if (c.speed() < 0.5f) worstRpm = std::max(worstRpm, std::abs(c.rear().rpm()));
        }
        EXPECT_LT(c.speed(), 0.01f) << speed;
        // Compared exactly: the held wheel must not tremble between motor and brake.
        EXPECT_EQ(worstRpm, 0.0f) << speed;
        // Stopped as a braked cart stops, and no further.
        EXPECT_LT(c.body->transform().position().z - start, 0.01f + speed * speed / (2 * 0.5f * 9.81f)) << speed;
        destroy(c.body->object());
        destroy(*engine.find("Ground"));
        step();
    }
}

TEST_F(WheelColliderTest, RollingWithoutSlipTurnsAtGroundSpeedOverCircumference) {
    for (float r : {0.3f, 0.5f}) {
        ground();
        Cart c = cart({.radius = r});
        run(1.0f);
        c.body->setVelocity({0, 0, 4});
        run(1.0f);
        // Read back rather than taken as 4, since spinning up the wheels costs the body some
        // speed.
        float v = c.body->velocity().z;
        ASSERT_GT(v, 3.0f);
        // At 4 m/s a wheel of 0.3 m radius makes 4 / 1.885 * 60 = 127 rpm, and one of 0.5 m about
        // 76.
        float expected = v / (2 * math::kPi * r) * 60;
        EXPECT_NEAR(c.front().rpm(), expected, expected * 0.01f) << r;
        EXPECT_NEAR(c.rear().rpm(), expected, expected * 0.01f) << r;
        destroy(c.body->object());
        destroy(*engine.find("Ground"));
        step();
    }
}

TEST_F(WheelColliderTest, SteeringTurnsTheBodyTowardsTheSteeredSide) {
    for (float steer : {20.0f, -20.0f}) {
        ground();
        Cart c = cart({.mass = 800, .wheels = 4});
        run(1.0f);
        c.body->setVelocity({0, 0, 5});
        run(0.3f);
        for (int i = 0; i < 2; ++i) c.wheels[i]->steerAngle = steer;
        run(1.5f);
        // Brought into the range around zero, a left turn reads as a negative angle instead of one
        // near 340, so multiplying by the steering sign lets one check serve both sides.
        float yaw = math::wrapAngle180(c.body->transform().eulerAngles().y);
        EXPECT_GT(yaw * math::sign(steer), 20.0f) << steer;
        EXPECT_GT(c.body->transform().position().x * math::sign(steer), 0.5f) << steer;
        destroy(c.body->object());
        destroy(*engine.find("Ground"));
        step();
    }
}

TEST_F(WheelColliderTest, SidewaysSlipGrowsWithLateralSpeedAndFollowsItsSign) {
    std::vector<float> speeds{0.25f, 0.5f, 1.0f, -0.5f};
    std::vector<float> slips;
    for (float lateral : speeds) {
        ground();
        Cart c = cart({});
        run(1.0f);
        c.body->setVelocity({lateral, 0, 0});  // facing +z, so +x is the wheels' right
        // A single step, so that the slip is read before the tyres have used up the sideways
        // speed.
        step();
        WheelHit hit;
        ASSERT_TRUE(c.front().getGroundHit(hit));
        slips.push_back(hit.sidewaysSlip);
        destroy(c.body->object());
        destroy(*engine.find("Ground"));
        step();
    }
    EXPECT_GT(slips[0], 0.0f);
    EXPECT_GT(slips[1], slips[0]);
    EXPECT_GT(slips[2], slips[1]);
    // Doubling the speed from 0.25 to 0.5 doubles the slip, and the reversed speed mirrors it.
    EXPECT_NEAR(slips[1], 2 * slips[0], 0.02f);
    EXPECT_NEAR(slips[3], -slips[1], 0.02f);
}

TEST_F(WheelColliderTest, ALockedWheelHoldsLittleSideways) {
    float lateral[2];
    // The index doubles as the brake switch: entry 0 is the rolling cart, entry 1 the locked one.
    for (int locked = 0; locked < 2; ++locked) {
        ground();
        Cart c = cart({.mass = 800, .wheels = 4});
        run(1.0f);
        c.body->setVelocity({0, 0, 12});
        run(0.5f);
        for (WheelCollider* w : c.wheels) w->brakeTorque = locked ? 1e5f : 0.0f;
        // Added to the present velocity so that the forward speed stays; replacing it would leave
        // the locked tyres no skid to share their grip with.
        c.body->setVelocity(c.body->velocity() + Vec3(1.5f, 0, 0));  // knocked sideways
        run(0.3f);
        lateral[locked] = c.body->velocity().x;
        destroy(c.body->object());
        destroy(*engine.find("Ground"));
        step();
    }
    // Rolling tyres soon stop the slide; sliding ones share their grip with the skid.
    EXPECT_LT(lateral[0], 0.3f) << lateral[1];
    EXPECT_GT(lateral[1], 0.8f);
}

TEST_F(WheelColliderTest, FrictionCurveRisesToTheExtremumFallsToTheAsymptoteThenStaysFlat) {
    WheelFrictionCurve fwd = WheelFrictionCurve::forwardDefault();
    WheelFrictionCurve side = WheelFrictionCurve::sidewaysDefault();
    WheelFrictionCurve stiff = fwd;
    stiff.stiffness = 2;
    // The forward curve peaks at (0.4, 1) and levels out from (0.8, 0.5); halfway, at 0.6, it
    // gives 0.75. The sideways one peaks at (0.2, 1) and levels out from (0.5, 0.75). Stiffness 2
    // doubles the value without moving the peak, and a negative slip gives the same value with its
    // sign turned.
    struct Case {
        const WheelFrictionCurve* curve;
        float slip, value;
    } cases[] = {
        {&fwd, 0, 0},       {&fwd, 0.2f, 0.5f},   {&fwd, 0.4f, 1},     {&fwd, 0.6f, 0.75f},
        {&fwd, 0.8f, 0.5f}, {&fwd, 3, 0.5f},      {&fwd, -0.2f, -0.5f}, {&fwd, -0.6f, -0.75f},
        {&side, 0.1f, 0.5f}, {&side, 0.2f, 1},    {&side, 0.35f, 0.875f}, {&side, 0.5f, 0.75f},
        {&side, 5, 0.75f},  {&stiff, 0.4f, 2},    {&stiff, 1, 1},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve->evaluate(c.slip), c.value, 1e-5f) << c.slip;
}

TEST_F(WheelColliderTest, BikeValuesStayStableUnderFullTorqueAndHardBraking) {
    for (float mass : {200.0f, 900.0f}) {
        ground();
        Cart c = cart({.mass = mass, .radius = 0.3f, .wheelMass = 1000, .travel = 0.2f, .damper = 4000});
        c.body->setCenterOfMass({0, -0.6f, 0});
        run(1.0f);
        c.rear().motorTorque = 10800;
        float worstBounce = 0;
        for (int i = 0; i < 100; ++i) {
            step();
            // The first half second is left out: the body may pitch and heave as the torque comes
            // on, but must be calm after that.
            if (i > 25) worstBounce = std::max(worstBounce, std::abs(c.body->velocity().y));
        }
        EXPECT_GT(c.body->velocity().z, 1.0f) << mass;
        EXPECT_LT(worstBounce, 0.3f) << mass;
        EXPECT_TRUE(c.rear().isGrounded() && c.front().isGrounded()) << mass;
        c.rear().motorTorque = 0;
        for (WheelCollider* w : c.wheels) w->brakeTorque = 8000;
        for (int i = 0; i < 400; ++i) {
            step();
            // Checked at each step and fatal, so a blow-up is reported where it starts and not
            // after 400 steps of spoiled numbers.
            ASSERT_TRUE(math::finite(c.body->transform().position())) << mass;
        }
        EXPECT_LT(c.speed(), 0.1f) << mass;
        EXPECT_LT(std::abs(c.rear().rpm()), 1.0f) << mass;
        EXPECT_LT(math::angle(c.body->transform().rotation(), Quat(1, 0, 0, 0)), 3.0f) << mass;
        destroy(c.body->object());
        destroy(*engine.find("Ground"));
        step();
    }
}

TEST_F(WheelColliderTest, BodyOnAMovingPlatformRidesAlongWithIt) {
    SceneObject& deck = createObject("Deck");
    // Centred half a metre down and 1 m thick, the deck has its top at y = 0, where the ground
    // lies in the other tests.
    deck.transform().setPosition({0, -0.5f, 0});
    deck.addComponent<BoxCollider>(Vec3(20, 1, 20));
    Rigidbody& platform = deck.addComponent<Rigidbody>();
    platform.setKinematic(true);
    Cart c = cart({});
    for (WheelCollider* w : c.wheels) w->brakeTorque = 1000;
    run(1.0f);
    auto slide = [&](int steps) {  // sideways to the cart, 1 m/s
        for (int i = 0; i < steps; ++i) {
            // One step's length in metres per step is 1 m/s. The move goes through movePosition so
            // that the deck has a velocity the tyres can follow, which a jump of its transform
            // would not give.
            platform.movePosition(platform.position() + Vec3(kStep, 0, 0));
            step();
        }
    };
    slide(25);  // the tyres grip and the cart catches up
    Vec3 start = c.body->transform().position();
    // 50 steps of 0.02 m make the 1 m expected below.
    slide(50);
    Vec3 moved = c.body->transform().position() - start;
    EXPECT_NEAR(moved.x, 1.0f, 0.01f);
    EXPECT_NEAR(moved.z, 0.0f, 0.01f);
    WheelHit hit;
    ASSERT_TRUE(c.front().getGroundHit(hit));
    EXPECT_EQ(hit.collider->attachedRigidbody(), &platform);
    // Slip is taken relative to the deck; measured against the world, a cart riding along at 1 m/s
    // would show a clear sideways slip.
    EXPECT_LT(std::abs(hit.sidewaysSlip), 0.01f);  // no sliding against the deck
}

TEST_F(WheelColliderTest, DebugLinesShowWheelRaysAndContacts) {
    ground();
    Cart c = cart({});
    Rigidbody& crate = box({5, 0.6f, 0});
    run(1.0f);
    std::vector<std::pair<Vec3, Vec3>> rays, contacts;
    // The two kinds of line are told apart by exact colour: green for grounded wheel rays, yellow
    // for contacts. Other colours are ignored.
    world.setDebugLines([&](Vec3 a, Vec3 b, Color color) {
        if (color == Color(0, 1, 0)) rays.push_back({a, b});
        if (color == Color(1, 1, 0)) contacts.push_back({a, b});
    });
    step();
    ASSERT_EQ(rays.size(), 2u);  // a grounded ray per wheel, from its mount to the ground
    Vec3 mount = c.front().transform().position();
    EXPECT_LT(glm::length(rays[0].first - mount), 1e-4f);
    EXPECT_NEAR(rays[0].second.y, 0, 1e-3f);
    ASSERT_FALSE(contacts.empty());  // the crate on the ground
    // The crate is 1 m wide, so its contacts lie within 0.5 m of its centre; the rest is margin.
    EXPECT_NEAR(contacts[0].first.x, crate.transform().position().x, 0.6f);
    EXPECT_NEAR(glm::length(contacts[0].second - contacts[0].first), 0.3f, 1e-3f);
    // The callback refers to the two local vectors, so it must be gone before they are.
    world.setDebugLines(nullptr);
    rays.clear();
    step();
    EXPECT_TRUE(rays.empty());
}

TEST_F(WheelColliderTest, AMountDrivenBelowTheGroundFindsItAndLiftsTheBodyOut) {
    // As after a hard landing: the body rests on its own box with the wheel mounts
    // 15 cm inside the ground.
    ground();
    Cart c = cart({}, {0, 0.1f, 0});
    for (WheelCollider* w : c.wheels) {
        Vec3 p = w->transform().localPosition();
        // The root is at 0.1, so this puts the mounts at y = -0.15 while the bottom of the box
        // just touches the ground.
        w->transform().setLocalPosition(Vec3(p.x, -0.25f, p.z));
    }
    step();
    EXPECT_TRUE(c.front().isGrounded());
    EXPECT_TRUE(c.rear().isGrounded());
    run(3.0f);
    const CartSetup s;
    const float compression = s.target * s.travel + s.mass * 9.81f / 2 / s.spring;
    EXPECT_NEAR(c.front().compression(), compression, 2e-3f);
    // Worked up from the ground: one radius, plus the travel left after compression, plus the 0.25
    // m from mount to body, gives 0.3 + 0.122 + 0.25 = 0.672 m.
    EXPECT_NEAR(c.body->transform().position().y, 0.25f + s.radius + s.travel - compression, 5e-3f);
}

TEST_F(WheelColliderTest, DisabledWheelCarriesNothing) {
    ground();
    Cart c = cart({});
    run(1.0f);
    for (WheelCollider* w : c.wheels) w->setEnabled(false);
    run(1.0f);
    EXPECT_FALSE(c.front().isGrounded());
    // Half the height of the 0.2 m box, where the wheels had held the body at about 0.42 m.
    EXPECT_NEAR(c.body->transform().position().y, 0.1f, 0.02f);  // down on its own box
}

}  // namespace
