/*
 * Checks how collider shapes behave once the world steps: the height they rest at, how they join
 * into one body, how they leave and rejoin the world, and how fast bodies meet a wall or each
 * other. Each test builds its objects through PhysicsScene, advances in fixed steps of 0.02 s and
 * compares transforms, velocities or counts with what the geometry gives. A resting height is the
 * top of the surface below plus half the scaled height, with a few centimetres of slack.
 * googletest makes a new fixture for each test, so objects do not carry over.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "tests/physics/PhysicsScene.h"

using namespace qf;
using namespace qf::test;

namespace {

// PhysicsScene declares engine before world, so the engine exists by the time world is bound to
// PhysicsWorld::get().
class ColliderTest : public ::testing::Test, public PhysicsScene {};

TEST_F(ColliderTest, EachShapeRestsOnTheGroundAtItsScaledSize) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> add;
        Vec3 scale;
        // Height of the object's origin, not of the shape's centre. The offset box has its centre
        // 1 below the origin and a half height of 0.5, so its origin rests at 1.5. The tall sphere
        // takes its radius from the largest scale: 0.5 * 3 = 1.5.
        float restY;
    } cases[] = {
        {"sphere", [](SceneObject& o) { o.addComponent<SphereCollider>(0.5f); }, Vec3(1), 0.5f},
        {"tall sphere", [](SceneObject& o) { o.addComponent<SphereCollider>(0.5f); }, Vec3(1, 3, 1), 1.5f},
        {"standing capsule", [](SceneObject& o) { o.addComponent<CapsuleCollider>(0.3f, 2.0f); }, Vec3(1), 1.0f},
        {"lying capsule",
         [](SceneObject& o) { o.addComponent<CapsuleCollider>(0.3f, 2.0f, CapsuleCollider::X); }, Vec3(1), 0.3f},
        {"scaled box", [](SceneObject& o) { o.addComponent<BoxCollider>(Vec3(1, 0.5f, 1)); }, Vec3(2), 0.5f},
        {"offset box",
         [](SceneObject& o) { o.addComponent<BoxCollider>(Vec3(1)).setCenter({0, -1, 0}); }, Vec3(1), 1.5f},
    };
    ground();
    float x = 0;
    for (const Case& c : cases) {
        SceneObject& o = createObject(c.name);
        // Cases stand 5 m apart, at x = 5 to 30, so they do not touch each other and stay on the
        // 200 m slab.
        o.transform().setPosition({x += 5, 3, 0});
        o.transform().setLocalScale(c.scale);
        c.add(o);
        Rigidbody& rb = o.addComponent<Rigidbody>();
        rb.setConstraints(RigidbodyConstraints::FreezeRotation);  // the lying capsule must not roll away
    }
    run(3.0f);
    // Starts again from 0 so that the second loop arrives at the same x for each case as the
    // first.
    x = 0;
    for (const Case& c : cases) {
        SceneObject* o = engine.find(c.name);
        ASSERT_NE(o, nullptr);
        EXPECT_NEAR(o->transform().position().y, c.restY, 0.02f) << c.name;
        // The macro evaluates its arguments once, so x moves on by exactly one place per case.
        EXPECT_NEAR(o->transform().position().x, x += 5, 0.01f) << c.name;
    }
}

TEST_F(ColliderTest, ChildCollidersJoinTheirRigidBodyAsOneBody) {
    ground();
    SceneObject& root = createObject("Cart");
    root.transform().setPosition({0, 3, 0});
    SceneObject& small = createObject("Small", &root);
    small.transform().setLocalPosition({1, 0, 0});
    BoxCollider& a = small.addComponent<BoxCollider>(Vec3(1));
    SceneObject& big = createObject("Big", &root);
    big.transform().setLocalPosition({-1, 0.5f, 0});
    BoxCollider& b = big.addComponent<BoxCollider>(Vec3(2));
    // The body is added after its children's colliders, so it has to pick up shapes that already
    // exist below it.
    Rigidbody& rb = root.addComponent<Rigidbody>();
    rb.setMass(9);
    step();
    EXPECT_EQ(world.bodyCount(), 1);
    EXPECT_EQ(a.attachedRigidbody(), &rb);
    EXPECT_EQ(b.attachedRigidbody(), &rb);
    // Mass spreads by volume: 1 m^3 at x = 1 and 8 m^3 at x = -1.
    EXPECT_NEAR(rb.centerOfMass().x, (1.0f - 8.0f) / 9.0f, 1e-4f);
    run(3.0f);
    // The big box reaches lower: it stands on the ground with the small one hanging at its side.
    EXPECT_NEAR(big.transform().position().y, 1.0f, 0.03f);
    // Both undersides lie 0.5 below the root, 0 - 0.5 for the small box and 0.5 - 1 for the big
    // one, so the root rests at 0.5.
    EXPECT_NEAR(root.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(small.transform().position().y, 0.5f, 0.03f);
}

TEST_F(ColliderTest, ColliderWithoutRigidBodyStandsStillAndCarriesWhatLandsOnIt) {
    SceneObject& shelf = createObject("Shelf");
    shelf.transform().setPosition({0, 5, 0});
    BoxCollider& c = shelf.addComponent<BoxCollider>(Vec3(4, 1, 4));
    Rigidbody& b = box({0, 8, 0});
    run(2.0f);
    EXPECT_EQ(c.attachedRigidbody(), nullptr);
    // An exact comparison: a collider without a body must not be moved at all, not even by a
    // rounding error. Its top is at 5.5, so the box rests at 5.5 + 0.5 = 6.
    EXPECT_EQ(shelf.transform().position(), Vec3(0, 5, 0));
    EXPECT_NEAR(b.transform().position().y, 6.0f, 0.02f);
}

TEST_F(ColliderTest, RemovedCollidersLetGoAndReturnedOnesCatchAgain) {
    struct Case {
        const char* how;
        std::function<void(SceneObject&)> remove, restore;
    } cases[] = {
        {"object inactive", [](SceneObject& o) { o.setActive(false); }, [](SceneObject& o) { o.setActive(true); }},
        {"collider disabled", [](SceneObject& o) { o.component<BoxCollider>()->setEnabled(false); },
         [](SceneObject& o) { o.component<BoxCollider>()->setEnabled(true); }},
        {"parent inactive", [](SceneObject& o) { o.parent()->setActive(false); },
         [](SceneObject& o) { o.parent()->setActive(true); }},
    };
    // Each round builds its own floor and box, because the remove step leaves the box fallen far
    // below.
    for (const Case& c : cases) {
        SceneObject& holder = createObject("Holder");
        SceneObject& floor = createObject("Floor", &holder);
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<BoxCollider>(Vec3(20, 1, 20));
        Rigidbody& b = box({0, 1, 0});
        run(1.0f);
        ASSERT_NEAR(b.transform().position().y, 0.5f, 0.02f) << c.how;
        c.remove(floor);
        run(1.0f);
        EXPECT_LT(b.transform().position().y, -1.0f) << c.how;
        // Put back above the floor with its fall speed cleared, since the restored floor could not
        // catch a box that is already beneath it.
        b.transform().setPosition({0, 2, 0});
        b.setVelocity(Vec3(0.0f));
        c.restore(floor);
        run(1.5f);
        EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f) << c.how;
        destroy(holder);
        destroy(b.object());
        step();
    }
}

TEST_F(ColliderTest, DestroyedColliderLeavesTheWorld) {
    SceneObject& floor = ground();
    Rigidbody& b = box({0, 1, 0});
    run(1.0f);
    // Counted after a second of stepping and before the floor goes, so the difference is the
    // floor's collider alone.
    int before = world.colliderCount();
    destroy(floor);
    run(1.0f);
    EXPECT_EQ(world.colliderCount(), before - 1);
    EXPECT_LT(b.transform().position().y, -1.0f);
}

TEST_F(ColliderTest, ResizedBoxTakesItsNewSize) {
    ground();
    Rigidbody& b = box({0, 1, 0});
    run(1.0f);
    b.object().component<BoxCollider>()->setSize({1, 3, 1});
    // Lifted so that the taller box starts clear of the ground: its underside is at 2 - 1.5 = 0.5.
    // Left at 0.5 it would begin 1 m deep in the slab.
    b.transform().setPosition({0, 2, 0});
    run(1.5f);
    EXPECT_NEAR(b.transform().position().y, 1.5f, 0.02f);
}

TEST_F(ColliderTest, TriangleMeshFloorCarriesABox) {
    SceneObject& floor = createObject("Floor");
    floor.transform().setPosition({0, 1, 0});
    floor.transform().setLocalScale({2, 1, 2});
    // Both index triples wind so that the triangle normals point up, towards the falling box.
    // Swapping two indices of a triple would turn that triangle's front downwards.
    floor.addComponent<MeshCollider>().setMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    // Scaled twice as wide, the floor reaches under a box at x = 8.
    Rigidbody& b = box({8, 3, 0});
    run(2.0f);
    EXPECT_NEAR(b.transform().position().y, 1.5f, 0.03f);
}

TEST_F(ColliderTest, MeshFloorPushesASunkenBoxBackOutOfItsFront) {
    SceneObject& floor = createObject("Floor");
    floor.addComponent<MeshCollider>().setMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    // The box spans y = -0.8 to 0.2. The shorter way out would be 0.2 downwards, but the
    // triangles' front side must win and lift it by 0.8 to 0.5.
    Rigidbody& b = box({0, -0.3f, 0});  // most of it below the surface
    run(2.0f);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.03f);
}

TEST_F(ColliderTest, FastBodyStopsAtAThinWallInsteadOfPassingThrough) {
    SceneObject& wall = createObject("Wall");
    wall.transform().setPosition({0, 0, 10});
    wall.addComponent<BoxCollider>(Vec3(6, 6, 0.4f));
    Rigidbody& b = box({0, 0, 0}, 900, Vec3(0.4f, 1, 2));
    b.setUseGravity(false);
    b.setVelocity({0, 0, 70});  // 1.4 m a step, more than the wall and the body are thick
    // Unhindered it would travel 35 m; the gap to the wall is used up after about 0.13 s, which
    // leaves time to see whether it bounces or creeps through.
    run(0.5f);
    EXPECT_LT(b.transform().position().z, 10 - 0.2f - 1 + 0.05f);  // in front of the wall
    EXPECT_LT(std::abs(b.velocity().z), 1.0f);
    EXPECT_LT(math::angle(b.transform().rotation(), Quat(1, 0, 0, 0)), 1.0f);
}

TEST_F(ColliderTest, FastBodyHittingAMovableOneSharesTheBlowAndKeepsTheMomentum) {
    // Thin and fast enough to be swept; the body it meets is free to move.
    Rigidbody& target = box({0, 0, 10}, 1200, Vec3(1.9f, 1, 4.4f), "Target");
    target.setUseGravity(false);
    Rigidbody& b = box({0, 0, 0}, 1500, Vec3(0.38f, 0.5f, 2));
    b.setUseGravity(false);
    // The gap between the two is 10 - 2.2 - 1 = 6.8 m, so they meet after about 0.23 s of the run.
    b.setVelocity({0, 0, 30});
    run(0.5f);
    const float momentum = 1500 * b.velocity().z + 1200 * target.velocity().z;
    EXPECT_NEAR(momentum, 1500 * 30, 1500 * 30 * 0.1f);
    // If both moved on together they would share 45000 / 2700, about 16.7 m/s, so 10 leaves room
    // for other splits of the momentum.
    EXPECT_GT(target.velocity().z, 10) << "pushed, not a wall";
    EXPECT_LT(b.transform().position().z, target.transform().position().z - 2.2f - 1 + 0.1f) << "and not passed through";
}

}  // namespace
