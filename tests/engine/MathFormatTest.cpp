/*
 * Checks the math helpers, the transform hierarchy and the text formatting against values worked
 * out by hand or by a second, simpler route. Vectors are compared through expectVec, one component
 * at a time within a tolerance. The transform tests declare an Engine before they create any
 * object, while the math and format tests call plain functions and need none. No state is shared
 * between tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/Math.h"
#include "engine/core/Engine.h"

using namespace qf;

namespace {

// The tolerance is absolute and applies to each component. A failure is reported at a line in this
// helper, not at the caller, so loops that need to know which case failed have to add a label of
// their own.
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
    // In a quaternion product the rightmost factor acts first, so the Z turn stands last.
    Quat composed = math::angleAxis(40, {0, 1, 0}) * math::angleAxis(30, {1, 0, 0}) * math::angleAxis(50, {0, 0, 1});
    EXPECT_NEAR(math::angle(q, composed), 0, 1e-3f);
}

// Angles outside the range come back wrapped: -10 reads as 350 and 370 as 10. The case (45, 180,
// 0) is the same turn as (135, 0, 180), and the first form is the one expected.
TEST(MathTest, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vec3 in, out;
    } cases[] = {{{10, 20, 30}, {10, 20, 30}}, {{-10, -20, -30}, {350, 340, 330}}, {{0, 370, 0}, {0, 10, 0}},
                 {{45, 180, 0}, {45, 180, 0}}};
    for (auto& c : cases) expectVec(math::eulerAngles(math::euler(c.in)), c.out, 1e-2f);
}

TEST(MathTest, LerpApproachAndAngleBlends) {
    // The blend factor is clamped to 0..1: 1.5 gives 10 rather than 15, and -1 gives 0 rather than
    // -10.
    EXPECT_EQ(math::lerp(0, 10, 1.5f), 10);
    EXPECT_EQ(math::lerp(0, 10, -1), 0);
    EXPECT_EQ(math::approach(0, 10, 3), 3);
    // One unit is left and the step is 3, so it stops at the target instead of reaching 12. The
    // step size is positive whichever way the target lies.
    EXPECT_EQ(math::approach(9, 10, 3), 10);
    EXPECT_EQ(math::approach(0, -10, 3), -3);
    // The plain difference is -340; adding a full turn gives the short way, 20.
    EXPECT_FLOAT_EQ(math::deltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(math::deltaAngle(10, 190), 180);  // (-180, 180]
    // The plain difference is -180, which the half-open range excludes, so it becomes 180.
    EXPECT_FLOAT_EQ(math::deltaAngle(190, 10), 180);
    // Goes halfway along the short way: 350 + 0.5 * 20 = 360. The result is not wrapped back to 0.
    EXPECT_FLOAT_EQ(math::blendAngle(350, 10, 0.5f), 360);
}

TEST(MathTest, SmoothDampConvergesWithoutOvershoot) {
    // v is the velocity that smoothDamp updates and reads again on the next call, so it has to
    // persist across the loop.
    float v = 0, x = 0;
    float prev = 0;
    // 200 steps of 0.02 make 4 seconds, over thirteen times the smoothing time of 0.3, so x should
    // have settled.
    for (int i = 0; i < 200; ++i) {
        x = math::smoothDamp(x, 10, v, 0.3f, 0.02f);
        ASSERT_LE(x, 10.0f);
        // With the upper bound above, this demands a steady climb: no overshoot and no swinging
        // back.
        ASSERT_GE(x, prev);
        prev = x;
    }
    EXPECT_NEAR(x, 10, 1e-2f);
}

TEST(MathTest, LookRotationFacesItsTarget) {
    Vec3 dir = glm::normalize(Vec3(3, -1, 2));
    expectVec(math::forward(math::lookRotation(dir)), dir);
    // A direction parallel to up leaves the sideways axis undefined, so only the forward direction
    // is checked, not the roll.
    expectVec(math::forward(math::lookRotation({0, 1, 0})), {0, 1, 0});  // along up still works
}

TEST(MathTest, YawRotationIsTheLookRotationOfALevelHeading) {
    // 7.5 is exact in binary, so the loop reaches 180 exactly and both ends of the range are
    // tested.
    for (float degrees = -180; degrees <= 180; degrees += 7.5f) {
        const float a = degrees * math::kDeg2Rad;
        // Heading 0 is +Z and 90 is +X, the same sense as yaw in euler.
        const Vec3 f(std::sin(a), 0, std::cos(a));
        const Quat general = math::lookRotation(f), yaw = math::yawRotation(f);
        EXPECT_NEAR(glm::length(yaw), 1, 1e-6f) << degrees;
        // The same quaternion, sign and all, not just the same turn.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(yaw[i], general[i], 1e-5f) << degrees << " component " << i;
        expectVec(math::forward(yaw), f);
    }
}

// World to local through parents at the origin that are turned, scaled, both or
// neither, and one that is moved: a point set in the world is read back there.
TEST(TransformTest, AWorldPointGoesToLocalThroughEveryKindOfParent) {
    Engine engine;
    struct Case {
        const char* what;
        Vec3 position, scale;
        Quat rotation;
    } cases[] = {
        {"plain", Vec3(0.0f), Vec3(1.0f), Quat(1, 0, 0, 0)},
        {"turned", Vec3(0.0f), Vec3(1.0f), math::euler(0, 90, 0)},
        {"scaled", Vec3(0.0f), Vec3(2, 3, 4), Quat(1, 0, 0, 0)},
        {"turned and scaled", Vec3(0.0f), Vec3(2.0f), math::euler(30, 0, 10)},
        {"moved", Vec3(5, -2, 1), Vec3(1.0f), Quat(1, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SceneObject& top = createObject("top");
        SceneObject& mid = createObject("mid", &top);
        SceneObject& leaf = createObject("leaf", &mid);
        // Moves the grandparent, so the conversion has to pass through two levels even when mid is
        // plain.
        top.transform().setPosition({1, 2, 3});
        mid.transform().setLocalPosition(c.position);
        mid.transform().setLocalRotation(c.rotation);
        mid.transform().setLocalScale(c.scale);
        const Vec3 world(7, -3, 11);
        // Sets a world position, so the local one must be solved for. In the scaled case (7, -3,
        // 11) less top's (1, 2, 3) is (6, -5, 8), and dividing by (2, 3, 4) gives about (3,
        // -1.667, 2).
        leaf.transform().setPosition(world);
        expectVec(leaf.transform().position(), world);
        expectVec(mid.transform().transformPoint(mid.transform().inverseTransformPoint(world)), world);
        // Takes mid and leaf along with it. The frame carries it out before the next case reuses
        // the names.
        destroy(top);
        engine.advanceFrame(0.02f);
    }
}

TEST(TransformTest, ChildPoseFollowsParentAndReparentingKeepsWorldPose) {
    Engine engine;
    SceneObject& parent = createObject("p");
    SceneObject& child = createObject("c", &parent);
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setRotation(math::euler(0, 90, 0));
    parent.transform().setLocalScale({2, 2, 2});
    child.transform().setLocalPosition({0, 0, 1});
    // The local point (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0), then moved by (10, 0,
    // 0).
    expectVec(child.transform().position(), {12, 0, 0});
    expectVec(parent.transform().inverseTransformPoint({12, 0, 0}), {0, 0, 1});
    expectVec(child.transform().forward(), {1, 0, 0});

    // Passing true keeps the world pose, so the parent's position, turn and scale are folded into
    // the child's local values. That is why its local scale becomes 2.
    child.transform().setParent(nullptr, true);
    expectVec(child.transform().position(), {12, 0, 0});
    expectVec(child.transform().localScale(), {2, 2, 2});
    EXPECT_EQ(child.parent(), nullptr);
    // Passing false keeps the local values instead. The local position stays (12, 0, 0), now read
    // under the parent, so the world position moves to (10, 0, -24).
    child.transform().setParent(&parent.transform(), false);
    expectVec(child.transform().localPosition(), {12, 0, 0});
    EXPECT_EQ(parent.findChild("c"), &child);
}

// World poses are kept between reads: every change above an object (a local pose,
// a world pose set, a turn, a new parent) must reach what the object reports next.
TEST(TransformTest, AKeptWorldPoseFollowsEveryChangeAboveIt) {
    Engine engine;
    SceneObject& root = createObject("root");
    SceneObject& mid = createObject("mid", &root);
    SceneObject& low = createObject("low", &mid);
    SceneObject& leaf = createObject("leaf", &low);
    SceneObject& other = createObject("other");
    other.transform().setPosition({-4, 1, 2});
    other.transform().setRotation(math::euler(10, 0, 30));
    root.transform().setPosition({1, 2, 3});
    mid.transform().setLocalRotation(math::euler(0, 45, 0));
    low.transform().setLocalPosition({0, 1, 2});
    leaf.transform().setLocalPosition({0.5f, 0, 1});

    // The pose from the local poses alone, as if nothing were kept.
    auto fromScratch = [](const Transform& t) {
        // Walks up to the root, putting each parent's matrix on the left: root * mid * low * leaf.
        Mat4 m = t.localMatrix();
        for (const Transform* p = t.parent(); p; p = p->parent()) m = p->localMatrix() * m;
        return m;
    };
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // The changes build on one another and are never undone, so their order matters: the new
    // parent is moved while low hangs under it, and only then does low go back.
    const std::vector<Change> changes = {
        {"root local position", [&] { root.transform().setLocalPosition({5, -1, 0}); }},
        {"mid local rotation", [&] { mid.transform().setLocalRotation(math::euler(20, 10, 0)); }},
        {"low local scale", [&] { low.transform().setLocalScale({2, 1, 0.5f}); }},
        {"mid euler angles", [&] { mid.transform().setLocalEulerAngles({0, -30, 15}); }},
        {"root turned in place", [&] { root.transform().rotate({0, 25, 0}); }},
        {"low turned about an axis", [&] { low.transform().rotate({1, 0, 0}, 40); }},
        {"mid moved in the world", [&] { mid.transform().setPosition({3, 3, 3}); }},
        {"root translated", [&] { root.transform().translate({0, 0, 2}); }},
        {"mid turned around a point", [&] { mid.transform().rotateAround({0, 0, 0}, {0, 1, 0}, 60); }},
        {"low looks at a point", [&] { low.transform().lookAt({10, 0, 10}); }},
        {"low under another parent", [&] { low.transform().setParent(&other.transform(), false); }},
        {"the new parent moved", [&] { other.transform().setLocalPosition({7, 0, -3}); }},
        {"low back, world pose kept", [&] { low.transform().setParent(&mid.transform(), true); }},
        {"the leaf itself", [&] { leaf.transform().setLocalPosition({-1, 2, 0}); }},
    };
    for (const Change& c : changes) {
        // Read first, so the poses are kept, then change and read again.
        (void)leaf.transform().localToWorld();
        (void)leaf.transform().rotation();
        (void)leaf.transform().lossyScale();
        c.apply();
        const Mat4 want = fromScratch(leaf.transform());
        // Column 3 of a glm matrix holds the translation.
        expectVec(leaf.transform().position(), Vec3(want[3]));
        expectVec(leaf.transform().transformPoint({1, 2, 3}), Vec3(want * Vec4(1, 2, 3, 1)));
        // With w = 0 the translation drops out, as a vector needs; the point above uses w = 1.
        expectVec(leaf.transform().transformVector({0, 1, 0}), Vec3(want * Vec4(0, 1, 0, 0)));
        // Rotation and scale are combined separately rather than taken from the matrix, because an
        // uneven scale under a turned object can shear it, and a sheared matrix does not split
        // cleanly.
        Quat rotation = leaf.transform().localRotation();
        Vec3 scale = leaf.transform().localScale();
        for (const Transform* p = leaf.transform().parent(); p; p = p->parent()) {
            rotation = p->localRotation() * rotation;
            scale = p->localScale() * scale;
        }
        EXPECT_NEAR(math::angle(leaf.transform().rotation(), rotation), 0, 1e-2f) << c.name;
        expectVec(leaf.transform().lossyScale(), scale);
        // expectVec does not say which change was being tested, so the name is added here. The
        // loop stops because later changes start from the same state and would likely fail as
        // well.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "after: " << c.name;
            break;
        }
    }
}

// The sign stays outside the grouping: -2500 gives -2,500, and three digits get no comma.
TEST(FormatTest, MoneyGroupsThousandsAndShowsZeroAsEmpty) {
    struct Case {
        long long v;
        const char* text;
    } cases[] = {{0, ""}, {5, "5"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-2500, "-2,500"}};
    for (auto& c : cases) EXPECT_EQ(format::money(c.v), c.text) << c.v;
}

// 119.9f is really about 119.9000015. The text needs just enough digits to read back as the same
// float, so no such tail may show.
TEST(FormatTest, GeneralIsTheShortestRoundTrip) {
    struct Case {
        float v;
        const char* text;
    } cases[] = {{119.9f, "119.9"}, {120.0f, "120"}, {-1.0f, "-1"}, {0.0f, "0"}, {0.5f, "0.5"}, {1e-3f, "0.001"}};
    for (auto& c : cases) EXPECT_EQ(format::general(c.v), c.text) << c.text;
}

TEST(FormatTest, PaddedAndFixed) {
    // Two digits is a minimum, not a limit: 123 keeps all three.
    EXPECT_EQ(format::padded(7), "07");
    EXPECT_EQ(format::padded(123), "123");
    // 125 seconds is 2 * 60 + 5, and both parts are padded.
    EXPECT_EQ(format::minutesSeconds(125), "02:05");
    EXPECT_EQ(format::fixed(16.66, 1), "16.7");
    EXPECT_EQ(format::fixed(59.5, 0), "60");
    // Rounds to zero from below; the minus sign must go, where printf would print -0.0.
    EXPECT_EQ(format::fixed(-0.01, 1), "0.0");
}

}  // namespace
