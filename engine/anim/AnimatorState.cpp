/*
 * Appends transitions in call order and returns the same state, so calls can be chained.
 */
#include "engine/anim/AnimatorState.h"

namespace qf {

AnimatorState& AnimatorState::addTransition(std::string to, std::vector<AnimatorCondition> conditions,
                                            float afterSeconds) {
    transitions_.push_back({std::move(to), std::move(conditions), afterSeconds});
    return *this;
}

}  // namespace qf
