/*
 * Checks which trigger and collision reactions reach which objects, in what order and how often. A
 * test puts a listener component on one or both sides, lets the world step, and compares the
 * recorded strings with the exact sequence it expects. A pair reports an enter once when it
 * begins, however long it lasts; it reports an exit when the shapes part or their layers are
 * ignored, but ends silently when one side is disabled or deactivated. The later tests put a body
 * to sleep first, so that the pairs must survive, or begin, without the body moving.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Collision.h"
#include "engine/physics/SphereCollider.h"
#include "tests/physics/PhysicsScene.h"

using namespace qf;
using namespace qf::test;

namespace {

// Writes every reaction its object hears as "kind:other object's name".
struct Listener : Component {
    // Kept in order of arrival, so comparing the whole vector checks the order, the count and the
    // absence of anything else in one go.
    std::vector<std::string> heard;
    // Copies, so that a test can look at a touch after the run. Trigger events add nothing here,
    // so an index into this list need not match the same index in heard.
    std::vector<Collision> collisions;
    void onTriggerEnter(Collider& other) override { heard.push_back("enter:" + other.object().name); }
    void onTriggerExit(Collider& other) override { heard.push_back("exit:" + other.object().name); }
    void onCollisionEnter(const Collision& c) override {
        heard.push_back("hit:" + c.collider->object().name);
        collisions.push_back(c);
    }
};

// Places triggers and balls by plain numbers: the cube from trigger() reaches from -1 to 1 on each
// axis and a ball has a radius of 0.25, so a ball dropped down the middle overlaps it between y =
// 1.25 and y = -1.25.
class ContactTest : public ::testing::Test, public PhysicsScene {
protected:
    // A 2 m trigger cube around the origin.
    BoxCollider& trigger() {
        SceneObject& t = createObject("Zone");
        BoxCollider& c = t.addComponent<BoxCollider>(Vec3(2));
        c.setTrigger(true);
        return c;
    }
    Rigidbody& ball(const Vec3& p, const char* name = "Ball") {
        SceneObject& o = createObject(name);
        o.transform().setPosition(p);
        o.addComponent<SphereCollider>(0.25f);
        // The mass is left at the body's default, as no test here depends on how heavy a ball is.
        return o.addComponent<Rigidbody>();
    }
};

TEST_F(ContactTest, BodyFallingThroughATriggerEntersOnceAndLeavesOnceOnBothSides) {
    BoxCollider& zone = trigger();
    Listener& zoneEars = zone.object().addComponent<Listener>();
    Rigidbody& b = ball({0, 4, 0});
    Listener& ballEars = b.object().addComponent<Listener>();
    // At x = 10 it is far outside the cube, yet falls from the same height, so any push by the
    // trigger would show as a difference between the two.
    Rigidbody& control = ball({10, 4, 0}, "Control");  // the same fall with nothing in the way
    run(2.0f);
    EXPECT_EQ(zoneEars.heard, (std::vector<std::string>{"enter:Ball", "exit:Ball"}));
    EXPECT_EQ(ballEars.heard, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));
    // The trigger never pushed.
    EXPECT_NEAR(b.transform().position().y, control.transform().position().y, 1e-5f);
    EXPECT_NEAR(b.velocity().y, control.velocity().y, 1e-5f);
}

TEST_F(ContactTest, ATriggerRidingOnABodyHearsWhatEntersIt) {
    // A car-like body with a wide trigger round it, made while the world runs.
    ground();
    run(0.1f);
    Rigidbody& car = box({0, 0.6f, 0}, 1000, Vec3(2, 1, 4), "Car");
    SceneObject& region = createObject("Region", &car.object());
    BoxCollider& zone = region.addComponent<BoxCollider>(Vec3(10, 4, 10));
    zone.setTrigger(true);
    // The ears are on the car and not on the region: an event of a child's trigger must also reach
    // the object that carries the rigid body.
    Listener& ears = car.object().addComponent<Listener>();
    Rigidbody& b = ball({4, 6, 0});
    run(2.0f);
    // Searches instead of comparing the whole list, because the region reaches about 1.5 m below
    // the top of the ground and so may hear more than the ball.
    EXPECT_NE(std::find(ears.heard.begin(), ears.heard.end(), "enter:Ball"), ears.heard.end());
    EXPECT_NEAR(car.transform().position().x, 0, 0.01f) << "the trigger never pushed";
    (void)b;
}

TEST_F(ContactTest, DisabledOrInactiveCollidersRaiseNothing) {
    struct Case {
        const char* what;
        std::function<void(BoxCollider& zone, Rigidbody& ball)> silence;
    } cases[] = {
        {"trigger disabled", [](BoxCollider& z, Rigidbody&) { z.setEnabled(false); }},
        {"trigger object inactive", [](BoxCollider& z, Rigidbody&) { z.object().setActive(false); }},
        {"ball collider disabled",
         [](BoxCollider&, Rigidbody& b) { b.object().component<SphereCollider>()->setEnabled(false); }},
    };
    for (const Case& c : cases) {
        BoxCollider& zone = trigger();
        Listener& zoneEars = zone.object().addComponent<Listener>();
        Rigidbody& b = ball({0, 4, 0});
        Listener& ballEars = b.object().addComponent<Listener>();
        // Silenced before the first step, so that no pair can have begun yet.
        c.silence(zone, b);
        run(2.0f);
        EXPECT_TRUE(ballEars.heard.empty()) << c.what;
        EXPECT_TRUE(zoneEars.heard.empty()) << c.what;
        // Guards against an empty pass: a ball that never moved would hear nothing either.
        EXPECT_LT(b.transform().position().y, -5.0f) << c.what;  // it did fall through
        destroy(zone.object());
        destroy(b.object());
        // One step after the clean-up, so that the next case starts from a scene without the old
        // zone and ball.
        step();
    }
}

TEST_F(ContactTest, LeavingTheWorldInsideATriggerEndsThePairSilently) {
    BoxCollider& zone = trigger();
    Listener& zoneEars = zone.object().addComponent<Listener>();
    Rigidbody& b = ball({0, 0, 0});
    // Without gravity the ball stays at the centre of the cube, so every event after the first
    // comes from the changes made below and not from motion.
    b.setUseGravity(false);
    run(0.2f);
    ASSERT_EQ(zoneEars.heard, (std::vector<std::string>{"enter:Ball"}));
    b.object().setActive(false);
    // Steps pass while the ball is out of the world. The next test covers the case where none do.
    run(0.2f);
    b.object().setActive(true);
    run(0.2f);
    // Back inside after a break: a fresh enter, and never an exit.
    EXPECT_EQ(zoneEars.heard, (std::vector<std::string>{"enter:Ball", "enter:Ball"}));
}

TEST_F(ContactTest, LeavingAndRejoiningWithinOneStepStartsAFreshPair) {
    BoxCollider& zone = trigger();
    Listener& zoneEars = zone.object().addComponent<Listener>();
    Rigidbody& b = ball({0, 0, 0});
    b.setUseGravity(false);
    run(0.2f);
    ASSERT_EQ(zoneEars.heard, (std::vector<std::string>{"enter:Ball"}));
    SphereCollider& shape = *b.object().component<SphereCollider>();
    // Off and on again with no step in between: the world never steps without the shape, but the
    // old pair must still not be carried over as if nothing had happened.
    shape.setEnabled(false);
    shape.setEnabled(true);
    run(0.2f);
    EXPECT_EQ(zoneEars.heard, (std::vector<std::string>{"enter:Ball", "enter:Ball"}));
}

TEST_F(ContactTest, CollisionEnterFiresOncePerNewTouch) {
    SceneObject& floor = ground();
    Listener& floorEars = floor.addComponent<Listener>();
    Rigidbody& b = box({0, 2, 0}, 1, Vec3(1), "Crate");
    Listener& crateEars = b.object().addComponent<Listener>();
    run(2.0f);  // lands and rests: one touch however long it lasts
    EXPECT_EQ(floorEars.heard, (std::vector<std::string>{"hit:Crate"}));
    EXPECT_EQ(crateEars.heard, (std::vector<std::string>{"hit:Ground"}));
    // Moving the crate away ends the touch, which adds nothing to the list because the listener
    // records no collision exits. Only the second landing does.
    b.transform().setPosition({0, 2, 0});
    run(2.0f);  // lifted and dropped: a new touch
    EXPECT_EQ(floorEars.heard.size(), 2u);
    ASSERT_EQ(crateEars.collisions.size(), 2u);

    const Collision& hit = crateEars.collisions[0];
    // The rigidbody field is that of the other side. The ground has none, so the crate sees null,
    // while the floor's record below names the crate's body.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.thisCollider, b.object().component<BoxCollider>());
    // Stops the test before contacts[0] is read from a touch that carries no points.
    ASSERT_GT(hit.contactCount, 0);
    EXPECT_GT(hit.contacts[0].normal.y, 0.99f);  // pushes the crate up
    EXPECT_GT(hit.impulse.y, 0.0f);
    // Taken as the other side's velocity minus one's own: for a crate falling at 5 m/s onto still
    // ground it is 0 - (-5) = +5 along y.
    EXPECT_GT(hit.relativeVelocity.y, 3.0f);  // the ground rushing up at the falling crate
    const Collision& seen = floorEars.collisions[0];
    EXPECT_EQ(seen.rigidbody, &b);
    // The same touch seen from the floor: each side gets a normal that points towards itself, so
    // the sign flips.
    EXPECT_LT(seen.contacts[0].normal.y, -0.99f);
}

TEST_F(ContactTest, ChildColliderIsNamedAndBothItsObjectAndItsBodyHear) {
    SceneObject& floor = ground();
    Listener& floorEars = floor.addComponent<Listener>();
    SceneObject& bike = createObject("Rig");
    bike.transform().setPosition({0, 2, 0});
    // Here the body comes before its child colliders, so shapes added later must join it too.
    Rigidbody& rb = bike.addComponent<Rigidbody>();
    Listener& bodyEars = bike.addComponent<Listener>();
    SceneObject& seat = createObject("Seat", &bike);  // first, so the wheel is not the body's first shape
    seat.transform().setLocalPosition({0, 1, 0});
    seat.addComponent<BoxCollider>(Vec3(0.4f));
    SceneObject& wheel = createObject("Wheel", &bike);
    wheel.tag = "Bike";
    // The wheel's lowest point is 0.5 + 0.3 = 0.8 below the rig's origin, while the seat is above
    // it, so the wheel lands first.
    wheel.transform().setLocalPosition({0, -0.5f, 0});
    wheel.addComponent<SphereCollider>(0.3f);
    Listener& wheelEars = wheel.addComponent<Listener>();
    run(2.0f);
    ASSERT_EQ(floorEars.collisions.size(), 1u);  // only the wheel touches
    const Collision& c = floorEars.collisions[0];
    EXPECT_EQ(c.collider->object().name, "Wheel");
    EXPECT_EQ(c.collider->object().tag, "Bike");
    // The collider names the child that touched, the rigidbody the parent that carries it. A
    // reaction can tell the parts of a body apart only by the collider.
    EXPECT_EQ(c.rigidbody, &rb);
    EXPECT_EQ(wheelEars.heard, (std::vector<std::string>{"hit:Ground"}));
    EXPECT_EQ(bodyEars.heard, (std::vector<std::string>{"hit:Ground"}));
}

TEST_F(ContactTest, KinematicBodiesEnterTriggersButRaiseNoCollisionWithStaticOnes) {
    BoxCollider& zone = trigger();
    Listener& zoneEars = zone.object().addComponent<Listener>();
    SceneObject& wall = createObject("Wall");
    wall.transform().setPosition({0, 0, 5});
    wall.addComponent<BoxCollider>(Vec3(2));
    Listener& wallEars = wall.addComponent<Listener>();
    Rigidbody& barrel = ball({0, 0, -3}, "Barrel");
    barrel.setKinematic(true);
    for (int i = 0; i < 100; ++i) {
        // Each move starts from the position the last step reached, so 100 steps of 0.1 m take the
        // barrel from z = -3 to 7, through the zone and on through the wall at z = 4 to 6.
        barrel.movePosition(barrel.position() + Vec3(0, 0, 0.1f));
        step();
    }
    EXPECT_EQ(zoneEars.heard, (std::vector<std::string>{"enter:Barrel", "exit:Barrel"}));
    // The barrel passed right through the wall, but a kinematic body against a static collider
    // counts as no collision.
    EXPECT_TRUE(wallEars.heard.empty());
}

TEST_F(ContactTest, ATriggerRidingAKinematicBodyEntersAStaticTrigger) {
    BoxCollider& zone = trigger();
    Listener& zoneEars = zone.object().addComponent<Listener>();
    SceneObject& o = createObject("Craft");
    o.transform().setPosition({0, 0, -4});
    o.addComponent<BoxCollider>(Vec3(1)).setTrigger(true);
    Listener& craftEars = o.addComponent<Listener>();
    Rigidbody& craft = o.addComponent<Rigidbody>();
    craft.setKinematic(true);
    // 40 steps of 0.1 m end at z = 0, in the middle of the zone, so an enter is expected but no
    // exit.
    for (int i = 0; i < 40; ++i) {
        craft.movePosition(craft.position() + Vec3(0, 0, 0.1f));
        step();
    }
    EXPECT_EQ(craftEars.heard, (std::vector<std::string>{"enter:Zone"}));
    EXPECT_EQ(zoneEars.heard, (std::vector<std::string>{"enter:Craft"}));
}

TEST_F(ContactTest, AReactionMayDisableTheOtherCollider) {
    struct Eater : Component {
        int eaten = 0;
        void onTriggerEnter(Collider& other) override {
            ++eaten;
            // Takes the ball out of the world while its enter event is still being handed out, so
            // the dispatch has to cope with a pair that vanishes in the middle.
            other.object().setActive(false);
        }
    };
    BoxCollider& zone = trigger();
    Eater& eater = zone.object().addComponent<Eater>();
    // On the same object as the Eater, to show that the other listeners still hear the enter whose
    // ball has been switched off.
    Listener& zoneEars = zone.object().addComponent<Listener>();
    Rigidbody& b = ball({0, 4, 0});
    run(2.0f);
    EXPECT_EQ(eater.eaten, 1);
    EXPECT_EQ(zoneEars.heard, (std::vector<std::string>{"enter:Ball"}));  // and no exit
    EXPECT_FALSE(b.object().activeInHierarchy());
    // First contact is at a height of 1 + 0.25 = 1.25, and the fall within one step lowers it a
    // little further.
    EXPECT_NEAR(b.transform().position().y, 1.0f, 0.5f);  // stopped where it was eaten
}

}  // namespace

namespace {

// Adds nothing to ContactTest; its own name lets these tests be picked out with a filter.
class RefileTest : public ContactTest {};

// A ball asleep on the ground inside a trigger: changes to how the world files it,
// its shape or what it sits in must not make it lose its contacts.
TEST_F(RefileTest, SleepingContactsOutliveChangesThatKeepThePairs) {
    using Objects = std::function<void(PhysicsWorld&, SceneObject& zone, SceneObject& floor, SceneObject& ball)>;
    struct Case {
        const char* what;
        Objects change;
    } cases[] = {
        {"an unrelated layer pair ignored",
         [](PhysicsWorld& w, SceneObject&, SceneObject&, SceneObject&) { w.ignoreLayerCollision(8, 9); }},
        {"the trigger moved to a colliding layer", [](PhysicsWorld&, SceneObject& z, SceneObject&, SceneObject&) { z.layer = 3; }},
        {"the ground moved to a colliding layer", [](PhysicsWorld&, SceneObject&, SceneObject& g, SceneObject&) { g.layer = 3; }},
        {"the ball moved to a colliding layer", [](PhysicsWorld&, SceneObject&, SceneObject&, SceneObject& b) { b.layer = 3; }},
        {"the trigger's centre moved", [](PhysicsWorld&, SceneObject& z, SceneObject&, SceneObject&) {
             // The shifted cube still covers -0.9 to 1.1 on x and so keeps the ball inside. The
             // changes in this table must all leave the pairs overlapping.
             z.component<BoxCollider>()->setCenter(Vec3(0.1f, 0, 0));
         }},
        {"the trigger grown", [](PhysicsWorld&, SceneObject& z, SceneObject&, SceneObject&) {
             z.transform().setLocalScale(Vec3(1.2f));
         }},
        {"the ball's shape changed", [](PhysicsWorld&, SceneObject&, SceneObject&, SceneObject& b) {
             b.component<SphereCollider>()->setCenter(Vec3(0.01f, 0, 0));
         }},
    };
    for (const Case& c : cases) {
        // With its top at -0.5 the ground lies within the cube, so the ball comes to rest at y =
        // -0.25, touching the ground and inside the trigger at once.
        SceneObject& floor = ground(-0.5f);
        BoxCollider& zone = trigger();
        Rigidbody& b = ball({0, 0, 0});
        Listener& ears = b.object().addComponent<Listener>();
        run(4.0f);
        // The case means nothing if the ball is still awake, as moving bodies have their contacts
        // looked for anew.
        ASSERT_TRUE(b.isSleeping()) << c.what;
        ASSERT_EQ(ears.heard.size(), 2u) << c.what;  // the zone and the ground, once each
        c.change(world, zone.object(), floor, b.object());
        // The change is taken in while the ball sleeps; only then is it woken, so that a pair lost
        // in this step would show up as a new event in the half second that follows.
        step();
        b.wakeUp();
        run(0.5f);
        EXPECT_EQ(ears.heard.size(), 2u) << c.what << ": " << ::testing::PrintToString(ears.heard);
        for (SceneObject* o : engine.activeScene()->roots()) destroy(*o);
        step();
    }
}

TEST_F(RefileTest, ATriggerMadeAroundASleepingBodyHearsItEnter) {
    ground(-0.5f);
    Rigidbody& b = ball({0, 0, 0});
    run(4.0f);
    ASSERT_TRUE(b.isSleeping());
    // The listener is added before the next step, so it is in place when the new trigger first
    // meets the ball.
    Listener& zoneEars = trigger().object().addComponent<Listener>();
    run(0.2f);
    EXPECT_EQ(zoneEars.heard, (std::vector<std::string>{"enter:Ball"}));
}

TEST_F(RefileTest, IgnoringALayerPairEndsItsTouchAndAllowingItStartsItAgain) {
    // A layer of the ball's own, so that ignoring it against layer 0, where the zone is, cuts this
    // pair alone.
    constexpr int kBallLayer = 8;
    BoxCollider& zone = trigger();
    Listener& zoneEars = zone.object().addComponent<Listener>();
    Rigidbody& b = ball({0, 0, 0});
    b.setUseGravity(false);
    b.object().layer = kBallLayer;
    run(0.2f);
    ASSERT_EQ(zoneEars.heard, (std::vector<std::string>{"enter:Ball"}));
    world.ignoreLayerCollision(kBallLayer, 0);
    run(0.2f);
    // Unlike a disabled collider, an ignored layer pair does raise an exit, since both colliders
    // are still in the world.
    EXPECT_EQ(zoneEars.heard, (std::vector<std::string>{"enter:Ball", "exit:Ball"}));
    // Passing false lifts the ban. The ball has not moved, so the third event comes from the layer
    // change alone.
    world.ignoreLayerCollision(kBallLayer, 0, false);
    run(0.2f);
    EXPECT_EQ(zoneEars.heard, (std::vector<std::string>{"enter:Ball", "exit:Ball", "enter:Ball"}));
}

}  // namespace
