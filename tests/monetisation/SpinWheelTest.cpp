// The reward wheel on its own: the draw table, the resting angle of a spin in
// both directions, and the wait that only a free spin restarts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/store/KeyValueStore.h"
#include "monetisation/AdsHooks.h"
#include "monetisation/RewardTimer.h"
#include "monetisation/SpinWheel.h"
#include "platform/TestAppServices.h"
#include "ui/GarageUI.h"

namespace {

// A draw v from 0 to 1 and the segment it should give on a free spin and on a video spin.
struct DrawCase {
    const char* name;
    double v;
    int freeSpin, videoSpin;
};

class WheelDraw : public ::testing::TestWithParam<DrawCase> {};

// Limits are inclusive at the top: 0.15 still gives segment 0, and 0.1500001 gives 1.
TEST_P(WheelDraw, ABoundaryBelongsToTheLowerRow) {
    const DrawCase& c = GetParam();
    EXPECT_EQ(SpinWheel::segmentFor(c.v, true), c.freeSpin);
    EXPECT_EQ(SpinWheel::segmentFor(c.v, false), c.videoSpin);
}

// Both kinds of spin agree up to 0.95. Above it, 0.96 gives 6 on a free spin but 5 on a video
// spin, and 0.982 gives 6 against 7. Segment 3 is passed over: 0.70 gives 2 and 0.7000001 gives 4.
INSTANTIATE_TEST_SUITE_P(
    Table, WheelDraw,
    ::testing::Values(DrawCase{"Zero", 0, 0, 0}, DrawCase{"AtFifteen", 0.15, 0, 0},
                      DrawCase{"PastFifteen", 0.1500001, 1, 1}, DrawCase{"AtThirtyFive", 0.35, 1, 1},
                      DrawCase{"AtSeventy", 0.70, 2, 2}, DrawCase{"PastSeventy", 0.7000001, 4, 4},
                      DrawCase{"AtEightyFour", 0.84, 4, 4}, DrawCase{"AtNinetyFive", 0.95, 5, 5},
                      DrawCase{"NinetySix", 0.96, 6, 5}, DrawCase{"AtNinetySeven", 0.97, 6, 5},
                      DrawCase{"NinetyEightTwo", 0.982, 6, 7}, DrawCase{"AtNinetyEightFive", 0.985, 6, 7},
                      DrawCase{"NinetyNine", 0.99, 7, 7}, DrawCase{"One", 1, 7, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// A wheel with `segments` prizes of 100 x (n + 1), turning a plain object.
class WheelRig : public ::testing::Test {
protected:
    qf::TestAppServices device;
    qf::Engine engine;
    SpinWheel* wheel = nullptr;
    qf::SceneObject* disc = nullptr;
    // The delay in seconds of each reminder the wheel asked for, in order.
    std::vector<int> reminders;

    // Each test calls this itself, because the number of prizes decides the angle per segment.
    void build(int segments) {
        qf::AppServices::setCurrent(&device);
        RewardTimer::sendNotification = [this](int s) { reminders.push_back(s); };
        // The last claim is set to the present, so the wait of 60 s starts in full.
        engine.store().setString("LastChestOpen", std::to_string(device.ticks));
        disc = &qf::createObject("Disc");
        qf::SceneObject& o = qf::createObject("Wheel");
        wheel = &o.addComponent<SpinWheel>();
        for (int i = 0; i < segments; ++i) wheel->prize.push_back(100 * (i + 1));
        // Rises from 0 to 1, leaving fast and arriving with slope 0, which lets the wheel slow to
        // a stop.
        wheel->animationCurves.push_back(EasingCurve({{0, 0, 0, 2.5f}, {1, 1, 0, 0}}));
        wheel->randomTime = 2;
        wheel->speed = 5;
        wheel->msToWait = 60'000;
        wheel->rotateTransfrom = *disc;
        // Prizes, curve and timings are all in place before the first frame runs; tests read
        // anglePerItem straight after it.
        engine.advanceFrame(1.0f / 60);
    }
    void TearDown() override {
        RewardTimer::sendNotification = nullptr;
        // nextValue is static, so a draw left in it could decide a spin in a later test.
        SpinWheel::nextValue.reset();
        AdsHooks::reset();
        qf::AppServices::setCurrent(nullptr);
    }
    float roll() const { return disc->transform().localEulerAngles().z; }
    // Frames until the spin has come to rest.
    void spinOut() {
        // The cap of 600 frames is 10 s of play, so a wheel that never stops fails the assertion
        // below instead of hanging the run.
        for (int i = 0; i < 600 && wheel->spinning; ++i) engine.advanceFrame(1.0f / 60);
        ASSERT_FALSE(wheel->spinning);
    }
    // fmod keeps the sign of its argument, so 360 is added and the remainder taken again: -30
    // becomes 330, and 360 becomes 0.
    static float wrapped(float a) { return std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f); }
    // The shorter way round between two angles: for 350 and 10 the difference is 340, so the
    // result is 20.
    static float apart(float a, float b) {
        const float d = wrapped(a - b);
        return std::min(d, 360 - d);
    }
};

TEST_F(WheelRig, EightSegmentsRestAtThePointerPlusFortyFiveDegreesPerSegment) {
    build(8);
    EXPECT_FLOAT_EQ(wheel->anglePerItem, 45);
    // One draw for each segment listed below. No video row of the draw table lands on 3 or 6, so
    // neither is expected here.
    const double draws[] = {0.1, 0.3, 0.5, 0.8, 0.9, 0.99};
    const int segments[] = {0, 1, 2, 4, 5, 7};
    // The score is kept from spin to spin, so the expected total grows too: 100 after the first,
    // 300 after the second, and so on through both directions.
    int coins = 0;
    for (bool clockwise : {true, false}) {
        for (size_t i = 0; i < std::size(draws); ++i) {
            wheel->SetClockwise(clockwise);
            SpinWheel::nextValue = draws[i];
            wheel->SpinWithAd();
            ASSERT_TRUE(wheel->spinning);
            EXPECT_EQ(wheel->itemNumber, segments[i]);
            spinOut();
            coins += 100 * (segments[i] + 1);
            EXPECT_LT(apart(roll(), 90 + 45.0f * float(segments[i])), 0.01f)
                << (clockwise ? "clockwise" : "anticlockwise") << " onto segment " << segments[i] << " rests at " << roll();
            EXPECT_EQ(engine.store().getInt("TotalScore", 0), coins);
        }
    }
    EXPECT_TRUE(reminders.empty()) << "video spins schedule nothing";
}

// 360 / 7 is cut to 51, and seven segments then cover 357 degrees. A clockwise spin rests those 3
// left-over degrees further on: 195 for segment 2, against 192 the other way.
TEST_F(WheelRig, SevenSegmentsTakeFiftyOneDegreesAndAClockwiseSpinRestsThreeBeyond) {
    build(7);
    EXPECT_FLOAT_EQ(wheel->anglePerItem, 51);
    SpinWheel::nextValue = 0.5;  // segment 2
    wheel->SpinWithAd();
    spinOut();
    EXPECT_LT(apart(roll(), 90 + 2 * 51 + 3), 0.01f) << roll();
    wheel->SetClockwise(false);
    SpinWheel::nextValue = 0.5;
    wheel->SpinWithAd();
    spinOut();
    EXPECT_LT(apart(roll(), 90 + 2 * 51), 0.01f) << roll();
}

TEST_F(WheelRig, TheWheelEasesOutAndPaysOnlyWhenItComesToRest) {
    build(8);
    SpinWheel::nextValue = 0.4;  // segment 2: 300 coins
    wheel->SpinWithAd();
    // randomTime 2 gives 10 units of spin clock; at speed 5 that is 2 s.
    float lastStep = 1e9f, previous = roll();
    int frames = 0;
    while (wheel->spinning && frames < 600) {
        engine.advanceFrame(1.0f / 60);
        ++frames;
        EXPECT_EQ(engine.store().getInt("TotalScore", 0), wheel->spinning ? 0 : 300);
        float step = std::abs(roll() - previous);
        // A step across the 0/360 seam, say from 359 to 2, reads as 357; the shorter way round
        // gives the true 3.
        step = std::min(step, 360 - step);
        if (frames > 3 && wheel->spinning) {
            EXPECT_LE(step, lastStep + 0.5f) << "slows down, frame " << frames;
            EXPECT_LT(step, 40.0f) << "never jumps, frame " << frames;
        }
        lastStep = step;
        previous = roll();
    }
    // 2 s is 120 frames, and the tolerance allows 3 frames either way.
    EXPECT_NEAR(float(frames) / 60, 2.0f, 0.05f);
    EXPECT_EQ(engine.store().getInt("TotalScore", 0), 300);
}

TEST_F(WheelRig, OnlyTheFreeSpinRestartsTheWaitAndItDoesSoAtTheEnd) {
    build(8);
    const std::string before = engine.store().getString("LastChestOpen");
    // Twice the wait of 60 s, so the free spin is due.
    device.advanceSeconds(120);
    engine.advanceFrame(1.0f / 60);
    ASSERT_TRUE(wheel->ready());
    SpinWheel::nextValue = 0.1;
    wheel->Spin();
    engine.advanceFrame(1.0f / 60);
    EXPECT_EQ(engine.store().getString("LastChestOpen"), before) << "not while turning";
    EXPECT_TRUE(reminders.empty());
    // Were this call obeyed, a second prize could bring the score to 200.
    wheel->Spin();  // ignored while turning
    spinOut();
    EXPECT_EQ(engine.store().getInt("TotalScore", 0), 100) << "paid once";
    EXPECT_EQ(engine.store().getString("LastChestOpen"), std::to_string(device.ticks));
    // msToWait of 60'000 reaches the reminder as 60 s.
    EXPECT_EQ(reminders, std::vector<int>{60});
    EXPECT_FALSE(wheel->ready());
}

// 1, 2 and 3 choose 270, 180 and 0 degrees. Both 0 and the unlisted 7 give 90, the pointer angle
// that the resting tests above count from.
TEST_F(WheelRig, SetAngleEndKnowsFourPointers) {
    build(8);
    const int choices[] = {1, 2, 3, 0, 7};
    const float angles[] = {270, 180, 0, 90, 90};
    for (size_t i = 0; i < std::size(choices); ++i) {
        wheel->SetAngleEnd(choices[i]);
        EXPECT_FLOAT_EQ(wheel->angleSelected, angles[i]) << choices[i];
    }
}

// A free spin above 0.98 owns bike 4, above 0.985 bike 6 as well; exactly at a
// threshold it does not. A video spin never grants a bike.
TEST_F(WheelRig, AFreeSpinPastEachThresholdOwnsItsBike) {
    struct Case {
        double v;
        bool bike4, bike6;
    };
    const Case cases[] = {{0.97, false, false}, {0.98, false, false}, {0.9800001, true, false},
                          {0.985, true, false}, {0.9850001, true, true}, {1.0, true, true}};
    build(8);
    for (const Case& c : cases) {
        // Ownership is stored for good, so both keys are removed first, or a bike won in an
        // earlier case would count for this one.
        for (int bike : {4, 6}) engine.store().deleteKey(GarageUI::bikePurchasedKey(bike));
        SpinWheel::nextValue = c.v;
        wheel->Spin();
        spinOut();
        EXPECT_EQ(engine.store().getInt(GarageUI::bikePurchasedKey(4), 0), c.bike4 ? 1 : 0) << c.v;
        EXPECT_EQ(engine.store().getInt(GarageUI::bikePurchasedKey(6), 0), c.bike6 ? 1 : 0) << c.v;
        // The same draw is set again, so the two spins differ only in how they were started.
        SpinWheel::nextValue = c.v;
        for (int bike : {4, 6}) engine.store().deleteKey(GarageUI::bikePurchasedKey(bike));
        wheel->SpinWithAd();
        spinOut();
        // Checks for the key itself: a video spin must not even write a 0.
        EXPECT_FALSE(engine.store().hasKey(GarageUI::bikePurchasedKey(4))) << "video spin " << c.v;
        EXPECT_FALSE(engine.store().hasKey(GarageUI::bikePurchasedKey(6))) << "video spin " << c.v;
    }
}

}  // namespace
