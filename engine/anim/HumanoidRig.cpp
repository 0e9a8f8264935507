#include "engine/anim/HumanoidRig.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

namespace qf {
namespace {

struct BoneSpec {
    HumanBone bone;
    HumanBone parent;  // Hips hangs from the rig's own object
    Vec3 offset;       // from the parent joint, as a fraction of the height
};

// Standing rest pose: +Y up, +Z forward, the figure's left at -X. Hips at 0.52 of
// the height, shoulders at 0.80, the head's top near 1.
constexpr BoneSpec kSkeleton[kHumanBoneCount] = {
    {HumanBone::Hips, HumanBone::Hips, {0, 0.52f, 0}},
    {HumanBone::Spine, HumanBone::Hips, {0, 0.06f, 0}},
    {HumanBone::Chest, HumanBone::Spine, {0, 0.12f, 0}},
    {HumanBone::Neck, HumanBone::Chest, {0, 0.13f, 0}},
    {HumanBone::Head, HumanBone::Neck, {0, 0.05f, 0}},
    {HumanBone::LeftUpperArm, HumanBone::Chest, {-0.13f, 0.10f, 0}},
    {HumanBone::LeftLowerArm, HumanBone::LeftUpperArm, {0, -0.17f, 0}},
    {HumanBone::LeftHand, HumanBone::LeftLowerArm, {0, -0.15f, 0}},
    {HumanBone::RightUpperArm, HumanBone::Chest, {0.13f, 0.10f, 0}},
    {HumanBone::RightLowerArm, HumanBone::RightUpperArm, {0, -0.17f, 0}},
    {HumanBone::RightHand, HumanBone::RightLowerArm, {0, -0.15f, 0}},
    {HumanBone::LeftUpperLeg, HumanBone::Hips, {-0.09f, -0.03f, 0}},
    {HumanBone::LeftLowerLeg, HumanBone::LeftUpperLeg, {0, -0.23f, 0}},
    {HumanBone::LeftFoot, HumanBone::LeftLowerLeg, {0, -0.23f, 0}},
    {HumanBone::RightUpperLeg, HumanBone::Hips, {0.09f, -0.03f, 0}},
    {HumanBone::RightLowerLeg, HumanBone::RightUpperLeg, {0, -0.23f, 0}},
    {HumanBone::RightFoot, HumanBone::RightLowerLeg, {0, -0.23f, 0}},
};

const Vec3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

// Positive pitch tips a bone's +Y forward (towards +Z); a limb hanging down swings
// forward with a negative pitch. Negative roll tips +Y towards +X (the figure's right).
Quat pitch(float deg) { return math::angleAxis(deg, kX); }
Quat roll(float deg) { return math::angleAxis(deg, kZ); }
Quat yaw(float deg) { return math::angleAxis(deg, kY); }

float ease(float current, float target, float rate, float dt) {
    return current + (target - current) * (1.0f - std::exp(-rate * std::max(0.0f, dt)));
}

}  // namespace

HumanoidRig& HumanoidRig::build(SceneObject& parent, float height) {
    HumanoidRig& rig = parent.addComponent<HumanoidRig>();
    rig.height_ = height;
    Engine& e = Engine::current();
    for (const BoneSpec& spec : kSkeleton) {
        SceneObject* up = spec.bone == HumanBone::Hips ? &parent : rig.bones_[size_t(spec.parent)].get();
        SceneObject& b = e.createObject(boneName(spec.bone), up);
        b.transform().setLocalPosition(spec.offset * height);
        rig.bones_[size_t(spec.bone)] = Ref<SceneObject>(b);
    }
    return rig;
}

HumanoidRig& buildHumanoid(SceneObject& parent, float height) { return HumanoidRig::build(parent, height); }

Transform* HumanoidRig::bone(HumanBone b) const {
    SceneObject* o = bones_[size_t(b)].get();
    return o ? &o->transform() : nullptr;
}

HumanoidRig::Limb HumanoidRig::limbOf(AvatarIKGoal goal) {
    switch (goal) {
        case AvatarIKGoal::LeftFoot: return {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot};
        case AvatarIKGoal::RightFoot: return {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot};
        case AvatarIKGoal::LeftHand: return {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand};
        case AvatarIKGoal::RightHand: return {HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand};
    }
    return {HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand};
}

const char* HumanoidRig::boneName(HumanBone b) {
    static const char* const names[kHumanBoneCount] = {
        "Hips",          "Spine",         "Chest",        "Neck",         "Head",         "LeftUpperArm",
        "LeftLowerArm",  "LeftHand",      "RightUpperArm", "RightLowerArm", "RightHand",   "LeftUpperLeg",
        "LeftLowerLeg",  "LeftFoot",      "RightUpperLeg", "RightLowerLeg", "RightFoot"};
    return names[size_t(b)];
}

Vec3 HumanoidRig::bendHint(AvatarIKGoal goal) const {
    const Limb limb = limbOf(goal);
    Transform* mid = bone(limb.lower);
    if (!mid) return Vec3(0.0f);
    Vec3 away{0.0f};
    switch (goal) {
        case AvatarIKGoal::LeftFoot:
        case AvatarIKGoal::RightFoot: away = kZ; break;
        case AvatarIKGoal::LeftHand: away = math::normalized(Vec3(-1, -1, -0.5f)); break;
        case AvatarIKGoal::RightHand: away = math::normalized(Vec3(1, -1, -0.5f)); break;
    }
    return mid->position() + transform().rotation() * away * (0.2f * height_);
}

void HumanoidRig::resetPose() {
    for (auto& b : bones_)
        if (SceneObject* o = b.get()) o->transform().setLocalRotation(Quat(1, 0, 0, 0));
}

void HumanoidRig::applyPose(const Animator& animator, float dt) {
    const float crouch = math::clamp01(std::fabs(animator.getFloat(speedParameter)) / std::max(fullCrouchSpeed, 1e-3f));
    const float steer = math::clamp(animator.getFloat(steerParameter), -1.0f, 1.0f);
    const float airborne = animator.hasParameter(groundedParameter) && !animator.getBool(groundedParameter) ? 1.0f : 0.0f;
    const float footDown =
        footDownSpeed > 0 && footDownDrop > 0
            ? (1 - airborne) * (1 - math::clamp01(std::fabs(animator.getFloat(speedParameter)) / footDownSpeed))
            : 0.0f;
    if (!posed_) {
        crouch_ = crouch, steer_ = steer, airborne_ = airborne, footDown_ = footDown;
        posed_ = true;
    } else {
        crouch_ = ease(crouch_, crouch, blendRate, dt);
        steer_ = ease(steer_, steer, blendRate, dt);
        airborne_ = ease(airborne_, airborne, blendRate, dt);
        footDown_ = ease(footDown_, footDown, blendRate, dt);
    }

    auto set = [&](HumanBone b, const Quat& q) {
        if (Transform* t = bone(b)) t->setLocalRotation(q);
    };
    const float spineLean = 10 + 12 * crouch_ - 5 * airborne_;
    const float chestLean = 10 + 18 * crouch_ - 5 * airborne_;
    const float lean = spineLean + chestLean;
    set(HumanBone::Hips, roll(-8 * steer_));
    set(HumanBone::Spine, roll(-6 * steer_) * pitch(spineLean));
    set(HumanBone::Chest, pitch(chestLean));
    set(HumanBone::Neck, pitch(-0.4f * lean));
    set(HumanBone::Head, yaw(20 * steer_) * pitch(-0.5f * lean));

    // Arms reach forward to the bars. The chest's lean would swing them back, so they
    // counter most of it and stay pointing at the bars as the rider tucks.
    const float reach = -(60 + 0.8f * lean);
    set(HumanBone::LeftUpperArm, roll(-15) * pitch(reach));
    set(HumanBone::RightUpperArm, roll(15) * pitch(reach));
    set(HumanBone::LeftLowerArm, pitch(-30));
    set(HumanBone::RightLowerArm, pitch(-30));
    set(HumanBone::LeftHand, pitch(-10));
    set(HumanBone::RightHand, pitch(-10));

    // Thighs forward along the seat, shins back down to the pegs; off the ground
    // the rider rises on the pegs.
    const float thigh = -(75 - 25 * airborne_);
    const float knee = 95 - 35 * airborne_;
    set(HumanBone::RightUpperLeg, roll(10) * pitch(thigh));
    set(HumanBone::RightLowerLeg, pitch(knee));
    set(HumanBone::RightFoot, pitch(-20));

    // The left foot down: the leg swung out, bent just enough at the knee for the
    // ankle to land footDownDrop below the hips, straight under its own hip joint.
    float downThigh = 0, downKnee = 0, tiptoe = 0;
    constexpr float kOut = 18;  // degrees out to the side
    if (footDown_ > 0) {
        const float hip = std::fabs(kSkeleton[size_t(HumanBone::LeftUpperLeg)].offset.y) * height_;
        const float thighLength = std::fabs(kSkeleton[size_t(HumanBone::LeftLowerLeg)].offset.y) * height_;
        const float shinLength = std::fabs(kSkeleton[size_t(HumanBone::LeftFoot)].offset.y) * height_;
        const float half = 0.5f * (thighLength + shinLength);
        const float reach = std::max(0.0f, footDownDrop - hip) / std::cos(kOut * math::kDeg2Rad);
        downKnee = 2 * std::acos(math::clamp(reach / (2 * half), 0.0f, 1.0f)) * math::kRad2Deg;
        downThigh = -0.5f * downKnee;
        // A leg too short for the road stands on its toes.
        const float toe = 0.13f * height_;
        const float short_ = (reach - 2 * half) * std::cos(kOut * math::kDeg2Rad);
        if (short_ > 0) tiptoe = std::asin(math::clamp(short_ / toe, 0.0f, 1.0f)) * math::kRad2Deg;
    }
    auto blend = [&](float up, float down) { return up + (down - up) * footDown_; };
    set(HumanBone::LeftUpperLeg, roll(blend(-10, -kOut)) * pitch(blend(thigh, downThigh)));
    set(HumanBone::LeftLowerLeg, pitch(blend(knee, downKnee)));
    set(HumanBone::LeftFoot, pitch(blend(-20, tiptoe - (downThigh + downKnee))));  // flat on the road
}

}  // namespace qf
