#pragma once

namespace qf {

class Animator;
class AnimatorState;

// A state behaviour: while its animation state is current, the controller's root
// motion is off.
class RootMotionOff {
public:
    void onStateEnter(Animator& animator);
    void onStateExit(Animator& animator);

    // Hooks a behaviour onto a state's enter and exit callbacks.
    static void attachTo(AnimatorState& state);
};

}  // namespace qf
