#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "RiderTestRig.h"
#include "models/BikeBuilder.h"
#include "data/BikeCatalog.h"
#include "engine/render/MeshRenderer.h"

using namespace qf;
using qf::test::RiderRig;

namespace {

// The worst distance of a hand from its grip, or of the right foot from its peg
// (the left foot comes off at a standstill).
float offTheBars(const BikeAnimation& anim) {
    const HumanoidRig& rig = *anim.player->component<HumanoidRig>();
    const std::pair<HumanBone, SceneObject*> holds[] = {{HumanBone::RightHand, anim.IKPoints.rightHand.get()},
                                                       {HumanBone::LeftHand, anim.IKPoints.leftHand.get()},
                                                       {HumanBone::RightFoot, anim.IKPoints.rightFoot.get()}};
    float worst = 0;
    for (const auto& [bone, target] : holds)
        worst = std::max(worst, glm::distance(rig.bone(bone)->position(), target->transform().position()));
    return worst;
}

// Frames at 60 a second, so some frames have no physics step and others one.
constexpr float kFrame = 1.0f / 60;

// Bike `i` of the catalogue, with its rider, standing on a wide flat road.
SceneObject& bikeOnTheRoad(Engine& engine, size_t i) {
    PhysicsWorld::get();
    engine.addModule(std::make_unique<AnimationSystem>());
    SceneObject& ground = createObject("Ground");
    ground.transform().setPosition(Vec3(0, -0.5f, 0));
    ground.addComponent<BoxCollider>(Vec3(200, 1, 200));
    return engine.instantiate(content::BikeBuilder::bikeTemplate(i));
}

// The rider starts limp (live bodies under a running animation) and is seated 2.5 s
// in: through all of it, on a real bike standing on the road, he holds the bars.
TEST(RiderReseatTest, EveryBikesRiderHoldsTheBarsThroughTheStartUpReseat) {
    const content::BikeCatalog& catalog = content::BikeCatalog::standard();
    for (size_t i = 0; i < catalog.size(); ++i) {
        SCOPED_TRACE(catalog.bike(i).name);
        Engine engine;
        SceneObject& root = bikeOnTheRoad(engine, i);
        const BikeAnimation& anim = *root.component<BikeAnimation>();
        // The first frames the bike drops onto its springs in reverse gear: that is
        // speed, but not reversing, so both hands stay on.
        float worst = 0;
        for (int f = 0; f < 210; ++f) {
            engine.advanceFrame(kFrame);
            worst = std::max(worst, offTheBars(anim));
        }
        EXPECT_LT(worst, 0.02f);
    }
}

// Live bodies under the running animation are put back on the pose every step; were
// they left to gather speed falling, each step would swing them through whatever lies
// a little below the seated rider.
TEST(RiderReseatTest, TheLimpStartDoesNotKnockWhatLiesJustBelowTheRider) {
    Engine engine;
    RiderRig rig(engine);
    rig.frames(2);
    ASSERT_TRUE(rig.ragdollLive());
    SceneObject& crate = createObject("Crate");
    crate.transform().setPosition(rig.bone(HumanBone::RightFoot).position() + Vec3(0, -0.14f, 0));
    crate.addComponent<BoxCollider>(Vec3(0.3f, 0.2f, 0.3f));
    Rigidbody& body = crate.addComponent<Rigidbody>();
    body.setMass(5);
    body.setUseGravity(false);
    rig.frames(110);
    ASSERT_TRUE(rig.ragdollLive());
    EXPECT_LT(glm::length(body.velocity()), 0.05f);
}

// After a crash the same routine seats him again: from the first seated frame on
// his hands are on the grips, not where the ragdoll left his arms.
TEST(RiderReseatTest, AfterACrashTheRiderIsSeatedWithHandsOnTheGripsFromTheFirstFrame) {
    Engine engine;
    RiderRig rig(engine);
    rig.seat();
    SceneObject& wall = createObject("Wall");
    wall.transform().setPosition(rig.probe() + Vec3(0, 0, 0.6f));
    wall.addComponent<BoxCollider>(Vec3(3, 3, 0.2f));
    rig.bike->speed = 200;
    rig.frames(1);
    ASSERT_TRUE(rig.bike->crash);
    destroy(wall);
    rig.bike->speed = 0;
    // The rider tumbles to the ground below the floating bike.
    SceneObject& ground = createObject("Ground");
    ground.transform().setPosition(Vec3(0, 0.3f, 0));
    ground.addComponent<BoxCollider>(Vec3(20, 0.2f, 20));
    int seatedFrames = 0;
    float worst = 0;
    for (int f = 0; f < 240; ++f) {
        engine.advanceFrame(kFrame);
        if (rig.player().parent() != rig.mainBody) continue;
        ++seatedFrames;
        worst = std::max(worst, offTheBars(rig.animation()));
    }
    ASSERT_GT(seatedFrames, 30);
    EXPECT_LT(worst, 0.02f);
}

}  // namespace

namespace {

// Standing on the road the rider puts his left boot down on it, out beside the bike;
// riding off he lifts it back to the peg.
TEST(RiderFootDownTest, AtAStandstillTheLeftBootStandsOnTheRoadBesideEveryBike) {
    const content::BikeCatalog& catalog = content::BikeCatalog::standard();
    for (size_t i = 0; i < catalog.size(); ++i) {
        SCOPED_TRACE(catalog.bike(i).name);
        Engine engine;
        SceneObject& root = bikeOnTheRoad(engine, i);
        root.component<BikeControl>()->activeControl = false;
        const BikeAnimation& anim = *root.component<BikeAnimation>();
        for (int f = 0; f < 200; ++f) engine.advanceFrame(kFrame);
        const HumanoidRig& rig = *anim.player->component<HumanoidRig>();
        const Vec3 ankle = rig.bone(HumanBone::LeftFoot)->position();
        // The lowest point of the sole is on the road (the top of the ground box),
        // neither in it nor above it; on a tall bike on tiptoe.
        const MeshRenderer* sole = nullptr;
        for (MeshRenderer* m : anim.player->componentsInChildren<MeshRenderer>(true))
            if (m->object().name == "LeftFoot Sole") sole = m;
        ASSERT_NE(sole, nullptr);
        float lowest = 1e9f;
        for (const Vec3& v : sole->mesh->vertices()) lowest = std::min(lowest, sole->transform().transformPoint(v).y);
        EXPECT_NEAR(lowest, 0.0f, 0.03f);
        EXPECT_LT(root.transform().inverseTransformPoint(ankle).x, -0.25f);
        const Vec3 peg = anim.IKPoints.leftFoot->transform().position();
        EXPECT_GT(glm::distance(rig.bone(HumanBone::LeftFoot)->position(), peg), 0.25f);
    }
}

}  // namespace
