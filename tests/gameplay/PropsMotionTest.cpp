// The moving props of the levels: shuttle, pendulum, spinners and the barrel dropper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "bike/BarrelRollObjects.h"
#include "bike/ObjectUpAndDownScript.h"
#include "bike/Pendulum.h"
#include "bike/Rotate.h"
#include "bike/Rotator.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace qf;

constexpr float kDt = 0.02f;

class PropsMotionTest : public ::testing::Test {
protected:
    Engine engine;
    PropsMotionTest() { engine.addModule(std::make_unique<PhysicsWorld>()); }
    void run(float seconds) {
        // The frame count is rounded, so a float quotient slightly below a whole number does not
        // cost a frame.
        for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i) engine.advanceFrame(kDt);
    }

    struct Shuttle {
        ObjectUpAndDownScript* script;
        SceneObject* platform;
    };
    // The platform starts at the root's origin and far is the other end, in the root's local
    // space. The script's fields are filled in before a frame runs, so callers must not advance
    // the engine inside this setup.
    Shuttle shuttle(Vec3 far, float speed) {
        SceneObject& root = createObject("Shuttle");
        SceneObject& platform = createObject("Platform", &root);
        SceneObject& end = createObject("End", &root);
        end.transform().setLocalPosition(far);
        auto& s = root.addComponent<ObjectUpAndDownScript>();
        s.ChildTransform = platform;
        s.SecondTransform = end;
        s.Move_Speed = speed;
        return {&s, &platform};
    }
};

TEST_F(PropsMotionTest, ShuttleWithoutSpeedStaysPutAndKeepsItsDestination) {
    Shuttle s = shuttle(Vec3(5, 0, 0), 0);
    run(4);
    // The platform never comes near the end 5 units away, so the destination is not flipped.
    EXPECT_EQ(s.platform->transform().localPosition(), Vec3(0.0f));
    EXPECT_EQ(s.script->NextPosition, Vec3(5, 0, 0));
}

TEST_F(PropsMotionTest, ShuttleWithoutSpeedFlipsEveryStepWhenItsEndsAreClose) {
    // The ends are 0.05 apart, less than the 0.1 at which the shuttle counts as arrived. Each step
    // therefore arrives at once and flips the destination, although nothing moves.
    Shuttle s = shuttle(Vec3(0.05f, 0, 0), 0);
    run(0.44f);  // no step yet: each one comes half a second after its frame
    EXPECT_EQ(s.script->NextPosition, Vec3(0.05f, 0, 0));
    run(0.2f);
    // The first sample may be either end, 0 or 0.05, depending on how many steps have run. The
    // expected list is built from it: 0.05 minus one end gives the other.
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) {
        engine.advanceFrame(kDt);
        seen.push_back(s.script->NextPosition.x);
    }
    EXPECT_EQ(s.platform->transform().localPosition(), Vec3(0.0f));
    // One step per frame once running, each one flipping the destination.
    EXPECT_EQ(seen, (std::vector<float>{seen[0], 0.05f - seen[0], seen[0], 0.05f - seen[0]}));
}

TEST_F(PropsMotionTest, ShuttleTrailsHalfASecondThenTravelsAtItsSpeedAndTurnsBack) {
    Shuttle s = shuttle(Vec3(0, 0, 4), 2);
    auto z = [&] { return s.platform->transform().localPosition().z; };
    run(0.48f);
    EXPECT_EQ(z(), 0.0f);
    run(1.0f);  // about a second of steps at 2 units per second
    // By 1.48 s, steps have been running for about 0.98 s, which at speed 2 is about 1.96 units.
    // The tolerance of 0.12 equals three frames of travel at 0.04 each.
    EXPECT_NEAR(z(), 2.0f, 0.12f);
    while (s.script->NextPosition != Vec3(0.0f) && engine.time().time < 5) engine.advanceFrame(kDt);
    // It turns back within 0.1 of the far end.
    EXPECT_GE(z(), 3.9f - 1e-4f);
    // The platform turns just before the end and does not overshoot it.
    EXPECT_LE(z(), 4.0f);
    const float turnedAt = z();
    run(0.5f);
    // Half a second at speed 2 brings it back by one unit, so the return runs at the same speed as
    // the way out.
    EXPECT_NEAR(turnedAt - z(), 1.0f, 0.05f);
    EXPECT_EQ(s.platform->transform().localPosition().x, 0.0f);
}

TEST_F(PropsMotionTest, PendulumSwingsWithATwoPiPeriodAndARandomPhase) {
    // A fixed seed gives the same phases on each run, so the comparisons between them are
    // repeatable.
    engine.random().seed(7);
    SceneObject& plain = createObject("Pendulum");
    plain.addComponent<Pendulum>();
    std::vector<SceneObject*> shifted;
    for (int i = 0; i < 3; ++i) {
        // Set up as scene data is: before the pendulum wakes.
        SceneObject& o = createObject("Shifted");
        o.setActive(false);
        o.addComponent<Pendulum>().randomStart = true;
        o.setActive(true);
        shifted.push_back(&o);
    }
    auto phase = [](SceneObject& o) { return o.component<Pendulum>()->random; };
    run(1.0f);
    // Without randomStart the phase stays zero, and this pendulum follows the bare sine.
    EXPECT_EQ(phase(plain), 0.0f);
    // Each random start draws its own phase, so they do not swing in step.
    for (size_t i = 0; i < shifted.size(); ++i) {
        EXPECT_GE(phase(*shifted[i]), 0.0f);
        EXPECT_LE(phase(*shifted[i]), 1.0f);
        for (size_t j = 0; j < i; ++j) EXPECT_NE(phase(*shifted[i]), phase(*shifted[j]));
    }
    float largest = 0;
    for (SceneObject* o : shifted) largest = std::max(largest, phase(*o));
    // At least one phase must be clearly above zero. Otherwise the shifted pendulums would match
    // the plain one and the formula below would be tested with no shift.
    EXPECT_GT(largest, 0.1f);
    // The 90 frames cover time 1.0 to 2.8 s. That includes the peak of 75 degrees near 1.57 s and
    // part of the swing back.
    for (int i = 0; i < 90; ++i) {
        engine.advanceFrame(kDt);
        const float t = float(engine.time().time);
        // z angle read back in (-180, 180]
        auto z = [](SceneObject& o) { return math::wrapAngle180(o.transform().localEulerAngles().z); };
        EXPECT_NEAR(z(plain), 75 * std::sin(t), 0.05f);
        // The drawn phase is scaled by 1.5 inside the sine, so a draw of 1 puts a pendulum 1.5
        // radians ahead.
        for (SceneObject* o : shifted) EXPECT_NEAR(z(*o), 75 * std::sin(t + phase(*o) * 1.5f), 0.05f);
    }
}

TEST_F(PropsMotionTest, SpinnersTurnAboutTheirOwnZAtTheirRates) {
    SceneObject& a = createObject("Rotator");
    a.transform().setLocalRotation(math::euler(0, 90, 0));  // own z is world x
    a.addComponent<Rotator>();
    SceneObject& b = createObject("Rotate");
    b.transform().setLocalRotation(math::euler(0, 90, 0));
    b.addComponent<Rotate>().speed = 1;  // replaced by 5 when it starts
    // One frame lets both spinners start, so the rates are measured after Rotate has replaced its
    // speed.
    engine.advanceFrame(kDt);
    const Quat a0 = a.transform().rotation(), b0 = b.transform().rotation();
    const int frames = 5;
    for (int i = 0; i < frames; ++i) engine.advanceFrame(kDt);
    // Over five frames of 0.02 s the turns are 300 * 0.1 = 30 and 225 * 0.1 = 22.5 degrees. Both
    // stay far below 180, where the angle between two rotations would stop growing.
    for (auto [o, q0, rate] : {std::tuple{&a, a0, 300.0f}, std::tuple{&b, b0, 225.0f}}) {
        // Putting the inverse of the start on the left expresses the turn in the object's own
        // frame, where its axis should be z.
        const Quat turn = glm::inverse(q0) * o->transform().rotation();
        EXPECT_NEAR(math::angle(q0, o->transform().rotation()), rate * kDt * frames, 0.05f) << o->name;
        // the turn is about the object's own z axis
        const Vec3 axis = glm::normalize(glm::axis(turn));
        // The sign is dropped because this test fixes the axis and the amount of the turn, not its
        // direction.
        EXPECT_NEAR(std::abs(axis.z), 1.0f, 1e-3f) << o->name;
    }
}

// The same component plays two parts here. The dropper holds the barrel list and lets the barrels
// go, while the zone has no barrels and just a trigger. The zone's StartPosition points at the
// dropper object: a bike entering the zone starts the drop there, and a barrel entering it is sent
// back there.
class BarrelDropperTest : public PropsMotionTest {
protected:
    SceneObject* dropperObject = nullptr;
    BarrelRollObjects* dropper = nullptr;
    BarrelRollObjects* zone = nullptr;
    std::vector<Rigidbody*> barrels;

    void build(int count) {
        dropperObject = &createObject("Dropper");
        dropperObject->transform().setPosition(Vec3(0, 20, 0));
        dropper = &dropperObject->addComponent<BarrelRollObjects>();
        dropper->StartPosition = *dropperObject;  // the dropper resets barrels to itself
        for (int i = 0; i < count; ++i) {
            SceneObject& b = createObject("Barrel");
            // Barrels stand 2 units apart with a radius of 0.4, so they do not touch.
            b.transform().setPosition(Vec3(float(i) * 2, 20, 0));
            b.addComponent<SphereCollider>(0.4f);
            Rigidbody& body = b.addComponent<Rigidbody>();
            // A kinematic barrel hangs in the air; releasing it means clearing this flag, which is
            // what released() counts.
            body.setKinematic(true);
            dropper->Barrels.push_back(body);
            barrels.push_back(&body);
        }
        SceneObject& z = createObject("Zone");
        // The zone is at x = 30, away from the barrels at x = 0, 2 and 4, so a barrel that drops
        // straight down does not enter it.
        z.transform().setPosition(Vec3(30, 1, 0));
        z.addComponent<BoxCollider>(Vec3(4)).setTrigger(true);
        zone = &z.addComponent<BarrelRollObjects>();
        zone->StartPosition = *dropperObject;
    }
    int released() const {
        int n = 0;
        for (auto* b : barrels) n += !b->isKinematic();
        return n;
    }
    // A body tagged "Bike" put into the zone.
    void rideIn() {
        SceneObject& bike = createObject("Bike Body");
        bike.tag = "Bike";
        bike.transform().setPosition(Vec3(30, 1, 0));
        bike.addComponent<BoxCollider>(Vec3(0.5f));
        // Without gravity the bike stays inside the zone.
        bike.addComponent<Rigidbody>().setUseGravity(false);
    }
};

TEST_F(BarrelDropperTest, ReleasesOneBarrelASecondAndResetsAfterTheLast) {
    build(3);
    // Time alone must not release a barrel. The wait also uses up the dropper's first interval, so
    // the first barrel goes as soon as the bike arrives.
    run(2.0f);
    EXPECT_EQ(released(), 0);
    rideIn();
    // The trigger fires in this frame's physics; its xtime of 1 has long passed.
    engine.advanceFrame(kDt);
    EXPECT_TRUE(dropper->StartDrop);
    EXPECT_EQ(released(), 1);
    const double first = engine.time().time;
    std::vector<double> releaseTimes{first};
    bool clearedRightAfterLast = false;
    // The two remaining barrels are due 1 and 2 s after the first; the limit of 3 s ends the loop
    // if one fails to come.
    while (engine.time().time < first + 3 && releaseTimes.size() < 3) {
        const int before = released();
        engine.advanceFrame(kDt);
        if (released() > before) releaseTimes.push_back(engine.time().time);
    }
    // Fatal, because the next lines index the second and third times.
    ASSERT_EQ(releaseTimes.size(), 3u);
    // Releases happen on whole frames, so an interval may be off by about one; 1.5 frames, or 0.03
    // s, are allowed.
    EXPECT_NEAR(releaseTimes[1] - releaseTimes[0], 1.0, kDt * 1.5);
    EXPECT_NEAR(releaseTimes[2] - releaseTimes[1], 1.0, kDt * 1.5);
    // The count still reads 3 in the frame of the last release. The following frame clears it
    // together with StartDrop, which is why one more is run before the reset is checked.
    EXPECT_EQ(dropper->barrelCount, 3);
    engine.advanceFrame(kDt);
    clearedRightAfterLast = !dropper->StartDrop && dropper->barrelCount == 0;
    EXPECT_TRUE(clearedRightAfterLast);
}

TEST_F(BarrelDropperTest, BarrelReachingTheZoneGoesBackToTheDropperStillLive) {
    build(1);
    run(0.1f);
    Rigidbody& b = *barrels[0];
    // Clearing the flag by hand puts the barrel in the state of a released one, without needing a
    // bike.
    b.setKinematic(false);
    // The barrel starts above the zone and tilted, so the later checks on position and rotation
    // both see a real change.
    b.transform().setPositionAndRotation(Vec3(30, 4, 0), math::euler(30, 0, 40));
    run(1.0f);  // falls into the zone and is sent up
    // It began at height 4, so a height above 10 has to come from the move to the dropper at 20.
    // The gap between 10 and 20 leaves room for the fall after that move.
    EXPECT_GT(b.transform().position().y, 10.0f);
    EXPECT_LT(std::abs(b.transform().position().x), 0.5f);
    // The quaternion is given with w first, so this compares with no rotation at all.
    EXPECT_LT(math::angle(b.transform().rotation(), Quat(1, 0, 0, 0)), 1.0f) << "it goes back upright";
    EXPECT_FALSE(b.isKinematic());
    EXPECT_FALSE(dropper->StartDrop);  // a barrel is not the bike
}

TEST_F(BarrelDropperTest, ResetBringsEveryBarrelToTheDropper) {
    build(2);
    run(0.1f);
    // The barrels are sent to different places, so ending at one common point cannot be left over
    // from the setup.
    barrels[0]->transform().setPosition(Vec3(50, 0, 50));
    barrels[1]->transform().setPosition(Vec3(-50, 3, 7));
    dropper->resetBarrels();
    // This is read before another frame runs. The barrels now share one point, and no physics step
    // has had the chance to move them from it.
    for (auto* b : barrels) EXPECT_EQ(b->transform().position(), Vec3(0, 20, 0));
}

}  // namespace
