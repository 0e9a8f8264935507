/*
 * Pins down the numeric conventions that game code relies on: rotation axes and order, angle
 * ranges, blending, parent and child transforms, and number formatting. The math and format tests
 * call free functions and compare results, while the transform test needs an Engine to create its
 * objects. Vectors are compared one component at a time within a tolerance.
 */
#include <gtest/gtest.h>

#include "engine/core/Format.h"
#include "engine/core/Math.h"
#include "engine/core/Engine.h"

using namespace qf;

namespace {

// The tolerance applies to each component. The Euler round trip passes a wider one, because going
// through a quaternion and back to degrees costs precision.
void expectVec(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, YawPitchRollFollowTheGameFrame) {
    expectVec(math::forward(math::euler(0, 90, 0)), {1, 0, 0});   // yaw turns +Z towards +X
    expectVec(math::forward(math::euler(90, 0, 0)), {0, -1, 0});  // positive pitch looks down
    expectVec(math::right(math::euler(0, 0, 90)), {0, 1, 0});     // positive roll lifts +X
    // z first, then x, then y
    Quat q = math::euler(30, 40, 50);
    // The rightmost factor acts first. The angle between the results is compared because q and -q
    // differ in their components yet are the same rotation.
    Quat composed = math::angleAxis(40, {0, 1, 0}) * math::angleAxis(30, {1, 0, 0}) * math::angleAxis(50, {0, 0, 1});
    EXPECT_NEAR(math::angle(q, composed), 0, 1e-3f);
}

TEST(MathTest, EulerAnglesReadBackInZeroTo360) {
    // Negative angles read back with 360 added, and 370 wraps to 10. The pose (45, 180, 0) can
    // also be written as (135, 0, 180), so that row fixes which reading is returned.
    struct Case {
        Vec3 in, out;
    } cases[] = {{{10, 20, 30}, {10, 20, 30}}, {{-10, -20, -30}, {350, 340, 330}}, {{0, 370, 0}, {0, 10, 0}},
                 {{45, 180, 0}, {45, 180, 0}}};
    for (auto& c : cases) expectVec(math::eulerAngles(math::euler(c.in)), c.out, 1e-2f);
}

TEST(MathTest, LerpApproachAndAngleBlends) {
    EXPECT_EQ(math::lerp(0, 10, 1.5f), 10);
    EXPECT_EQ(math::lerp(0, 10, -1), 0);
    EXPECT_EQ(math::approach(0, 10, 3), 3);
    // A full step would reach 12, so approach stops at the target.
    EXPECT_EQ(math::approach(9, 10, 3), 10);
    EXPECT_EQ(math::approach(0, -10, 3), -3);
    EXPECT_FLOAT_EQ(math::deltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(math::deltaAngle(10, 190), 180);  // (-180, 180]
    // The raw difference is -180, which the half-open range reports as +180.
    EXPECT_FLOAT_EQ(math::deltaAngle(190, 10), 180);
    // Half of the 20 degree short way is added to 350, and the result is left at 360 without
    // wrapping to 0.
    EXPECT_FLOAT_EQ(math::blendAngle(350, 10, 0.5f), 360);
}

TEST(MathTest, SmoothDampConvergesWithoutOvershoot) {
    float v = 0, x = 0;
    float prev = 0;
    for (int i = 0; i < 200; ++i) {
        // v carries the velocity from one call to the next, so the same variable must be passed
        // every time. The loop covers 4 s against a smoothing time of 0.3 s.
        x = math::smoothDamp(x, 10, v, 0.3f, 0.02f);
        ASSERT_LE(x, 10.0f);
        ASSERT_GE(x, prev);
        prev = x;
    }
    EXPECT_NEAR(x, 10, 1e-2f);
}

TEST(MathTest, LookRotationFacesItsTarget) {
    Vec3 dir = glm::normalize(Vec3(3, -1, 2));
    expectVec(math::forward(math::lookRotation(dir)), dir);
    expectVec(math::forward(math::lookRotation({0, 1, 0})), {0, 1, 0});  // along up still works
}

TEST(TransformTest, ChildPoseFollowsParentAndReparentingKeepsWorldPose) {
    Engine engine;
    SceneObject& parent = createObject("p");
    SceneObject& child = createObject("c", &parent);
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setRotation(math::euler(0, 90, 0));
    parent.transform().setLocalScale({2, 2, 2});
    child.transform().setLocalPosition({0, 0, 1});
    // Scale comes first, then rotation, then position: (0, 0, 1) becomes (0, 0, 2), yaw turns it
    // to (2, 0, 0), and adding the parent's position gives 12.
    expectVec(child.transform().position(), {12, 0, 0});
    expectVec(parent.transform().inverseTransformPoint({12, 0, 0}), {0, 0, 1});
    expectVec(child.transform().forward(), {1, 0, 0});

    child.transform().setParent(nullptr, true);
    expectVec(child.transform().position(), {12, 0, 0});
    expectVec(child.transform().localScale(), {2, 2, 2});
    EXPECT_EQ(child.parent(), nullptr);
    // With false the local numbers are kept as they are, so the child moves in the world.
    child.transform().setParent(&parent.transform(), false);
    expectVec(child.transform().localPosition(), {12, 0, 0});
    EXPECT_EQ(parent.findChild("c"), &child);
}

TEST(FormatTest, MoneyGroupsThousandsAndShowsZeroAsEmpty) {
    struct Case {
        long long v;
        const char* text;
    } cases[] = {{0, ""}, {5, "5"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-2500, "-2,500"}};
    for (auto& c : cases) EXPECT_EQ(format::money(c.v), c.text) << c.v;
}

TEST(FormatTest, GeneralIsTheShortestRoundTrip) {
    struct Case {
        // 119.9f is not exactly 119.9, so printing more digits would show the error. The text
        // needs just enough digits to read back as the same float.
        float v;
        const char* text;
    } cases[] = {{119.9f, "119.9"}, {120.0f, "120"}, {-1.0f, "-1"}, {0.0f, "0"}, {0.5f, "0.5"}, {1e-3f, "0.001"}};
    for (auto& c : cases) EXPECT_EQ(format::general(c.v), c.text) << c.text;
}

TEST(FormatTest, PaddedAndFixed) {
    EXPECT_EQ(format::padded(7), "07");
    EXPECT_EQ(format::padded(123), "123");
    EXPECT_EQ(format::minutesSeconds(125), "02:05");
    EXPECT_EQ(format::fixed(16.66, 1), "16.7");
    EXPECT_EQ(format::fixed(59.5, 0), "60");
    // The value rounds to zero, and the minus sign must go with it, not leave "-0.0".
    EXPECT_EQ(format::fixed(-0.01, 1), "0.0");
}

}  // namespace
