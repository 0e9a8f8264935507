/*
 * Checks that joints hold their anchor points together, respect their limits and let go when
 * disabled. The bodies are mostly 2 m bars, placed by their top end, which is also the joint's
 * anchor at local (0, 1, 0). Most tests step one frame at a time and keep the worst value seen,
 * because a joint that slips for a moment and recovers would look fine at the end of the run. The
 * limits in the checks leave a little slack, since the solver lets a joint give slightly under
 * load.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "tests/physics/PhysicsScene.h"

using namespace qf;
using namespace qf::test;

namespace {

class JointTest : public ::testing::Test, public PhysicsScene {
protected:
    // A 2 m bar whose top end is at `top`, tilted by `tilt` degrees about world z.
    Rigidbody& bar(const Vec3& top, float tilt, const char* name = "Bar") {
        // The centre lies 1 m below the top along the tilted bar. For top (0, 3, 0) and a tilt of
        // -60, q * (0, 1, 0) is (0.87, 0.5, 0), so the centre is at (-0.87, 2.5, 0).
        Quat q = math::euler(0, 0, tilt);
        Rigidbody& b = box(top - q * Vec3(0, 1, 0), 1, Vec3(0.2f, 2, 0.2f), name);
        b.transform().setRotation(q);
        return b;
    }
    static Vec3 topOf(const Rigidbody& b) { return b.transform().transformPoint({0, 1, 0}); }
    static float tiltOf(const Rigidbody& b) {  // degrees from hanging straight down, about z
        // Inverts the tilt given to bar(): -60 degrees turns down into (-0.87, -0.5, 0), and
        // atan2(-0.87, 0.5) gives -60 back.
        Vec3 down = b.transform().rotation() * Vec3(0, -1, 0);
        return std::atan2(down.x, -down.y) * math::kRad2Deg;
    }
};

TEST_F(JointTest, HingeSwingsAboutItsAxisAroundAFixedAnchor) {
    Rigidbody& b = bar({0, 3, 0}, -60);
    // No connected body is set, so the bar hangs from a fixed point in the world, the place its
    // top end has at the start.
    HingeJoint& h = b.object().addComponent<HingeJoint>();
    h.setAnchor({0, 1, 0});
    h.setAxis({0, 0, 1});
    float lo = 0, hi = 0, drift = 0, offPlane = 0;
    for (int i = 0; i < 150; ++i) {
        step();
        lo = std::min(lo, tiltOf(b));
        hi = std::max(hi, tiltOf(b));
        drift = std::max(drift, glm::length(topOf(b) - Vec3(0, 3, 0)));
        offPlane = std::max(offPlane, std::abs(b.transform().position().z));
    }
    EXPECT_TRUE(h.isActive());
    EXPECT_LT(drift, 0.01f);
    EXPECT_LT(offPlane, 1e-3f);
    // It swings through the bottom to the other side (it started at -60 degrees).
    EXPECT_LT(lo, -50.0f);
    EXPECT_GT(hi, 40.0f);
}

TEST_F(JointTest, HingeLimitsHoldTheSwing) {
    Rigidbody& b = bar({0, 3, 0}, 0);
    b.setAngularVelocity({0, 0, 6});  // flung hard one way
    HingeJoint& h = b.object().addComponent<HingeJoint>();
    h.setAnchor({0, 1, 0});
    h.setAxis({0, 0, 1});
    h.setLimits(-10, 20);
    float lo = 0, hi = 0;
    for (int i = 0; i < 100; ++i) {
        step();
        lo = std::min(lo, tiltOf(b));
        hi = std::max(hi, tiltOf(b));
    }
    EXPECT_LT(hi, 23.0f);
    // Shows that the bar came close to the upper limit; without this a bar that hardly moved would
    // pass.
    EXPECT_GT(hi, 15.0f);
    EXPECT_GT(lo, -13.0f);
}

TEST_F(JointTest, ConeTwistKeepsTheLimbWithinItsCone) {
    SceneObject& torso = createObject("Torso");
    torso.transform().setPosition({0, 3, 0});
    torso.addComponent<BoxCollider>(Vec3(0.5f));
    Rigidbody& anchor = torso.addComponent<Rigidbody>();
    anchor.setKinematic(true);
    Rigidbody& limb = bar({0, 2.5f, 0}, 0, "Limb");
    ConeTwistJoint& j = limb.object().addComponent<ConeTwistJoint>();
    j.setConnectedBody(&anchor);
    // In the limb's own space: its centre is at y = 1.5, so the anchor is at 2.5, half a metre
    // below the torso's centre.
    j.setAnchor({0, 1, 0});
    j.setAxis({0, -1, 0});
    j.setSecondaryAxis({1, 0, 0});
    j.setLimits(10, 30, 30);
    limb.setVelocity({0, 0, 8});
    float worst = 0, drift = 0;
    for (int i = 0; i < 100; ++i) {
        step();
        Vec3 down = limb.transform().rotation() * Vec3(0, -1, 0);
        // The angle to straight down in any direction, as the limb is flung along z, where
        // tiltOf() would see nothing.
        worst = std::max(worst, math::angle(down, Vec3(0, -1, 0)));
        drift = std::max(drift, glm::length(topOf(limb) - Vec3(0, 2.5f, 0)));
    }
    EXPECT_GT(worst, 20.0f);  // it did swing out
    EXPECT_LT(worst, 34.0f);
    EXPECT_LT(drift, 0.03f);  // a hard fling stretches the joint a little
}

TEST_F(JointTest, JoinedBodiesFallTogetherUntilTheJointGoes) {
    Rigidbody& a = box({0, 10, 0}, 1, Vec3(1), "A");
    Rigidbody& b = box({1.5f, 10, 0}, 1, Vec3(1), "B");
    b.setUseGravity(false);  // only the joint holds it up
    FixedJoint& j = a.object().addComponent<FixedJoint>();
    j.setConnectedBody(&b);
    run(0.5f);
    EXPECT_LT(a.transform().position().y, 9.0f);
    // Compares the distance and not the offset, because gravity pulls on one box only and the pair
    // turns as it falls.
    EXPECT_NEAR(glm::length(b.transform().position() - a.transform().position()), 1.5f, 0.01f);
    j.setEnabled(false);
    // Read before the next step, so it is the speed at which the joint let go.
    Vec3 fallingAt = b.velocity();
    run(0.5f);
    EXPECT_NEAR(b.velocity().y, fallingAt.y, 1e-3f);  // no gravity, nothing pulling it any more
    EXPECT_GT(glm::length(b.transform().position() - a.transform().position()), 2.0f);
}

TEST_F(JointTest, RagdollHeldKinematicThenReleasedStaysJointed) {
    Rigidbody& anchor = bar({0, 3, 0}, 0, "Upper");
    Rigidbody& limb = bar({0, 1, 0}, 0, "Lower");
    HingeJoint& knee = limb.object().addComponent<HingeJoint>();
    knee.setConnectedBody(&anchor);
    knee.setAnchor({0, 1, 0});
    knee.setAxis({1, 0, 0});
    for (Rigidbody* r : {&anchor, &limb}) r->setKinematic(true);
    run(0.5f);
    // Exact, because a kinematic body must be moved neither by gravity nor by the joint.
    EXPECT_EQ(limb.transform().position(), Vec3(0, 0, 0));  // held where it was put
    for (Rigidbody* r : {&anchor, &limb}) r->setKinematic(false);
    limb.setVelocity({0, 0, 3});
    float gap = 0;
    for (int i = 0; i < 50; ++i) {
        step();
        // The knee joins the lower end of the upper bar to the top of the lower one; both start at
        // y = 1, so the gap begins at zero.
        gap = std::max(gap, glm::length(topOf(limb) - anchor.transform().transformPoint({0, -1, 0})));
    }
    EXPECT_LT(gap, 0.02f);
    EXPECT_LT(anchor.transform().position().y, 2.0f);  // the pair fell
}

}  // namespace
