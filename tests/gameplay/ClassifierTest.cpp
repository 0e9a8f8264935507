// The small classifiers and props of the world: the swinging barrier, the
// character reset volume and the reward visual of a pick-up.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/CollisionInfo.h"
#include "gameplay/FinishPoint.h"
#include "gameplay/KillZone.h"

namespace {

using namespace qf;

// At 60 degrees a second the 60-degree range from 150 to 210 takes one second to cross. Starting
// halfway at 180, the barrier should reverse at about 0.5 s and then once a second, six times in
// the 6 s run; asking for five leaves room for one at the edge.
TEST(FinishPoint, SwingsBetweenItsAnglesAndStopsWhenTheCraneIsOff) {
    Engine engine;
    SceneObject& gate = createObject("Barrier");
    gate.transform().setLocalRotation(math::euler(0, 180, 0));
    auto& swing = gate.addComponent<FinishPoint>();
    swing.Speed = 60;
    swing.anglevaluemin = 150;
    swing.anglevalueMax = 210;
    // Both start at the wrong end of the 0 to 360 range, so the first yaw read replaces them.
    float lo = 360, hi = 0;
    int turns = 0;
    bool wasL = swing.L;
    for (int i = 0; i < 600; ++i) {  // 6 s: three full swings of 2 s
        engine.advanceFrame(0.01f);
        const float yaw = gate.transform().localEulerAngles().y;
        lo = std::min(lo, yaw), hi = std::max(hi, yaw);
        turns += swing.L != wasL;
        wasL = swing.L;
    }
    EXPECT_NEAR(lo, 150, 1.5f);
    EXPECT_NEAR(hi, 210, 1.5f);
    EXPECT_GE(turns, 5);
    swing.crane = false;
    // Read after the switch-off and compared exactly: half a second of swinging would have moved
    // the yaw far from this value.
    const float held = gate.transform().localEulerAngles().y;
    engine.advanceFrame(0.5f);
    EXPECT_EQ(gate.transform().localEulerAngles().y, held);
}

TEST(KillZone, PutsAWalkerBackAtItsCheckpointAndLeavesTheBike) {
    Engine engine;
    engine.addModule(std::make_unique<PhysicsWorld>());
    SceneObject& zone = createObject("KillZone");
    zone.addComponent<BoxCollider>(Vec3(10, 2, 10)).setTrigger(true);
    zone.addComponent<KillZone>();
    // The two walkers differ only in name and tag. Both stand at the origin, inside the zone's
    // box, and have the same checkpoint, so a bike still at the origin shows that the tag decided
    // it. Kinematic bodies do not fall, which allows the exact position checks.
    auto walker = [](const char* tag) -> SceneObject& {
        SceneObject& o = createObject(tag);
        o.tag = tag;
        o.addComponent<BoxCollider>(Vec3(0.5f));
        o.addComponent<Rigidbody>().setKinematic(true);
        o.addComponent<CharacterCheckpoint>().checkpoint = Vec3(50, 1, 50);
        return o;
    };
    SceneObject& player = walker("Player");
    SceneObject& bike = walker("Bike");
    for (int i = 0; i < 3; ++i) engine.advanceFrame(0.02f);
    EXPECT_EQ(player.transform().position(), Vec3(50, 1, 50));
    EXPECT_EQ(bike.transform().position(), Vec3(0.0f));
}

// With a chance of 0.15 the 2000 enables should give about 300 shown coins. The bounds lie 70
// either side, more than four standard deviations of 16, and the fixed seed makes the count
// repeatable.
TEST(CollisionInfo, ARewardVisualShowsOnAboutOneEnableInSeven) {
    Engine engine;
    engine.random().seed(3);
    SceneObject& pickup = createObject("Pickup");
    SceneObject& coin = createObject("Coin", &pickup);
    auto& info = pickup.addComponent<CollisionInfo>();
    info.currentColliderInfo = CurrentColliderInfo::Reward;
    info.RewardObject = coin;
    int shown = 0;
    for (int i = 0; i < 2000; ++i) {
        // The draw belongs to the enable, so the pick-up has to go off before each new one.
        pickup.setActive(false);
        pickup.setActive(true);
        shown += coin.activeSelf();
    }
    EXPECT_GT(shown, 230);
    EXPECT_LT(shown, 370);
}

TEST(CollisionInfo, TheRewardVisualShowsOnlyAboveEightyFiveHundredths) {
    struct Case {
        float draw;
        // The limit itself is not shown: 0.85f fails while 0.8500001f, the next float above it,
        // passes.
        bool shown;
    } cases[] = {{0, false},     {0.5f, false}, {0.849f, false}, {0.85f, false},
                 {0.8500001f, true}, {0.855f, true}, {0.86f, true}, {1, true}};
    for (const Case& c : cases) EXPECT_EQ(CollisionInfo::showsReward(c.draw), c.shown) << c.draw;
}

TEST(CollisionInfo, OnlyTheBikeIsClassified) {
    Engine engine;
    engine.addModule(std::make_unique<PhysicsWorld>());
    for (CurrentColliderInfo kind : {CurrentColliderInfo::Checkpoint, CurrentColliderInfo::Reward, CurrentColliderInfo::Death}) {
        SceneObject& o = createObject("Volume");
        auto& info = o.addComponent<CollisionInfo>();
        info.currentColliderInfo = kind;
        SceneObject& other = createObject("Walker");
        other.tag = "Player";
        auto& walker = other.addComponent<BoxCollider>(Vec3(1));
        // The handler is called directly, with no frame run. The same collider comes first as
        // Player and then as Bike, so only the tag can explain the change; the refused tag must
        // come first, while IsOnce is still false.
        info.onTriggerEnter(walker);
        EXPECT_FALSE(info.IsOnce) << int(kind);
        other.tag = "Bike";
        info.onTriggerEnter(walker);
        EXPECT_TRUE(info.IsOnce) << int(kind);
    }
}

}  // namespace
