#pragma once

namespace qf {

// A spring and damper; targetPosition is where along its travel it pulls to
// (0 fully extended, 1 fully compressed).
struct JointSpring {
    float spring = 35000;
    float damper = 4500;
    float targetPosition = 0.5f;
};

}  // namespace qf
