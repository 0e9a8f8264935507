#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorState.h"
#include "engine/anim/AvatarIKGoal.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace qf {

class HumanoidRig;

// Parameters, a state machine and IK goals for one figure. The AnimationSystem
// evaluates every enabled animator once a frame, in this order:
//   1. the state machine takes at most one transition (exit, then enter callbacks);
//   2. root motion of the current state moves the object when applyRootMotion is on;
//   3. the rig (a HumanoidRig on the same object, or one given) takes its pose;
//   4. every IK goal is reset to the animated pose with weights 0, then the IK
//      callback runs: AnimatorIKReceiver components on this object, then onIK;
//   5. each hand and foot whose target was set this pass with a weight above 0 is
//      solved. A goal whose target was not set keeps its animated pose, whatever its weight.
class Animator : public Component {
public:
    // Setting creates the parameter; an unknown one reads 0 or false.
    void setFloat(const std::string& name, float value);
    float getFloat(std::string_view name) const;
    void setBool(const std::string& name, bool value);
    bool getBool(std::string_view name) const;
    void setInteger(const std::string& name, int value);
    int getInteger(std::string_view name) const;
    // Stays set until a transition that tests it fires, or until reset.
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool hasParameter(std::string_view name) const;

    // The first state added is where the machine starts.
    AnimatorState& addState(std::string name);
    AnimatorState* findState(std::string_view name) const;
    // Transitions that may fire from every state (never into the state already current).
    AnimatorState& anyState() { return anyState_; }
    // Switches now, with exit and enter callbacks; false for an unknown state.
    bool play(std::string_view name);
    AnimatorState* currentState() const { return current_; }
    // Empty before the machine has entered a state.
    std::string currentStateName() const { return current_ ? current_->name() : std::string(); }
    // Seconds in the current state.
    float stateTime() const { return stateTime_; }

    bool applyRootMotion = true;

    // IK goals (see the order above). Weights are clamped to [0, 1].
    void setIKPosition(AvatarIKGoal goal, const Vec3& worldPosition);
    void setIKRotation(AvatarIKGoal goal, const Quat& worldRotation);
    void setIKPositionWeight(AvatarIKGoal goal, float weight);
    void setIKRotationWeight(AvatarIKGoal goal, float weight);
    Vec3 getIKPosition(AvatarIKGoal goal) const { return goal_(goal).position; }
    Quat getIKRotation(AvatarIKGoal goal) const { return goal_(goal).rotation; }
    float getIKPositionWeight(AvatarIKGoal goal) const { return goal_(goal).positionWeight; }
    float getIKRotationWeight(AvatarIKGoal goal) const { return goal_(goal).rotationWeight; }
    // IK listeners on other objects; called with the layer (always 0).
    EventList<int> onIK;

    // The given rig, else a HumanoidRig on this object.
    HumanoidRig* rig() const;
    void setRig(HumanoidRig* rig);

    // One evaluation; the AnimationSystem calls it.
    void evaluate(float dt);

    void onEnable() override;
    void onDisable() override;

private:
    struct Parameter {
        enum class Type { Float, Int, Bool, Trigger } type = Type::Float;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Goal {
        Vec3 position{0.0f};
        Quat rotation{1, 0, 0, 0};
        float positionWeight = 0;
        float rotationWeight = 0;
        bool positionSet = false;
        bool rotationSet = false;
    };
    Goal& goal_(AvatarIKGoal g) { return goals_[size_t(g)]; }
    const Goal& goal_(AvatarIKGoal g) const { return goals_[size_t(g)]; }
    const Parameter* parameter(std::string_view name) const;
    bool holds(const AnimatorCondition& c) const;
    void switchTo(AnimatorState& next);
    void runStateMachine(float dt);
    void resetGoals();
    void callIK();
    void solveIK();

    std::map<std::string, Parameter, std::less<>> parameters_;
    std::vector<std::unique_ptr<AnimatorState>> states_;
    AnimatorState anyState_{"Any State"};
    AnimatorState* current_ = nullptr;
    float stateTime_ = 0;
    std::array<Goal, kAvatarIKGoalCount> goals_{};
    Ref<HumanoidRig> rig_;
};

}  // namespace qf
