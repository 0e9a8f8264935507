#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "RiderTestRig.h"
#include "engine/render/MeshRenderer.h"

using namespace qf;
using qf::test::RiderRig;

namespace {

using B = HumanBone;

// The joint each bone runs to; end bones run nowhere.
const std::map<B, B> kRunsTo{{B::Hips, B::Spine},
                             {B::Spine, B::Chest},
                             {B::Chest, B::Neck},
                             {B::Neck, B::Head},
                             {B::LeftUpperArm, B::LeftLowerArm},
                             {B::LeftLowerArm, B::LeftHand},
                             {B::RightUpperArm, B::RightLowerArm},
                             {B::RightLowerArm, B::RightHand},
                             {B::LeftUpperLeg, B::LeftLowerLeg},
                             {B::LeftLowerLeg, B::LeftFoot},
                             {B::RightUpperLeg, B::RightLowerLeg},
                             {B::RightLowerLeg, B::RightFoot}};

float toSegment(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 d = b - a;
    const float len2 = glm::dot(d, d);
    const float t = len2 > 0 ? math::clamp01(glm::dot(p - a, d) / len2) : 0.0f;
    return glm::distance(p, a + d * t);
}

struct Worn {
    std::string name;
    B bone;
    Vec3 centre;  // world centre of its mesh
};

// Every drawn piece of the rider with the bone it hangs from.
std::vector<Worn> gear(const RiderRig& rig) {
    std::vector<Worn> out;
    for (MeshRenderer* m : rig.player().componentsInChildren<MeshRenderer>(true)) {
        Transform* parent = m->transform().parent();
        bool found = false;
        for (int b = 0; b < kHumanBoneCount && parent; ++b)
            if (&rig.bone(B(b)) == parent) {
                out.push_back({m->object().name, B(b), m->transform().transformPoint(m->mesh->bounds().center())});
                found = true;
            }
        EXPECT_TRUE(found) << m->object().name << " hangs from no bone";
    }
    return out;
}

// Every piece of gear stays on its limb, seated, risen and leaning in a jump, and
// thrown off as a ragdoll: it rides on its bone, not on the figure or the bike.
TEST(RiderGearTest, GearFollowsItsBonesThroughPosesAndTheCrash) {
    Engine engine;
    RiderRig rig(engine);
    rig.seat();
    auto check = [&](const char* pose) {
        SCOPED_TRACE(pose);
        std::vector<Worn> worn = gear(rig);
        std::vector<bool> dressed(kHumanBoneCount, false);
        for (const Worn& w : worn) {
            dressed[size_t(w.bone)] = true;
            const Vec3 a = rig.bone(w.bone).position();
            auto to = kRunsTo.find(w.bone);
            const Vec3 b = to != kRunsTo.end() ? rig.bone(to->second).position() : a;
            EXPECT_LT(toSegment(w.centre, a, b), 0.25f) << w.name;
        }
        for (int b = 0; b < kHumanBoneCount; ++b) EXPECT_TRUE(dressed[size_t(b)]) << HumanoidRig::boneName(B(b)) << " wears nothing";
        return worn;
    };
    const std::vector<Worn> seated = check("seated");

    rig.bike->speed = 150;
    rig.bike->steer = 1;
    rig.frames(10);
    rig.bike->grounded = false;
    rig.frames(40);
    const std::vector<Worn> jumping = check("risen in a jump");

    rig.player().transform().setParent(nullptr, true);
    rig.animator().setEnabled(false);
    rig.animation().DisableRagdoll(true);
    rig.frames(30);
    const std::vector<Worn> thrown = check("thrown off");

    // The poses differ enough that a piece left behind would show.
    ASSERT_EQ(seated.size(), jumping.size());
    ASSERT_EQ(seated.size(), thrown.size());
    float movedInJump = 0, movedInCrash = 0;
    for (size_t i = 0; i < seated.size(); ++i)
        if (seated[i].bone == B::LeftLowerLeg) {
            movedInJump = std::max(movedInJump, glm::distance(seated[i].centre, jumping[i].centre));
            movedInCrash = std::max(movedInCrash, glm::distance(seated[i].centre, thrown[i].centre));
        }
    EXPECT_GT(movedInJump, 0.05f);
    EXPECT_GT(movedInCrash, 0.2f);
}

}  // namespace
