#pragma once

namespace qf {

// A component on an Animator's object that sets IK goals. The animator calls it on
// every evaluation, after the pose and before the solve.
class AnimatorIKReceiver {
public:
    virtual ~AnimatorIKReceiver() = default;
    virtual void onAnimatorIK(int layer) = 0;
};

}  // namespace qf
