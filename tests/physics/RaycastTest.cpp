#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "tests/physics/PhysicsScene.h"

using namespace qf;
using namespace qf::test;

namespace {

constexpr int kProps = 8;

class RaycastTest : public ::testing::Test, public PhysicsScene {
protected:
    // The box is 1 m deep and centred on z, so its near face is half a metre closer: a wall at 5
    // is hit at 4.5.
    BoxCollider& wall(const char* name, float z, int layer = 0) {
        SceneObject& o = createObject(name);
        o.transform().setPosition({0, 0, z});
        o.layer = layer;
        return o.addComponent<BoxCollider>(Vec3(2, 2, 1));
    }
    std::string along(const Vec3& from, const Vec3& dir, float reach, uint32_t mask, bool triggers = false) {
        auto hit = world.raycast(from, dir, reach, mask, triggers);
        return hit ? hit->collider->object().name : "none";
    }
};

TEST_F(RaycastTest, ReportsTheNearestHitWithPointNormalAndDistance) {
    wall("Far", 10);
    BoxCollider& nearWall = wall("Near", 5);
    // With a direction of length 2, a distance counted in directions would be 2.25; the 4.5
    // expected below shows that it is measured in world units.
    auto hit = world.raycast({0, 0.5f, 0}, {0, 0, 2});  // direction need not be unit length
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &nearWall);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(glm::length(hit->point - Vec3(0, 0.5f, 4.5f)), 0, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1, 1e-3f);
    EXPECT_EQ(hit->rigidbody(), nullptr);
    EXPECT_FALSE(world.raycast({0, 0.5f, 0}, {0, 0, 1}, 4.4f));
    EXPECT_FALSE(world.raycast({0, 0.5f, 0}, {0, 0, -1}));
}

TEST_F(RaycastTest, LayerMaskChoosesWhatTheRaySees) {
    ASSERT_TRUE(Layers::setName(kProps, "Props"));
    wall("Prop", 5, kProps);
    wall("Shy", 7, Layers::kIgnoreRaycast);
    wall("Back", 10);
    // With Props masked out, the second row must pass over Shy at 7 and reach Back at 10, which
    // shows that the default mask leaves out the ignore-raycast layer.
    struct Case {
        uint32_t mask;
        const char* expected;
    } cases[] = {
        {Layers::kDefaultRaycastLayers, "Prop"},
        {Layers::kDefaultRaycastLayers & ~Layers::mask({"Props"}), "Back"},
        {Layers::bit(Layers::kIgnoreRaycast), "Shy"},
        {Layers::bit(kProps), "Prop"},
        {Layers::bit(Layers::kWater), "none"},
        {Layers::kNothing, "none"},
    };
    for (const Case& c : cases) EXPECT_EQ(along({0, 0, 0}, {0, 0, 1}, 100, c.mask), c.expected) << c.mask;
    EXPECT_EQ(Layers::nameToLayer("Props"), kProps);
    EXPECT_EQ(Layers::nameToLayer("Water"), Layers::kWater);
    EXPECT_EQ(Layers::nameToLayer("Nowhere"), -1);
}

TEST_F(RaycastTest, TriggersCountOnlyWhenAskedFor) {
    wall("Zone", 5).setTrigger(true);
    wall("Back", 10);
    EXPECT_EQ(along({0, 0, 0}, {0, 0, 1}, 100, Layers::kEverything), "Back");
    EXPECT_EQ(along({0, 0, 0}, {0, 0, 1}, 100, Layers::kEverything, true), "Zone");
}

TEST_F(RaycastTest, ARayStartingInsideAShapeSeesPastIt) {
    // Spans z -0.5 to 0.5 around the ray's origin; neither the inside nor the exit face may count
    // as a hit.
    wall("Around", 0);
    wall("Back", 10);
    EXPECT_EQ(along({0, 0, 0}, {0, 0, 1}, 100, Layers::kEverything), "Back");
}

TEST_F(RaycastTest, HitsNameTheChildColliderOfABodyAndUseItsLayer) {
    SceneObject& cart = createObject("Cart");
    cart.transform().setPosition({0, 0, 5});
    Rigidbody& rb = cart.addComponent<Rigidbody>();
    rb.setKinematic(true);
    SceneObject& back = createObject("Back", &cart);
    back.transform().setLocalPosition({0, 0, 3});
    back.addComponent<BoxCollider>(Vec3(1));
    SceneObject& front = createObject("Front", &cart);
    front.layer = kProps;
    front.addComponent<BoxCollider>(Vec3(1));
    auto hit = world.raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->object().name, "Front");
    EXPECT_EQ(hit->rigidbody(), &rb);
    // Both children belong to one body, yet masking Front's layer still lets the ray hit Back at z
    // = 8: the mask is tested per collider object, not per body.
    EXPECT_EQ(along({0, 0, 0}, {0, 0, 1}, 100, ~Layers::bit(kProps)), "Back");
}

TEST_F(RaycastTest, ColliderMovedByHandIsFoundWhereItIsNow) {
    BoxCollider& w = wall("Wall", 5);
    step();
    ASSERT_EQ(along({0, 0, 0}, {0, 0, 1}, 100, Layers::kEverything), "Wall");
    w.object().transform().setPosition({20, 0, 5});
    step();
    EXPECT_EQ(along({0, 0, 0}, {0, 0, 1}, 100, Layers::kEverything), "none");
    EXPECT_EQ(along({20, 0, 0}, {0, 0, 1}, 100, Layers::kEverything), "Wall");
}

// Traffic and the rider's bones are kinematic bodies moved every frame, by hand or by
// movePosition: each ray between two moves must find them where they are, going on,
// turning back or jumping, and no longer where they were.
TEST_F(RaycastTest, KinematicBodiesMovedEveryFrameAreFoundWhereTheyAreNow) {
    Rigidbody& byHand = box({0, 0, 0}, 1, Vec3(1), "ByHand");
    Rigidbody& byMove = box({0, 0, 10}, 1, Vec3(1), "ByMove");
    for (Rigidbody* b : {&byHand, &byMove}) {
        b->setKinematic(true);
        b->setUseGravity(false);
    }
    step();
    // Along x at 0.3 m a frame, back again faster, then a jump.
    std::vector<float> xs;
    for (int i = 1; i <= 30; ++i) xs.push_back(0.3f * float(i));
    for (int i = 1; i <= 20; ++i) xs.push_back(9 - 0.7f * float(i));
    xs.push_back(40);
    xs.push_back(40.2f);
    float last = 0;
    for (float x : xs) {
        byHand.transform().setPosition({x, 0, 0});
        byMove.movePosition({x, 0, 10});
        // Before the step, by the first query of the frame: the hand-moved one is found at once.
        EXPECT_EQ(along({x, 5, 0}, {0, -1, 0}, 10, Layers::kEverything), "ByHand") << x;
        step();
        for (float z : {0.0f, 10.0f}) {
            const std::string name = z == 0 ? "ByHand" : "ByMove";
            EXPECT_EQ(along({x, 5, z}, {0, -1, 0}, 10, Layers::kEverything), name) << x;
            // Edge on, from the side it came from and from the side it goes to.
            EXPECT_EQ(along({x - 5, 0, z}, {1, 0, 0}, 10, Layers::kEverything), name) << x;
            EXPECT_EQ(along({x + 5, 0, z}, {-1, 0, 0}, 10, Layers::kEverything), name) << x;
            if (std::abs(x - last) > 1.5f) EXPECT_EQ(along({last, 5, z}, {0, -1, 0}, 10, Layers::kEverything), "none") << x;
        }
        last = x;
        step();  // the next move by hand comes in a frame of its own
    }
}

// A collider or body moved through any transform above it, before the next step
// and after it, is found where it is now and no longer where it was.
TEST_F(RaycastTest, WhatAMovedParentCarriesIsFoundWhereItIsNow) {
    struct Case {
        const char* what;
        bool body;
        int moved;  // 0: its own transform, 1: its parent, 2: its grandparent
        bool turn;  // turned a quarter round the grandparent's origin instead of moved
    } cases[] = {
        {"collider, own", false, 0, false},  {"collider, parent", false, 1, false},
        {"collider, grandparent", false, 2, false}, {"collider, parent turned", false, 2, true},
        {"body, parent", true, 1, false},    {"body, grandparent turned", true, 2, true},
    };
    for (const Case& c : cases) {
        SceneObject& top = createObject("Top");
        SceneObject& mid = createObject("Mid", &top);
        SceneObject& thing = createObject("Thing", &mid);
        thing.transform().setLocalPosition({0, 0, 5});
        thing.addComponent<BoxCollider>(Vec3(1));
        if (c.body) thing.addComponent<Rigidbody>().setKinematic(true);
        step();
        for (int round = 0; round < 3; ++round) {
            step();
            ASSERT_EQ(along({0, 0, 0}, {0, 0, 1}, 100, Layers::kEverything), "Thing") << c.what << round;
            step();  // a move by hand counts from the first query of a frame
            Transform& t = (c.moved == 0 ? thing : c.moved == 1 ? mid : top).transform();
            if (c.turn) t.setRotation(math::euler(0, 90, 0));
            else t.setPosition(t.position() + Vec3(30, 0, 0));
            // x 30 on: moved; turned: the thing is now at x 5, z 0.
            const Vec3 from = c.turn ? Vec3(0, 0, 0) : Vec3(30.0f, 0, 0);
            const Vec3 dir = c.turn ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
            for (int when = 0; when < 2; ++when) {
                EXPECT_EQ(along(from, dir, 100, Layers::kEverything), "Thing") << c.what << round << when;
                EXPECT_EQ(along({0, 0, 0}, {0, 0, 1}, 100, Layers::kEverything), "none") << c.what << round << when;
                step();
            }
            t.setPositionAndRotation(t.parent() ? t.parent()->position() : Vec3(0.0f), Quat(1, 0, 0, 0));
            if (c.moved == 0) t.setLocalPosition({0, 0, 5});
        }
        destroy(top);
        step();
    }
}

TEST_F(RaycastTest, MeshIsSeenFromItsFrontSideOnly) {
    SceneObject& floor = createObject("Floor");
    // The corner order makes (b - a) x (c - a) point up: for 0, 2, 1 it is (10, 0, 10) x (10, 0,
    // 0) = (0, 100, 0). Swapping two indices would turn that front side down.
    floor.addComponent<MeshCollider>().setMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    auto down = world.raycast({1, 3, 1}, {0, -1, 0});
    ASSERT_TRUE(down);
    EXPECT_NEAR(down->distance, 3, 1e-3f);
    EXPECT_NEAR(down->normal.y, 1, 1e-3f);
    EXPECT_FALSE(world.raycast({1, -3, 1}, {0, 1, 0}));
}

}  // namespace
