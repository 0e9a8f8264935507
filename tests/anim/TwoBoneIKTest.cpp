/*
 * Poses a three-joint arm, asks the two-bone solver to bring the wrist to a target, and measures
 * the joints in world space. One test takes targets within reach, the other targets too far away
 * or too near, and both run through a table of offsets from the shoulder. Solving changes the
 * pose, so a case first puts the fixture's pose back, then notes the shoulder position, solves and
 * measures.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/TwoBoneIK.h"
#include "engine/core/Engine.h"

using namespace qf;

namespace {

// An arm of 0.30 + 0.25 m, slightly bent, hung from a turned and moved parent so
// that world and local frames differ.
class TwoBoneIKTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, so the engine exists before the createObject calls
    // run, and each parent before its child.
    Engine engine;
    SceneObject& body = createObject("body");
    SceneObject& shoulder = createObject("shoulder", &body);
    SceneObject& elbow = createObject("elbow", &shoulder);
    SceneObject& wrist = createObject("wrist", &elbow);

    void SetUp() override {
        body.transform().setPosition({1, 2, 3});
        body.transform().setRotation(math::euler(10, 35, -5));
        shoulder.transform().setLocalPosition({0.2f, 0.5f, 0});
        // The z offset makes the upper bone 0.3007 m long, not 0.30, so the arm spans 0.5507 m
        // stretched and 0.0507 m folded.
        elbow.transform().setLocalPosition({0, -0.3f, 0.02f});
        elbow.transform().setLocalRotation(math::euler(-20, 0, 0));
        wrist.transform().setLocalPosition({0, -0.25f, 0});
    }
    Transform& root() { return shoulder.transform(); }
    Transform& mid() { return elbow.transform(); }
    Transform& end() { return wrist.transform(); }
    float upper() const { return glm::length(elbow.transform().position() - shoulder.transform().position()); }
    float lower() const { return glm::length(wrist.transform().position() - elbow.transform().position()); }
};

// Takes away the part of the offset that runs along dir and measures what is left. dir must have
// unit length, and the line has no ends.
float distanceToLine(const Vec3& p, const Vec3& a, const Vec3& dir) {
    const Vec3 d = p - a;
    return glm::length(d - dir * glm::dot(d, dir));
}

TEST_F(TwoBoneIKTest, ReachesATargetInReachWithinAMillimetreBendingTowardsTheHint) {
    struct Case {
        Vec3 offset;  // target from the shoulder
        Vec3 hintSide;
    };
    const std::vector<Case> cases = {
        {{0.0f, -0.3f, 0.3f}, {0, 0, -1}},   // forward and down, elbow back
        {{0.45f, 0.1f, 0.0f}, {0, -1, 0}},   // out to the side, elbow down
        {{0.1f, 0.05f, 0.05f}, {1, 0, 0}},   // folded close
        {{-0.2f, 0.3f, -0.3f}, {0, 1, 0}},   // behind and up
        {{0.0f, -0.549f, 0.0f}, {0, 0, 1}},  // nearly straight
    };
    const float upperLength = upper(), lowerLength = lower();
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(testing::Message() << "target offset " << c.offset.x << "," << c.offset.y << "," << c.offset.z);
        const Vec3 a = root().position();
        const Vec3 target = a + c.offset;
        // Halfway to the target and one metre off to the side, so the hint never lies on the
        // shoulder itself.
        const Vec3 hint = a + c.offset * 0.5f + c.hintSide;
        EXPECT_TRUE(TwoBoneIK::solve(root(), mid(), end(), target, hint));
        EXPECT_LT(glm::length(end().position() - target), 1e-3f);
        EXPECT_LT(glm::length(root().position() - a), 1e-5f);
        EXPECT_NEAR(upper(), upperLength, 1e-4f);
        EXPECT_NEAR(lower(), lowerLength, 1e-4f);
        const Vec3 dir = glm::normalize(c.offset);
        const Vec3 bend = math::projectOnPlane(mid().position() - a, dir);
        // Only the part across the shoulder-to-target line can steer the elbow, so both vectors
        // are flattened onto that plane before their directions are compared.
        EXPECT_GE(glm::dot(bend, math::projectOnPlane(c.hintSide, dir)), 0.0f);
    }
}

TEST_F(TwoBoneIKTest, PointsAtATargetOutOfReach) {
    struct Case {
        Vec3 offset;
        float reach;  // distance of the hand from the shoulder afterwards
    };
    // The reaches are the spans 0.5507 and 0.0507 rounded, which stays inside the 1 mm tolerance.
    // The last target is only 0.014 m away.
    const std::vector<Case> cases = {
        {{0.0f, 0.0f, 0.8f}, 0.55f},
        {{-1.5f, -1.0f, 0.4f}, 0.55f},
        {{0.0f, 0.56f, 0.0f}, 0.55f},
        {{0.01f, 0.0f, 0.01f}, 0.05f},  // closer than the bones can fold
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(testing::Message() << "target offset " << c.offset.x << "," << c.offset.y << "," << c.offset.z);
        const Vec3 a = root().position();
        const Vec3 dir = glm::normalize(c.offset);
        EXPECT_FALSE(TwoBoneIK::solve(root(), mid(), end(), a + c.offset, a + Vec3(0, -1, 0)));
        EXPECT_LT(glm::length(end().position() - (a + dir * c.reach)), 1e-3f);
        if (c.reach > 0.5f) {
            EXPECT_LT(distanceToLine(mid().position(), a, dir), 1e-3f);  // straight
        }
    }
}

}  // namespace
