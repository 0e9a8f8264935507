// A level ridden by the level bot to its end: its time against the stored best on
// the completion panel, the best kept in the profile, and the level list after.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/CountDownTimerScript.h"
#include "gameplay/RideRecords.h"
#include "tests/scenario/CitySession.h"

namespace {

using namespace qf;

struct Pilot {
    explicit Pilot(const char* name) { content::setGameplayAutopilot(name); }
    ~Pilot() { content::setGameplayAutopilot(""); }
};

// Rides parking level 1 with `stored` as the best before (0 for none) and
// returns once the completion panel shows.
struct Ride {
    float stored;
    bool newBest;
};

class BestTime : public testing::TestWithParam<Ride> {};

TEST_P(BestTime, TheBotsRideOfParkingLevel1IsTimedAgainstTheBest) {
    const Ride c = GetParam();
    Pilot pilot("level");
    test::CitySession city({ParkingMode, 0, 1, 0}, [&] {
        if (c.stored > 0) city.engine.store().setFloat("Best1_0", c.stored);
    });
    CanvasManager& hud = city.hud();
    for (int i = 0; i < 40 * 60 && !test::CitySession::shown(hud.missionCompletePanel); ++i) city.frames(1);
    ASSERT_TRUE(test::CitySession::shown(hud.missionCompletePanel));

    // The countdown ran from the ride's start to the parking: the same ride on the fixed step.
    const float ride = RideRecords::rounded(hud.timer->elapsed);
    EXPECT_GT(ride, 5.0f);
    EXPECT_LT(ride, 11.0f) << "the level's gold time";
    EXPECT_EQ(test::CitySession::text(hud.CompleteTimeText), "Time " + RideRecords::clockText(ride));
    EXPECT_EQ(test::CitySession::shown(hud.NewBestText), c.newBest);
    const float kept = city.engine.store().getFloat("Best1_0", -1);
    EXPECT_FLOAT_EQ(kept, c.newBest ? ride : c.stored);
    // The ride's own medal: the bot rides within gold.
    EXPECT_TRUE(test::CitySession::shown(hud.CompleteMedals[0]));
    EXPECT_EQ(hud.CompleteMedals[0]->name, "Medal Gold");
    EXPECT_FALSE(test::CitySession::shown(hud.CompleteMedals[1]));
    EXPECT_FALSE(test::CitySession::shown(hud.CompleteMedals[2]));
}

INSTANTIATE_TEST_SUITE_P(Stored, BestTime,
                         testing::Values(Ride{0, true},      // a first time is stored
                                         Ride{3.0f, false},  // a faster best is kept
                                         Ride{40.0f, true}), // a slower one is replaced
                         [](const auto& info) {
                             return info.param.stored == 0 ? std::string("None")
                                                           : "Best" + std::to_string(int(info.param.stored));
                         });

}  // namespace
