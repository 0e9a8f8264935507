#pragma once

namespace qf {

// The limbs a humanoid animator can pin with inverse kinematics.
enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
inline constexpr int kAvatarIKGoalCount = 4;

}  // namespace qf
