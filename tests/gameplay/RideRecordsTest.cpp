// Best times kept in the profile per mode and level, and the medals a time earns.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "gameplay/RideRecords.h"

namespace {

// Supplies an engine with its store, and a medal table that knows one level. The table is set
// through a static call and not held by the fixture, so TearDown clears it to keep it from
// reaching later tests.
class RideRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RideRecords::setMedalTable([](int mode, int level) {
            // Mode 1, level 0 gives gold up to 11 s, silver up to 14.5 s and bronze up to 19 s.
            // Other levels get empty thresholds, which earn no medal.
            return mode == 1 && level == 0 ? MedalTimes{11, 14.5f, 19} : MedalTimes{};
        });
    }
    void TearDown() override { RideRecords::setMedalTable({}); }
    qf::Engine engine;
    qf::KeyValueStore& store = engine.store();
};

TEST_F(RideRecordsTest, AFirstTimeIsStoredASlowerOneKeptOutAFasterOneReplacesIt) {
    // A time is rounded to tenths before it is compared and stored, so 9.04 becomes 9.0. A
    // previous time of 0 means that none was kept.
    const auto first = RideRecords::record(1, 0, 9.04f);
    EXPECT_TRUE(first.newBest);
    EXPECT_FLOAT_EQ(first.time, 9.0f);
    EXPECT_FLOAT_EQ(first.previous, 0);
    EXPECT_FLOAT_EQ(store.getFloat("Best1_0", -1), 9.0f);

    // 12.36 rounds to 12.4, which lies between 11 and 14.5 and so earns silver, while the kept 9.0
    // still stands for gold.
    const auto slower = RideRecords::record(1, 0, 12.36f);
    EXPECT_FALSE(slower.newBest);
    EXPECT_FLOAT_EQ(slower.time, 12.4f);
    EXPECT_FLOAT_EQ(slower.previous, 9.0f);
    EXPECT_FLOAT_EQ(store.getFloat("Best1_0", -1), 9.0f);
    // The ride's medal is its own; the kept one follows the best.
    EXPECT_EQ(slower.medal, Medal::Silver);
    EXPECT_EQ(slower.bestMedal, Medal::Gold);

    // A tie is no new best.
    EXPECT_FALSE(RideRecords::record(1, 0, 8.96f).newBest);
    // The 8.96 just before rounded to 9.0 and only tied with the stored best; 8.5 is lower after
    // rounding too.
    const auto faster = RideRecords::record(1, 0, 8.5f);
    EXPECT_TRUE(faster.newBest);
    EXPECT_FLOAT_EQ(store.getFloat("Best1_0", -1), 8.5f);

    // Each mode and level keeps its own.
    RideRecords::record(2, 0, 30);
    RideRecords::record(0, 13, 200);
    EXPECT_FLOAT_EQ(store.getFloat("Best2_0", -1), 30);
    EXPECT_FLOAT_EQ(store.getFloat("Best0_13", -1), 200);
    EXPECT_FLOAT_EQ(RideRecords::best(1, 0), 8.5f);
    EXPECT_FLOAT_EQ(RideRecords::best(1, 1), 0);
}

TEST_F(RideRecordsTest, FreeRideAndClocklessRidesKeepNothing) {
    EXPECT_FALSE(RideRecords::record(3, 0, 9).newBest);
    EXPECT_FALSE(store.hasKey("Best3_0"));
    EXPECT_FALSE(RideRecords::record(1, 4, 0).newBest);
    // NaN needs its own case because it compares false with every number, so a test for time <= 0
    // alone would let it through.
    EXPECT_FALSE(RideRecords::record(1, 4, std::numeric_limits<float>::quiet_NaN()).newBest);
    EXPECT_FALSE(store.hasKey("Best1_4"));
    // A damaged stored best counts as none, so the next ride replaces it.
    store.setFloat("Best1_5", -4);
    EXPECT_TRUE(RideRecords::record(1, 5, 20).newBest);
    EXPECT_FLOAT_EQ(store.getFloat("Best1_5"), 20);
}

TEST(RideRecords, MedalsAtTheEdgesOfEachThreshold) {
    const MedalTimes t{11, 14.5f, 19};
    struct Case {
        float time;
        Medal medal;
    } cases[] = {
        {0.1f, Medal::Gold},   {11.0f, Medal::Gold},     {11.1f, Medal::Silver}, {14.5f, Medal::Silver},
        {14.6f, Medal::Bronze}, {19.0f, Medal::Bronze}, {19.1f, Medal::None},   {600, Medal::None},
        {0, Medal::None},
    };
    // A threshold belongs to the better medal: 11.0 is still gold and 11.1 is silver. A time of 0
    // lies under the gold limit but means no time, so it earns nothing.
    for (const Case& c : cases) EXPECT_EQ(RideRecords::medalFor(c.time, t), c.medal) << c.time;
    EXPECT_EQ(RideRecords::medalFor(5, MedalTimes{}), Medal::None);
    EXPECT_STREQ(RideRecords::medalName(Medal::Gold), "Medal Gold");
    EXPECT_STREQ(RideRecords::medalName(Medal::Silver), "Medal Silver");
    EXPECT_STREQ(RideRecords::medalName(Medal::Bronze), "Medal Bronze");
}

TEST(RideRecords, TimesReadAsMinutesSecondsAndTenths) {
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{9.0f, "0:09.0"}, {9.04f, "0:09.0"}, {9.06f, "0:09.1"}, {59.96f, "1:00.0"},
                 {61.25f, "1:01.3"}, {723.4f, "12:03.4"}, {0, "0:00.0"}};
    // Rounding comes before the split into minutes and seconds: 59.96 becomes 60.0 and carries to
    // 1:00.0 instead of reading 0:60.0. An exact half goes up, so 61.25 reads 1:01.3.
    for (const Case& c : cases) EXPECT_EQ(RideRecords::clockText(c.seconds), c.text) << c.seconds;
    EXPECT_EQ(RideRecords::bestKey(1, 0), "Best1_0");
    EXPECT_EQ(RideRecords::bestKey(2, 9), "Best2_9");
}

}  // namespace
