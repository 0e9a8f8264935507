/*
 * Drives the rider through crash and recovery by writing speed, ground contact and obstacles by
 * hand and then stepping the engine in 0.02 s frames. An obstacle placed at the crash probe makes
 * the bike report a crash, which unparents the rider, stops his animator and brings his ragdoll to
 * life until a delayed routine seats him again. The rider starts limp too, so tests that need a
 * seated rider call seat() before setting up a hit. Frame counts stand for time throughout and are
 * tuned to fall just before or just after 2.5 s.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "RiderTestRig.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Layers.h"

using namespace qf;
using qf::test::RiderRig;

namespace {

enum class Ahead { Nothing, Wall, LowBlock, OwnPart, MaskedWall };

// Puts an obstacle in front of the rig's crash probe (which faces +Z).
SceneObject* place(RiderRig& rig, Ahead what) {
    // Obstacles are measured from the probe's current position, so the rig has to be seated and in
    // place before this is called.
    const Vec3 p = rig.probe();
    auto block = [&](SceneObject* parent, Vec3 centre, Vec3 size, int layer) {
        SceneObject& o = createObject("Obstacle", parent);
        o.layer = layer;
        // The position is set in world space after parenting, so a block under the bike's root
        // lands at the same spot ahead as a free one.
        o.transform().setPosition(centre);
        o.addComponent<BoxCollider>(size);
        return &o;
    };
    switch (what) {
        case Ahead::Nothing: return nullptr;
        // The near face is 0.5 m ahead: centre at 0.6 less half of the 0.2 thickness.
        case Ahead::Wall: return block(nullptr, p + Vec3(0, 0, 0.6f), Vec3(3, 3, 0.2f), Layers::kDefault);
        // Below a level probe but in the path of the slanted one.
        case Ahead::LowBlock: return block(nullptr, p + Vec3(0, -0.25f, 0.9f), Vec3(3, 0.2f, 0.4f), Layers::kDefault);
        // Same distance as the wall but parented to the bike, so only the ownership can explain a
        // different result.
        case Ahead::OwnPart: return block(rig.root, p + Vec3(0, 0, 0.6f), Vec3(0.5f, 0.5f, 0.2f), Layers::kDefault);
        case Ahead::MaskedWall:
            return block(nullptr, p + Vec3(0, 0, 0.6f), Vec3(3, 3, 0.2f), qf::test::kTestBikeLayer);
    }
    return nullptr;
}

struct ProbeCase {
    const char* name;
    float speed;
    // Also selects the probe's direction: level on the ground, slanted in the air.
    bool grounded;
    Ahead ahead;
    bool crash;
};

TEST(RiderCrashTest, OnlyAHitAbove180ThrowsTheRiderOff) {
    const ProbeCase cases[] = {
        {"wall above 180", 180.5f, true, Ahead::Wall, true},
        {"wall at 180", 180, true, Ahead::Wall, false},
        {"wall at 120", 120, true, Ahead::Wall, false},
        {"nothing ahead", 250, true, Ahead::Nothing, false},
        {"the bike's own part", 250, true, Ahead::OwnPart, false},
        {"a masked layer", 250, true, Ahead::MaskedWall, false},
        {"low block, level probe", 250, true, Ahead::LowBlock, false},
        {"low block, slanted probe", 250, false, Ahead::LowBlock, true},
    };
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine for each case keeps a crash and its pending reseat out of the next one.
        Engine engine;
        RiderRig rig(engine);
        rig.seat();
        ASSERT_TRUE(rig.ragdollInert());
        place(rig, c.ahead);
        rig.bike->speed = c.speed;
        rig.bike->grounded = c.grounded;
        rig.frames(1);

        EXPECT_EQ(rig.bike->crash, c.crash);
        EXPECT_EQ(rig.player().parent() == nullptr, c.crash);
        EXPECT_EQ(rig.animator().enabled(), !c.crash);
        // Live and inert are not opposites: a half-switched ragdoll is neither, so both are
        // checked.
        EXPECT_EQ(rig.ragdollLive(), c.crash);
        EXPECT_EQ(rig.ragdollInert(), !c.crash);
        AudioSource* cry = rig.animation().crashSound->object().component<AudioSource>();
        EXPECT_EQ(cry->isPlaying(), c.crash);
    }
}

TEST(RiderCrashTest, ThrownRiderFallsAndIsSeatedAgainAfter2_5sWithTheBikeUprightOnce) {
    Engine engine;
    RiderRig rig(engine);
    rig.seat();
    const Vec3 seatedLocal = rig.player().transform().localPosition();
    const Quat seatedRotation = rig.player().transform().localRotation();

    // Five frames against the wall: five reseat routines.
    SceneObject* wall = place(rig, Ahead::Wall);
    rig.bike->speed = 200;
    rig.frames(5);
    ASSERT_TRUE(rig.bike->crash);
    // The speed stays at 200, so a wall left standing would go on causing hits and postpone the
    // last reseat.
    destroy(*wall);
    // The bike has fallen on its side meanwhile.
    rig.body->setRotation(math::euler(0, 30, 70));
    // Starts from rest, so the velocity checked at the end comes from the righting push alone.
    rig.body->setVelocity(Vec3(0.0f));

    const float hipsBefore = rig.bone(HumanBone::Hips).position().y;
    rig.frames(50);
    EXPECT_LT(rig.bone(HumanBone::Hips).position().y, hipsBefore - 0.5f);  // the ragdoll is falling
    EXPECT_TRUE(rig.bike->crash);

    rig.frames(69);  // 2.46 s since the first hit
    EXPECT_TRUE(rig.bike->crash);
    EXPECT_EQ(rig.player().parent(), nullptr);

    // This makes 132 frames since the wall appeared; the fifth hit's 2.5 s, or 125 frames, end at
    // about frame 130.
    rig.frames(8);  // every routine has run
    EXPECT_FALSE(rig.bike->crash);
    EXPECT_EQ(rig.player().parent(), rig.mainBody);
    EXPECT_NEAR(glm::length(rig.player().transform().localPosition() - seatedLocal), 0.0f, 1e-5f);
    EXPECT_LT(math::angle(rig.player().transform().localRotation(), seatedRotation), 0.01f);
    EXPECT_TRUE(rig.animator().enabled());
    EXPECT_TRUE(rig.ragdollInert());
    // Upright on its heading, and pushed up by one step of 10000 N only.
    EXPECT_LT(math::angle(rig.body->rotation(), math::euler(0, 30, 0)), 0.5f);
    // One push gives 10000 / 250 * 0.02 = 0.8 m/s; five would give 4. Without gravity the body
    // keeps that speed until it is read.
    EXPECT_NEAR(rig.body->velocity().y, 10000.0f / 250.0f * 0.02f, 0.02f);
}

TEST(RiderCrashTest, RiderThrownAt70MetresASecondStaysOnHisSideOfTheWall) {
    Engine engine;
    RiderRig rig(engine);
    rig.seat();
    SceneObject& wall = createObject("Wall");
    wall.transform().setPosition(rig.probe() + Vec3(0, 0, 12));
    wall.addComponent<BoxCollider>(Vec3(6, 6, 0.4f));
    const float farFace = wall.transform().position().z + 0.2f;
    for (int i = 0; i < 40 && !rig.bike->crash; ++i) {
        // At 70 m/s a body covers 1.4 m per step, more than the wall's 0.4 m thickness, so one
        // checked only at its end positions could skip over it.
        rig.body->setVelocity(Vec3(0, 0, 70));
        // Gives 189, just above the crash threshold of 180.
        rig.bike->speed = 70 * 2.7f;
        rig.frames(1);
    }
    ASSERT_TRUE(rig.bike->crash);
    float furthest = -1e9f;
    for (int i = 0; i < 40; ++i) {
        rig.frames(1);
        for (const Ragdoll::Part& p : rig.rider.ragdoll->parts())
            furthest = std::max(furthest, p.body->position().z);
    }
    EXPECT_LT(furthest, farFace);
}

TEST(RiderCrashTest, LimpStartKeepsTheAnimatedSeatAndSeatsAfter2_5s) {
    Engine engine;
    RiderRig rig(engine);
    rig.frames(1);
    EXPECT_TRUE(rig.ragdollLive());
    // The hip point the rig mounts the rider at, carried into the world.
    const Vec3 hipRest = rig.mainBody->transform().transformPoint(Vec3(0, 0.95f, -0.2f));
    for (int i = 0; i < 100; ++i) {
        rig.frames(1);
        ASSERT_LT(glm::distance(rig.bone(HumanBone::Hips).position(), hipRest), 0.02f) << "frame " << i;
    }
    EXPECT_TRUE(rig.ragdollLive());
    // 127 frames in all, 2.54 s, just past the reseat.
    rig.frames(26);
    EXPECT_TRUE(rig.ragdollInert());
    EXPECT_EQ(rig.player().parent(), rig.mainBody);
    EXPECT_FALSE(rig.bike->crash);
}

}  // namespace
