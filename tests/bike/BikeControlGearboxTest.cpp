/*
 * Tests gear changes from two sides: direct calls of ShiftUp and ShiftDown from chosen states, and
 * the automatic box picking gears from pedal input over many frames. Gear 0 serves as both reverse
 * and neutral, with NeutralGear telling them apart. An accepted shift plays the gear sound, sets
 * shiftTime and blocks further shifts for a while, so tests that shift repeatedly must advance
 * frames in between. The last test covers the rev limiter, which works without changing gear.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/bike/BikeControlTestRig.h"

using namespace qf;
using namespace qf::test;

namespace {

// One shift call: the state before it, the direction, and the state expected after it. `accepted`
// is separate from the gear because a shift can be accepted and still change nothing.
struct ShiftCase {
    const char* name;
    bool automatic;
    int gear;
    bool neutral;
    bool up;  // ShiftUp, else ShiftDown
    int wantGear;
    bool wantNeutral;
    bool accepted;
};

BikeRigOptions gearbox(bool automatic) {
    BikeRigOptions o;
    o.automaticGear = automatic;
    return o;
}

}  // namespace

TEST(BikeControlGearbox, ShiftRulesOfBothGearboxes) {
    // The manual box stops in neutral between reverse and first, while the automatic box goes
    // straight from one to the other. "First in neutral stays put" keeps both gear and neutral yet
    // counts as accepted, so the sound plays; a refused shift leaves sound and shiftTime
    // untouched.
    const ShiftCase cases[] = {
        {"manual neutral up to first", false, 0, true, true, 1, false, true},
        {"manual reverse up to neutral", false, 0, false, true, 0, true, true},
        {"manual second up to third", false, 2, false, true, 3, false, true},
        {"manual top gear refuses up", false, 5, false, true, 5, false, false},
        {"manual neutral down to reverse", false, 0, true, false, 0, false, true},
        {"manual first down to neutral", false, 1, false, false, 0, true, true},
        {"manual first in neutral stays put", false, 1, true, false, 1, true, true},
        {"manual third down to second", false, 3, false, false, 2, false, true},
        {"manual reverse refuses down", false, 0, false, false, 0, false, false},
        {"automatic reverse up to first", true, 0, false, true, 1, false, true},
        {"automatic first down to reverse", true, 1, false, false, 0, false, true},
        {"automatic reverse refuses down", true, 0, false, false, 0, false, false},
        {"automatic top gear refuses up", true, 5, false, true, 5, false, false},
    };
    for (const ShiftCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        BikeRig rig(engine, gearbox(c.automatic));
        BikeControl& bike = *rig.bike;
        bike.currentGear = c.gear;
        bike.NeutralGear = c.neutral;
        // Silenced first, so that a playing sound can only come from the one shift call below.
        rig.gear->stop();
        if (c.up)
            bike.ShiftUp();
        else
            bike.ShiftDown();
        EXPECT_EQ(bike.currentGear, c.wantGear);
        EXPECT_EQ(bike.NeutralGear, c.wantNeutral);
        EXPECT_EQ(rig.gear->isPlaying(), c.accepted);
        // shiftTime is not the blocking delay: a down-shift sets 2 here, yet the next test shifts
        // again 0.12 s after one.
        EXPECT_FLOAT_EQ(bike.shiftTime, c.accepted ? (c.up ? 1.0f : 2.0f) : 0.0f);
    }
}

TEST(BikeControlGearbox, ShiftsInsideTheDelayAreDropped) {
    Engine engine;
    BikeRig rig(engine, gearbox(false));
    BikeControl& bike = *rig.bike;
    bike.ShiftUp();  // neutral to first
    ASSERT_EQ(bike.currentGear, 1);

    rig.frames(45);  // 0.9 s: still inside the second after an up-shift
    bike.ShiftUp();
    EXPECT_EQ(bike.currentGear, 1);
    // 55 frames make 1.1 s since the up-shift, just past its one-second delay.
    rig.frames(10);
    bike.ShiftUp();
    EXPECT_EQ(bike.currentGear, 2);

    bike.ShiftDown();
    EXPECT_EQ(bike.currentGear, 2);  // a down-shift also waits out the up-shift's second
    rig.frames(55);
    bike.ShiftDown();
    EXPECT_EQ(bike.currentGear, 1);
    rig.frames(3);  // 0.06 s after a down-shift
    bike.ShiftDown();
    EXPECT_EQ(bike.currentGear, 1);
    // Six frames, 0.12 s in total, are enough after a down-shift while three were not, so that
    // delay lies between 0.06 and 0.12 s.
    rig.frames(3);
    bike.ShiftDown();
    EXPECT_EQ(bike.currentGear, 0);
    EXPECT_TRUE(bike.NeutralGear);
}

TEST(BikeControlGearbox, AutomaticBoxTakesFirstThenReverseAndBackPedalDrivesBackwards) {
    Engine engine;
    BikeRig rig(engine);
    BikeControl& bike = *rig.bike;
    rig.settle();
    ASSERT_EQ(bike.currentGear, 0);
    // The automatic box rests in reverse, not neutral, so throttle must first shift up before the
    // bike can go forward.
    EXPECT_FALSE(bike.NeutralGear);

    bike.accelFwd = 1;
    rig.frames(1);
    EXPECT_EQ(bike.currentGear, 1);

    bike.accelFwd = 0;
    bike.accelBack = -1;
    // These frames end about 0.42 s after the up-shift, inside its second; the next 40 bring it to
    // 1.22 s and release the gear.
    rig.frames(20);
    EXPECT_EQ(bike.currentGear, 1) << "the up-shift's delay holds the gear";
    rig.frames(40);
    EXPECT_EQ(bike.currentGear, 0);

    rig.frames(100);
    EXPECT_TRUE(bike.Backward);
    // Projects the velocity on the bike's forward direction, so a negative result means moving
    // backwards whichever way it faces.
    const float along = glm::dot(rig.body->velocity(), rig.root->transform().forward());
    EXPECT_LT(along, -0.5f) << "in reverse the back pedal drives backwards";
    EXPECT_LT(rig.rear().motorTorque, 0.0f);
}

TEST(BikeControlGearbox, AutomaticBoxShiftsUpThroughTheGearsUnderFullThrottle) {
    Engine engine;
    BikeRig rig(engine);
    BikeControl& bike = *rig.bike;
    rig.settle();
    bike.accelFwd = 1;
    std::vector<int> gears;
    rig.frames(750, [&] {
        // Records a gear only when it differs from the last one. The first entry is the resting
        // gear 0, taken before the first frame, so three entries mean at least two shifts in these
        // 15 s.
        if (gears.empty() || gears.back() != bike.currentGear) gears.push_back(bike.currentGear);
    });
    ASSERT_GE(gears.size(), 3u);
    EXPECT_TRUE(std::is_sorted(gears.begin(), gears.end())) << "no down-shift under steady throttle";
    EXPECT_GE(bike.currentGear, 2);
}

TEST(BikeControlGearbox, RevLimiterDropsToFiveThousandTwoHundred) {
    struct Case {
        const char* name;
        int gear;
        bool neutral;
        bool brake;
    };
    // Neutral revs on twice the idle; braked in first the throttle revs on the idle alone.
    const Case cases[] = {{"neutral", 0, true, false}, {"braked in first", 1, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        BikeRig rig(engine, gearbox(false));
        BikeControl& bike = *rig.bike;
        bike.currentGear = c.gear;
        bike.NeutralGear = c.neutral;
        bike.accelFwd = 1;
        float highest = 0;
        int drops = 0;
        float previous = 0;
        rig.frames(300, [&] {
            bike.brake = c.brake;
            highest = std::max(highest, bike.motorRPM);
            // Counts arrivals at exactly 5200, the value the limiter writes. Comparing with the
            // previous frame keeps a value that stays there from being counted twice.
            if (bike.motorRPM == 5200.0f && previous != 5200.0f) ++drops;
            previous = bike.motorRPM;
        });
        EXPECT_LE(highest, 5500.0f);
        EXPECT_GT(highest, 5100.0f);
        EXPECT_GE(drops, 1);
        EXPECT_GE(bike.motorRPM, 5200.0f);
        EXPECT_EQ(bike.currentGear, c.gear);
    }
}
