#pragma once
#include <array>
#include <string>

#include "engine/anim/AvatarIKGoal.h"
#include "engine/anim/HumanBone.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace qf {

class Animator;
class SceneObject;
class Transform;

// A humanoid figure of bones made as child objects, and a procedural seated riding
// pose blended from three animator parameters: a signed speed (crouch grows with
// |speed|), a steer in [-1, 1] (lean and look into the turn) and grounded (seated
// when true, risen on the pegs when false). Slow on the ground the left foot may come
// down to the road. The blend eases towards its targets.
class HumanoidRig : public Component {
public:
    struct Limb {
        HumanBone upper, lower, end;
    };

    // Bones under `parent`, standing `height` tall with the feet at its origin, facing
    // its +Z; the rig component goes on `parent`.
    static HumanoidRig& build(SceneObject& parent, float height);

    Transform* bone(HumanBone b) const;
    float height() const { return height_; }
    static Limb limbOf(AvatarIKGoal goal);
    static const char* boneName(HumanBone b);
    // World point the goal's middle joint bends towards: knees forward, elbows out and down.
    Vec3 bendHint(AvatarIKGoal goal) const;

    // Every bone back to its standing rest rotation.
    void resetPose();
    // The riding pose from the animator's parameters; the blend moves by dt.
    void applyPose(const Animator& animator, float dt);

    std::string speedParameter = "speed";
    std::string steerParameter = "right";
    std::string groundedParameter = "grounded";
    float fullCrouchSpeed = 100.0f;  // |speed| at which the rider is fully tucked
    float blendRate = 8.0f;          // how fast the pose follows, per second
    // Grounded and slower than footDownSpeed, the left leg reaches out and down until
    // the ankle is footDownDrop below the hips (fully at a standstill, lifted by that
    // speed). 0 keeps both feet up.
    float footDownSpeed = 0.0f;
    float footDownDrop = 0.0f;

private:
    std::array<Ref<SceneObject>, kHumanBoneCount> bones_{};
    float height_ = 1.8f;
    bool posed_ = false;
    float crouch_ = 0, steer_ = 0, airborne_ = 0, footDown_ = 0;
};

// Shorthand for HumanoidRig::build.
HumanoidRig& buildHumanoid(SceneObject& parent, float height);

}  // namespace qf
