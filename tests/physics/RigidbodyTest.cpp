/*
 * Puts rigid bodies in a small physics scene, advances it in fixed steps and compares the
 * resulting poses and velocities with values worked out by hand. The fixture supplies the ground,
 * the boxes and the stepping, so a test creates a box, configures it, steps and then reads the
 * body or its transform. Many tests switch gravity off, which leaves the effect under test as the
 * main thing that moves the body. Tests that loop over cases share one scene, so they destroy each
 * box and step once more before the next box appears at the same place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

#include "tests/physics/PhysicsScene.h"

using namespace qf;
using namespace qf::test;

namespace {

class RigidbodyTest : public ::testing::Test, public PhysicsScene {};

TEST_F(RigidbodyTest, DroppedBoxComesToRestOnTheGroundWithinTwoSeconds) {
    ground();
    Rigidbody& b = box({0, 2.5f, 0});  // its bottom face 2 m up
    run(2.0f);
    // The box is 1 m high, so at rest its centre is 0.5 m above the ground.
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(b.velocity()), 0.05f);
    // And it stays put: no creeping, bouncing or turning over the next second.
    float lo = 1e9f, hi = -1e9f;
    Vec3 start = b.transform().position();
    for (int i = 0; i < 50; ++i) {
        step();
        // Tracking the extremes on every step catches a bounce that happens to end at the height
        // it began from, which comparing start and end would miss.
        lo = std::min(lo, b.transform().position().y);
        hi = std::max(hi, b.transform().position().y);
    }
    EXPECT_LT(hi - lo, 1e-3f);
    EXPECT_LT(glm::length(b.transform().position() - start), 2e-3f);
    // The angle is in degrees, so half a degree of tilt is the most that passes.
    EXPECT_LT(math::angle(b.transform().rotation(), Quat(1, 0, 0, 0)), 0.5f);
}

TEST_F(RigidbodyTest, EachForceModeChangesVelocityAsItsUnitsSay) {
    struct Case {
        ForceMode mode;
        // With fifty steps to the second, the rows come to 0.1, 0.2, 5 and 10 m/s. Force and
        // Impulse divide by the mass, the first two modes multiply by the step, and VelocityChange
        // does neither.
        float expected;  // m/s after one step for 10 units on 2 kg
    } cases[] = {
        {ForceMode::Force, 10 * kStep / 2},
        {ForceMode::Acceleration, 10 * kStep},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10},
    };
    for (const Case& c : cases) {
        // A fresh body per mode starts at rest, so the speed gained in one row can't leak into the
        // next.
        Rigidbody& b = box({0, 10, 0}, 2);
        b.setUseGravity(false);
        step();
        b.addForce({10, 0, 0}, c.mode);
        step();
        EXPECT_NEAR(b.velocity().x, c.expected, 1e-4f) << int(c.mode);
        EXPECT_NEAR(b.velocity().y, 0, 1e-6f);
        // The next box is created at this same spot, so the old one is removed and a step run
        // without it first.
        destroy(b.object());
        step();
    }
}

TEST_F(RigidbodyTest, ForceOffTheCentreAlsoTurnsByTheBoxInertia) {
    Rigidbody& b = box({0, 10, 0}, 2);
    b.setUseGravity(false);
    step();
    // A 1 m cube of 2 kg: I = m (1 + 1) / 12 about each axis.
    EXPECT_NEAR(b.inertiaTensor().x, 2.0f / 6, 1e-4f);
    // Building the point from the world centre of mass makes the lever arm exactly 0.5 m along x,
    // wherever the body is.
    b.addForceAtPosition({0, 0, 10}, b.worldCenterOfMass() + Vec3(0.5f, 0, 0));
    step();
    // torque = r x F = (0, -5, 0)
    EXPECT_NEAR(b.angularVelocity().y, -5 * kStep / (2.0f / 6), 1e-3f);
    // The lever arm takes nothing from the linear push: 10 N on 2 kg for 0.02 s still gives 0.1
    // m/s.
    EXPECT_NEAR(b.velocity().z, 10 * kStep / 2, 1e-4f);
}

TEST_F(RigidbodyTest, DragScalesVelocityByOneMinusStepTimesDrag) {
    struct Case {
        // Drag 5 gives a factor of 1 - 0.02 * 5 = 0.9, so 9 m/s. Drag 100 would give -1, and the
        // expected 0 means the factor stops at zero instead of reversing the body.
        float drag, expected;
    } cases[] = {{0, 10}, {5, 10 * (1 - kStep * 5)}, {100, 0}};
    for (const Case& c : cases) {
        Rigidbody& b = box({0, 10, 0});
        b.setUseGravity(false);
        b.setDrag(c.drag);
        b.setVelocity({10, 0, 0});
        step();
        EXPECT_NEAR(b.velocity().x, c.expected, 1e-3f) << c.drag;
        destroy(b.object());
        step();
    }
}

TEST_F(RigidbodyTest, PositionFreezesHoldAlongWorldAxes) {
    Rigidbody& b = box({0, 10, 0});
    // A 45 degree yaw separates the body's own x axis from the world's. Freezes applied along the
    // body's axes would let it slide in world x and fail below.
    b.transform().setRotation(math::euler(0, 45, 0));
    b.setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezePositionX);
    b.setVelocity({3, 3, 3});
    run(1.0f);
    Vec3 p = b.transform().position();
    EXPECT_FLOAT_EQ(p.y, 10);  // gravity and velocity both held off
    EXPECT_FLOAT_EQ(p.x, 0);
    // The free axis covers the full 3 m/s for one second, so freezing the other two must not slow
    // it.
    EXPECT_NEAR(p.z, 3, 0.01f);
}

TEST_F(RigidbodyTest, RotationFreezesHoldAboutTheObjectsOwnAxes) {
    using namespace RigidbodyConstraints;
    struct Case {
        uint32_t freeze;
        Vec3 euler;   // starting rotation
        Vec3 torque;  // world
        // A body turns if the torque has a part off its frozen axis. Yawed by 60 degrees, its z
        // axis is about (0.87, 0, 0.5), so a world z torque of 5 still leaves about 4.3 across
        // that axis.
        bool turns;
    } cases[] = {
        {FreezeRotationY, {0, 0, 0}, {0, 5, 0}, false},
        {FreezeRotationY, {0, 0, 0}, {5, 0, 0}, true},
        // Rolled 90 degrees, the object's y axis lies along world -x.
        {FreezeRotationY, {0, 0, 90}, {5, 0, 0}, false},
        {FreezeRotationY, {0, 0, 90}, {0, 5, 0}, true},
        {FreezeRotationZ, {0, 60, 0}, {0, 0, 5}, true},
        {FreezeRotation, {30, 20, 10}, {5, 6, 7}, false},
    };
    for (const Case& c : cases) {
        Rigidbody& b = box({0, 10, 0});
        b.setUseGravity(false);
        b.transform().setRotation(math::euler(c.euler));
        b.setConstraints(c.freeze);
        step();
        // Taken after the first step, so the comparison covers just the steps with torque.
        Quat start = b.transform().rotation();
        for (int i = 0; i < 25; ++i) {
            // The torque is added again before every step to keep it acting for the whole half
            // second.
            b.addTorque(c.torque);
            step();
        }
        float turned = math::angle(start, b.transform().rotation());
        if (c.turns) EXPECT_GT(turned, 5.0f) << c.freeze << " " << c.euler.z;
        else EXPECT_LT(turned, 0.05f) << c.freeze << " " << c.euler.z;
        destroy(b.object());
        step();
    }
}

TEST_F(RigidbodyTest, KinematicBodyIgnoresGravityAndForcesAndTravelsToItsMoveTarget) {
    Rigidbody& b = box({0, 5, 0});
    b.setKinematic(true);
    // Given while the body is already kinematic, so it must leave no motion behind in the second
    // that follows.
    b.addForce({100, 100, 100});
    run(1.0f);
    // Exact equality is intended: a kinematic body without a move target isn't integrated, so not
    // even rounding may shift it.
    EXPECT_EQ(b.transform().position(), Vec3(0, 5, 0));
    b.movePosition({0.1f, 5, 0});
    step();
    EXPECT_NEAR(b.transform().position().x, 0.1f, 1e-5f);
    // It moved during the step rather than jumping: it has the speed of the move.
    EXPECT_NEAR(b.velocity().x, 0.1f / kStep, 1e-2f);
}

// Poses are written back parents first, also after a body was put under another one:
// the child's transform ends where its body is, not moved on by its parent's write.
TEST_F(RigidbodyTest, ABodyPutUnderAnotherIsWrittenBackAfterIt) {
    // The child is created before its parent on purpose. Writing poses in creation order would
    // place the child first and then carry it along with the parent.
    Rigidbody& child = box({0, 10, 0}, 1, Vec3(1), "Child");
    Rigidbody& parent = box({5, 10, 0}, 1, Vec3(1), "Parent");
    // At 3 m/s the parent moves 0.06 m a step, far beyond the 1e-4 tolerance, so a wrong write
    // order shows at once.
    parent.setVelocity({3, 0, 0});
    step();
    child.transform().setParent(&parent.transform());
    for (int i = 0; i < 5; ++i) {
        step();
        EXPECT_LT(glm::length(child.transform().position() - child.position()), 1e-4f) << i;
    }
}

TEST_F(RigidbodyTest, MoveRotationLandsByTheNextStep) {
    for (bool kinematic : {false, true}) {
        Rigidbody& b = box({0, 10, 0});
        b.setUseGravity(false);
        b.setKinematic(kinematic);
        // The spin tells the two kinds apart after the move: a dynamic body keeps turning from the
        // target, while a kinematic one ends exactly on it.
        b.setAngularVelocity({0, 1, 0});
        step();
        Quat target = math::euler(0, 90, 30);
        b.moveRotation(target);
        // A kinematic body turns there during the step; a dynamic one is there at once.
        EXPECT_EQ(math::angle(b.transform().rotation(), target) < 0.01f, !kinematic);
        step();
        // One step at 1 rad/s is 0.02 rad, about 1.15 degrees. It multiplies from the left because
        // the spin is about the world's y axis.
        Quat expected = kinematic ? target : math::angleAxis(kStep * math::kRad2Deg, Vec3(0, 1, 0)) * target;
        EXPECT_LT(math::angle(b.transform().rotation(), expected), 0.02f) << kinematic;
        destroy(b.object());
        step();
    }
}

TEST_F(RigidbodyTest, MovingTheTransformByHandTeleportsAndKeepsVelocity) {
    Rigidbody& b = box({0, 10, 0});
    b.setUseGravity(false);
    b.setVelocity({1, 0, 0});
    step();
    // Written to the transform, not the body, so the next step has to take this pose over before
    // it integrates. From the old pose x would end near 0.04 instead of 10.02.
    b.transform().setPosition({10, 3, 0});
    step();
    EXPECT_NEAR(b.transform().position().x, 10 + kStep, 1e-4f);
    EXPECT_NEAR(b.transform().position().y, 3, 1e-5f);
    EXPECT_NEAR(b.velocity().x, 1, 1e-4f);
}

TEST_F(RigidbodyTest, CentreOfMassIsWhereTheBodyTurnsAbout) {
    Rigidbody& b = box({0, 10, 0});
    b.setUseGravity(false);
    // Without angular drag the spin stays at 2 rad/s, so half a second turns exactly 1 rad.
    b.setAngularDrag(0);
    b.setCenterOfMass({0, -1, 0});
    step();
    EXPECT_NEAR(glm::length(b.worldCenterOfMass() - Vec3(0, 9, 0)), 0, 1e-4f);
    b.setAngularVelocity({0, 0, 2});
    run(0.5f);
    // The object swings around the point below it, which stays where it was.
    EXPECT_NEAR(glm::length(b.worldCenterOfMass() - Vec3(0, 9, 0)), 0, 1e-3f);
    // The object starts 1 m above the pivot, and 1 rad about z takes it to about (-0.84, 9.54, 0).
    Vec3 expected = Vec3(0, 9, 0) + math::angleAxis(2 * 0.5f * math::kRad2Deg, Vec3(0, 0, 1)) * Vec3(0, 1, 0);
    EXPECT_LT(glm::length(b.transform().position() - expected), 0.01f);
}

TEST_F(RigidbodyTest, AngularSpeedIsCappedByMaxAngularVelocity) {
    Rigidbody& b = box({0, 10, 0});
    b.setUseGravity(false);
    b.setAngularDrag(0);
    b.setAngularVelocity({0, 50, 0});
    step();
    // The limit is 7 rad/s unless the body is told otherwise.
    EXPECT_NEAR(glm::length(b.angularVelocity()), 7, 1e-3f);
    b.setMaxAngularVelocity(100);
    // The speed has to be set again, since the step above already cut it to 7 and raising the
    // limit doesn't bring it back.
    b.setAngularVelocity({0, 50, 0});
    step();
    EXPECT_NEAR(glm::length(b.angularVelocity()), 50, 1e-2f);
}

// Debug builds stop at the call that brings in a NaN or an infinity; release builds
// drop it, and the body carries on as before.
TEST_F(RigidbodyTest, NonFiniteInputIsStoppedAtTheCall) {
    ground();
    // Placed exactly at its resting height, so a body that carries on as before simply stays
    // there.
    Rigidbody& b = box({0, 0.5f, 0}, 2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<void(Rigidbody&)> call;
    } cases[] = {
        {"mass", [=](Rigidbody& r) { r.setMass(nan); }},
        {"force", [=](Rigidbody& r) { r.addForce(Vec3(nan, 0, 0)); }},
        {"relative force", [=](Rigidbody& r) { r.addRelativeForce(Vec3(0, inf, 0), ForceMode::Impulse); }},
        {"torque", [=](Rigidbody& r) { r.addTorque(Vec3(0, 0, -inf), ForceMode::VelocityChange); }},
        {"force at a point", [=](Rigidbody& r) { r.addForceAtPosition(Vec3(0, 1, 0), Vec3(nan)); }},
        {"velocity", [=](Rigidbody& r) { r.setVelocity(Vec3(0, nan, 0)); }},
        {"angular velocity", [=](Rigidbody& r) { r.setAngularVelocity(Vec3(inf, 0, 0)); }},
        {"position", [=](Rigidbody& r) { r.movePosition(Vec3(0, nan, 0)); }},
        {"centre of mass", [=](Rigidbody& r) { r.setCenterOfMass(Vec3(0, inf, 0)); }},
    };
    for (const Case& c : cases) {
        // In a debug build the block runs in a child process, which must die with this message,
        // and the body here is untouched. In a release build it runs in place, so all cases act on
        // the same body, and the steps inside would spread a bad value that got through.
        EXPECT_DEBUG_DEATH(
            {
                c.call(b);
                run(0.1f);
            },
            "non-finite")
            << c.what;
        run(0.1f);
        // Checked after every case, since a mass that is not a number compares unequal to 2 as
        // well.
        EXPECT_EQ(b.mass(), 2.0f) << c.what;
        EXPECT_TRUE(math::finite(b.transform().position())) << c.what;
        EXPECT_TRUE(math::finite(b.velocity())) << c.what;
    }
}

}  // namespace
