/*
 * Forces the animator's applyRootMotion off on entering a state and on again at its exit, whatever
 * it was before. The behaviour holds no data, so each callback makes a temporary one.
 */
#include "bike/RootMotionOff.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorState.h"

namespace qf {

void RootMotionOff::onStateEnter(Animator& animator) { animator.applyRootMotion = false; }

void RootMotionOff::onStateExit(Animator& animator) { animator.applyRootMotion = true; }

void RootMotionOff::attachTo(AnimatorState& state) {
    state.onEnter.add([](Animator& a) { RootMotionOff{}.onStateEnter(a); });
    state.onExit.add([](Animator& a) { RootMotionOff{}.onStateExit(a); });
}

}  // namespace qf
