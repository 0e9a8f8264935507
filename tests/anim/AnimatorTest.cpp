/*
 * Tests the animator, its IK goals, state machine and root motion, and the humanoid rig, by
 * stepping a real engine in frames of 1/60 s. Each test builds riders through the fixture, changes
 * parameters or goals, advances frames and reads world bone positions, callback logs or the root
 * transform. IKScript stands between them as the component whose onAnimatorIK() runs a test's own
 * lambda. Changes made between frames are seen only after the next advanceFrame(), except play(),
 * which acts at once.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorIKReceiver.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/core/Engine.h"

using namespace qf;

namespace {

// Sets IK goals the way a rider script does, one pass at a time.
struct IKScript : Component, AnimatorIKReceiver {
    std::function<void(Animator&)> pass;
    int calls = 0;
    std::vector<int> layers;
    void onAnimatorIK(int layer) override {
        ++calls;
        layers.push_back(layer);
        // The animator is looked up on the script's own object, so the script must be added to the
        // figure's root. With no pass set, the call is still counted.
        if (pass) pass(*object().component<Animator>());
    }
};

constexpr float kFrame = 1.0f / 60.0f;

class AnimatorTest : public ::testing::Test {
protected:
    Engine engine;
    // Declared after engine because its initializer calls into it, and members are built in order
    // of declaration.
    AnimationSystem& system = engine.addModule(std::make_unique<AnimationSystem>());

    struct Figure {
        SceneObject* root;
        HumanoidRig* rig;
        Animator* animator;
        Vec3 at(HumanBone b) const { return rig->bone(b)->position(); }
    };
    // Every rider gets the same build and parameters, so two of them advanced together hold the
    // same pose and can be compared bone by bone.
    Figure rider() {
        SceneObject& o = createObject("rider");
        HumanoidRig& rig = buildHumanoid(o, 1.8f);
        Animator& a = o.addComponent<Animator>();
        a.setFloat("speed", 40);
        a.setBool("grounded", true);
        return {&o, &rig, &a};
    }
};

// Compares a figure with a right-hand goal against an untouched twin over four passes: full
// weight, weight without a target, target without weight, and half weight.
TEST_F(AnimatorTest, AGoalWithoutATargetThisPassKeepsTheAnimatedPose) {
    Figure plain = rider();  // the same figure with no IK, for the animated pose
    Figure pinned = rider();
    IKScript& script = pinned.root->addComponent<IKScript>();
    const Vec3 target(0.25f, 1.15f, 0.40f);
    auto goal = [&](bool setTarget, float weight) {
        // Captured by value, since the stored pass runs after this lambda's arguments are gone.
        // Each call replaces the pass and advances exactly one frame.
        script.pass = [=](Animator& a) {
            a.setIKPositionWeight(AvatarIKGoal::RightHand, weight);
            if (setTarget) a.setIKPosition(AvatarIKGoal::RightHand, target);
        };
        engine.advanceFrame(kFrame);
    };
    auto armMatchesAnimation = [&] {
        // The elbow and the hand are the joints checked because reaching with the right arm moves
        // them.
        for (HumanBone b : {HumanBone::RightLowerArm, HumanBone::RightHand})
            if (glm::length(pinned.at(b) - plain.at(b)) > 1e-4f) return false;
        return true;
    };

    goal(true, 1.0f);
    const Vec3 animated = plain.at(HumanBone::RightHand);
    // The target must lie well away from the animated hand, or reaching it would prove nothing
    // about IK.
    ASSERT_GT(glm::length(animated - target), 0.05f);
    EXPECT_LT(glm::length(pinned.at(HumanBone::RightHand) - target), 1e-3f);

    // The previous pass set a target at full weight. Weight alone must not bring that target back.
    goal(false, 1.0f);
    EXPECT_TRUE(armMatchesAnimation());

    goal(true, 0.0f);
    EXPECT_TRUE(armMatchesAnimation());

    goal(true, 0.5f);
    // Weight blends from the animated position, so at 0.5 the hand belongs at the midpoint between
    // the twin's hand and the target. The twin is read after the same frame.
    const Vec3 halfway = math::lerp(plain.at(HumanBone::RightHand), target, 0.5f);
    EXPECT_LT(glm::length(pinned.at(HumanBone::RightHand) - halfway), 1e-3f);

    for (HumanBone b : {HumanBone::LeftHand, HumanBone::LeftFoot, HumanBone::RightFoot})
        EXPECT_LT(glm::length(pinned.at(b) - plain.at(b)), 1e-4f);  // goals never set
}

TEST_F(AnimatorTest, TheIKCallbackRunsOnEveryEvaluationOnTheFreshPose) {
    Figure f = rider();
    IKScript& script = f.root->addComponent<IKScript>();
    int listenerCalls = 0;
    f.animator->onIK.add([&](int) { ++listenerCalls; });
    std::vector<float> weightSeen;
    std::vector<float> offPose;
    script.pass = [&](Animator& a) {
        // Both reads come before the write below. A weight left over from the last pass would show
        // up as 1, and a goal position not taken from the current pose would show up as a
        // distance.
        weightSeen.push_back(a.getIKPositionWeight(AvatarIKGoal::LeftFoot));
        offPose.push_back(glm::length(a.getIKPosition(AvatarIKGoal::LeftFoot) - f.at(HumanBone::LeftFoot)));
        a.setIKPositionWeight(AvatarIKGoal::LeftFoot, 1);  // gone again by the next pass
    };
    for (int i = 0; i < 3; ++i) engine.advanceFrame(kFrame);
    Time::setTimeScale(0);  // a paused game still evaluates
    // Three running frames and two paused ones make the five calls expected below, from the script
    // and the listener alike.
    for (int i = 0; i < 2; ++i) engine.advanceFrame(kFrame);

    EXPECT_EQ(script.calls, 5);
    EXPECT_EQ(listenerCalls, 5);
    EXPECT_EQ(script.layers, std::vector<int>(5, 0));
    EXPECT_EQ(weightSeen, std::vector<float>(5, 0.0f));
    for (float d : offPose) EXPECT_LT(d, 1e-5f);

    // A disabled animator is not evaluated, so the count stays at five after another frame.
    f.animator->setEnabled(false);
    engine.advanceFrame(kFrame);
    EXPECT_EQ(script.calls, 5);
}

// Each step makes one change, advances one frame and compares the exact order of callbacks, so a
// missing, repeated or swapped exit and enter fails at that step.
TEST_F(AnimatorTest, ParametersDriveTransitionsWithExitAndEnterCallbacks) {
    Figure f = rider();
    Animator& a = *f.animator;
    std::vector<std::string> log;
    for (const char* name : {"Idle", "Ride", "Air", "Crash"}) {
        AnimatorState& s = a.addState(name);
        s.onEnter.add([&log, name](Animator&) { log.push_back(std::string("enter ") + name); });
        s.onExit.add([&log, name](Animator&) { log.push_back(std::string("exit ") + name); });
    }
    a.findState("Idle")->addTransition("Ride", {AnimatorCondition::greater("speed", 1)});
    a.findState("Ride")->addTransition("Idle", {AnimatorCondition::less("speed", 1)});
    a.findState("Air")->addTransition("Ride", {AnimatorCondition::isTrue("grounded")});
    // No condition guards this transition; only the 0.5 holds the figure in Crash.
    a.findState("Crash")->addTransition("Idle", {}, 0.5f);
    a.anyState().addTransition("Air", {AnimatorCondition::isFalse("grounded")});
    a.anyState().addTransition("Crash", {AnimatorCondition::isTrue("crash")});
    // rider() set the speed to 40, which would satisfy Idle's way out to Ride before the first
    // step was checked.
    a.setFloat("speed", 0);

    struct Step {
        std::function<void()> change;
        std::vector<std::string> expected;
    };
    const std::vector<Step> steps = {
        {[] {}, {"enter Idle"}},
        {[&] { a.setFloat("speed", 5); }, {"exit Idle", "enter Ride"}},
        {[&] { a.setBool("grounded", false); }, {"exit Ride", "enter Air"}},
        {[] {}, {}},  // still airborne: no re-entry from any state
        {[&] { a.setBool("grounded", true); }, {"exit Air", "enter Ride"}},
        {[&] { a.setTrigger("crash"); }, {"exit Ride", "enter Crash"}},
        {[&] { a.setFloat("speed", 0); }, {}},  // the trigger was used up; too early to leave
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        log.clear();
        steps[i].change();
        engine.advanceFrame(kFrame);
        EXPECT_EQ(log, steps[i].expected) << "step " << i;
    }
    // A trigger can be read as a bool, and reads false once a transition has used it.
    EXPECT_FALSE(a.getBool("crash"));
    log.clear();
    // One frame has already passed in Crash. These 30 add half a second, which takes it past the
    // 0.5 wait, and with the speed at 0 it then rests in Idle.
    for (int i = 0; i < 30; ++i) engine.advanceFrame(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"exit Crash", "enter Idle"}));
    log.clear();
    // play() switches without a frame and ignores transitions: Idle has none of its own to Air. An
    // unknown name returns false and adds nothing to the log.
    EXPECT_TRUE(a.play("Air"));
    EXPECT_FALSE(a.play("Nowhere"));
    EXPECT_EQ(log, (std::vector<std::string>{"exit Idle", "enter Air"}));
    EXPECT_EQ(a.currentStateName(), "Air");
}

TEST_F(AnimatorTest, RootMotionMovesTheFigureOnlyWhileApplied) {
    Figure f = rider();
    Animator& a = *f.animator;
    // Root velocity is given in the figure's own space, so a quarter turn sends its +Z motion
    // along world +X.
    f.root->transform().setRotation(math::euler(0, 90, 0));  // facing +X
    a.addState("Walk").rootVelocity = Vec3(0, 0, 2);
    AnimatorState& sit = a.addState("Sit");
    sit.rootVelocity = Vec3(0, 0, 2);
    // Sit carries the same velocity as Walk, so only this switch can hold the figure still.
    sit.onEnter.add([](Animator& an) { an.applyRootMotion = false; });
    sit.onExit.add([](Animator& an) { an.applyRootMotion = true; });
    a.findState("Walk")->addTransition("Sit", {AnimatorCondition::isTrue("sit")});
    a.findState("Sit")->addTransition("Walk", {AnimatorCondition::isFalse("sit")});
    a.setBool("sit", false);

    // 30 frames of 1/60 s at 2 units per second cover 1 unit.
    for (int i = 0; i < 30; ++i) engine.advanceFrame(kFrame);
    EXPECT_NEAR(f.root->transform().position().x, 1.0f, 1e-3f);
    a.setBool("sit", true);
    // One frame of motion would be about 0.033, far over the 0.001 tolerance. The switch must
    // therefore take effect in the very frame that enters Sit, and likewise in the frame that
    // leaves it below.
    for (int i = 0; i < 30; ++i) engine.advanceFrame(kFrame);
    EXPECT_NEAR(f.root->transform().position().x, 1.0f, 1e-3f);
    a.setBool("sit", false);
    for (int i = 0; i < 30; ++i) engine.advanceFrame(kFrame);
    EXPECT_NEAR(f.root->transform().position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(f.root->transform().position().z, 0.0f, 1e-4f);
}

TEST_F(AnimatorTest, TheRigStandsItsHeightAndRidesByItsParameters) {
    Figure f = rider();
    const float h = f.rig->height();
    // The enum values serve as indices from 0, so this covers each bone and checks that its object
    // carries the name the rig reports.
    for (int b = 0; b < kHumanBoneCount; ++b) {
        ASSERT_NE(f.rig->bone(HumanBone(b)), nullptr);
        EXPECT_EQ(f.rig->bone(HumanBone(b))->object().name, HumanoidRig::boneName(HumanBone(b)));
    }
    // Limits scale with the height: for 1.8 the head belongs at 1.584, give or take 0.036. No
    // frame has run yet, so this is the pose as built.
    EXPECT_NEAR(f.at(HumanBone::Head).y, 0.88f * h, 0.02f * h);
    EXPECT_NEAR(f.at(HumanBone::LeftFoot).y, 0.03f * h, 0.02f * h);
    EXPECT_LT(f.at(HumanBone::LeftHand).x, 0.0f);
    EXPECT_GT(f.at(HumanBone::RightHand).x, 0.0f);

    Animator& a = *f.animator;
    auto settle = [&] {
        // 120 frames are two seconds, long enough for the pose to finish blending after a
        // parameter change.
        for (int i = 0; i < 120; ++i) engine.advanceFrame(kFrame);
    };
    a.setFloat("speed", 0);
    settle();
    const Vec3 chest = f.at(HumanBone::Chest), hips = f.at(HumanBone::Hips);
    EXPECT_GT(f.at(HumanBone::RightHand).z, chest.z + 0.1f * h);       // hands out on the bars
    EXPECT_GT(f.at(HumanBone::RightLowerLeg).z, hips.z + 0.1f * h);    // knees forward
    // Kept as baselines: the head for the tuck at speed, the knee for the rise in the air.
    const float uprightHead = f.at(HumanBone::Head).y;
    const float seatedKnee = f.at(HumanBone::LeftLowerLeg).y;

    a.setFloat("speed", -150);  // fast, either way
    // After a single frame the head must lie strictly between upright and tucked, which shows that
    // the pose blends instead of jumping.
    engine.advanceFrame(kFrame);
    const float blendingHead = f.at(HumanBone::Head).y;
    settle();
    const float tuckedHead = f.at(HumanBone::Head).y;
    EXPECT_LT(tuckedHead, uprightHead - 0.02f * h);
    EXPECT_LT(blendingHead, uprightHead);
    EXPECT_GT(blendingHead, tuckedHead);

    a.setFloat("right", 1);
    settle();
    // The lean is measured from hips to chest, so a sideways shift of the whole figure would not
    // pass for one.
    EXPECT_GT(f.at(HumanBone::Chest).x, f.at(HumanBone::Hips).x + 0.02f * h);
    a.setFloat("right", -1);
    settle();
    EXPECT_LT(f.at(HumanBone::Chest).x, f.at(HumanBone::Hips).x - 0.02f * h);

    // Speed and lean keep their last values here, while the knee is compared with the one measured
    // at speed 0.
    a.setBool("grounded", false);
    settle();
    EXPECT_LT(f.at(HumanBone::LeftLowerLeg).y, seatedKnee - 0.02f * h);  // risen on the pegs
}

}  // namespace
