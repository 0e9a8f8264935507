#include <gtest/gtest.h>

#include "ui/GarageUI.h"

#include <array>

#include "RiderTestRig.h"

using namespace qf;
using qf::test::RiderRig;

namespace {

constexpr std::array<AvatarIKGoal, 4> kGoals = {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand,
                                                 AvatarIKGoal::RightFoot, AvatarIKGoal::LeftFoot};

struct Scene {
    float speed;
    int gear;
    bool backward;
    bool garage;
    bool ik;
    Vec3 velocity{0.0f};  // of the bike's body, m/s
};

struct Pose {
    std::array<Vec3, 4> end;      // world position of each goal's end bone
    std::array<Quat, 4> turn;     // and its world rotation
    std::array<Vec3, 4> target;   // the grip or peg it is meant for
    std::array<Quat, 4> targetTurn;
};

Pose ride(const Scene& s) {
    Engine engine;
    // The menu's controller stands for the garage showroom.
    if (s.garage) engine.createObject("Menu").addComponent<GarageUI>().setEnabled(false);
    RiderRig rig(engine);
    rig.animation().ikActive = s.ik;
    rig.seat();
    rig.bike->speed = s.speed;
    rig.bike->currentGear = s.gear;
    rig.bike->Backward = s.backward;
    rig.body->setVelocity(s.velocity);
    rig.frames(40);  // the pose blend settles
    const std::array<SceneObject*, 4> targets = {rig.gripR, rig.gripL, rig.pegR, rig.pegL};
    Pose p;
    for (size_t i = 0; i < 4; ++i) {
        Transform& end = rig.bone(HumanoidRig::limbOf(kGoals[i]).end);
        p.end[i] = end.position();
        p.turn[i] = end.rotation();
        p.target[i] = targets[i]->transform().position();
        p.targetTurn[i] = targets[i]->transform().rotation();
    }
    return p;
}

// Backwards along the bike's heading at speed 5.
const Vec3 kBack(0, 0, -5 / BikeControl::kSpeedFactor);

struct IkCase {
    const char* name;
    Scene scene;
    std::array<bool, 4> pinned;  // right hand, left hand, right foot, left foot
};

TEST(RiderIkTest, HandsAndFeetReachTheirTargetsOrKeepTheAnimatedPose) {
    const IkCase cases[] = {
        {"riding", {60, 2, false, false, true}, {true, true, true, true}},
        {"slow in play: left foot down", {20, 1, false, false, true}, {true, true, true, false}},
        {"slow in the garage", {20, 1, false, true, true}, {true, true, true, true}},
        {"reversing: left hand only", {5, 0, true, false, true, kBack}, {false, true, false, false}},
        // Reverse gear and the backward flag, but the speed is the drop onto the springs.
        {"settling in reverse gear", {2, 0, true, false, true, Vec3(0, -0.75f, 0)}, {true, true, true, false}},
        {"inverse kinematics off", {60, 2, false, false, false}, {false, false, false, false}},
    };
    for (const IkCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene plain = c.scene;
        plain.ik = false;
        const Pose animated = ride(plain);  // the same riding without any goal
        const Pose pose = ride(c.scene);
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            // Every target is well away from the animated pose, so reaching it means something.
            ASSERT_GT(glm::distance(animated.end[i], animated.target[i]), 0.05f);
            if (c.pinned[i]) {
                EXPECT_LT(glm::distance(pose.end[i], pose.target[i]), 0.01f);
                EXPECT_LT(math::angle(pose.turn[i], pose.targetTurn[i]), 1.0f);
            } else {
                EXPECT_LT(glm::distance(pose.end[i], animated.end[i]), 1e-4f);
            }
        }
    }
}

}  // namespace
