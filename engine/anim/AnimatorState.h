#pragma once
#include <string>
#include <vector>

#include "engine/anim/AnimatorCondition.h"
#include "engine/core/EventList.h"
#include "engine/core/Math.h"

namespace qf {

class Animator;

// A named state of an animator's state machine, with the transitions leaving it.
class AnimatorState {
public:
    struct Transition {
        std::string to;
        std::vector<AnimatorCondition> conditions;  // all must hold
        float afterSeconds = 0;                     // time in this state before it may fire
    };

    explicit AnimatorState(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    // Chains: state.addTransition("Air", {AnimatorCondition::isFalse("grounded")}).addTransition(...)
    AnimatorState& addTransition(std::string to, std::vector<AnimatorCondition> conditions, float afterSeconds = 0);
    const std::vector<Transition>& transitions() const { return transitions_; }

    EventList<Animator&> onEnter;
    EventList<Animator&> onExit;
    // Moves the animator's object while root motion is applied (local units per second).
    Vec3 rootVelocity{0.0f};

private:
    std::string name_;
    std::vector<Transition> transitions_;
};

}  // namespace qf
