// The countdown on a real "City 1": its label, and the results it raises from the
// current mission record.
#include <gtest/gtest.h>

#include "gameplay/CountDownTimerScript.h"
#include "gameplay/LevelDescription.h"
#include "tests/scenario/CitySession.h"

namespace {

using namespace qf;
using namespace qf::test;

// Fetched through the game manager at each call; the tests write its counter directly to jump
// close to zero instead of playing the whole level time.
CountDownTimerScript& timer(CitySession& city) { return *city.gm().timer; }

TEST(Countdown, TheLabelShowsMinutesAndSecondsWithoutHours) {
    // Fractions are cut, not rounded: 59.99 shows 00:59, not 01:00. Whole hours drop out: 3605 s
    // is 1 h 0 min 5 s and shows 00:05.
    struct Case {
        float left;
        const char* shown;
    } cases[] = {{65.5f, "01:05"}, {3605, "00:05"}, {59.99f, "00:59"}, {0.5f, "00:00"}, {600, "10:00"}};
    for (const Case& c : cases) EXPECT_EQ(CountDownTimerScript::timeText(c.left), c.shown) << c.left;

    CitySession city({ParkingMode, 0});
    EXPECT_TRUE(timer(city).isTimeStart);
    // The counter has already lost one frame by the time the session is handed over.
    EXPECT_FLOAT_EQ(timer(city).timeCounter, city.gm().currentLevel->component<LevelDescription>()->LevelTime - CitySession::kFrame);
    // The extra frame is what the next step takes off, so the label is drawn at 65.5 s.
    timer(city).timeCounter = 65.5f + CitySession::kFrame;
    city.frames(1);
    EXPECT_EQ(CitySession::text(timer(city).timerText), "01:05");
    Time::setTimeScale(0);
    city.seconds(2);
    EXPECT_NEAR(timer(city).timeCounter, 65.5f, 1e-3f) << "nothing runs while paused";
}

TEST(Countdown, ExactlyZeroRaisesNothingAndBelowZeroFailsATimedMission) {
    CitySession city;
    CanvasManager& hud = city.hud();
    hud.SelectMission(9);
    hud.AcceptMission();
    ASSERT_TRUE(city.gm().allMissions[9].isTimeDependent);
    // Holding exactly one frame makes the subtraction land on 0 itself, which the exact comparison
    // below needs.
    timer(city).timeCounter = CitySession::kFrame;
    city.frames(1);
    ASSERT_EQ(timer(city).timeCounter, 0);
    // Still true while no outcome has been raised; it reads false once the failure has been shown.
    EXPECT_TRUE(timer(city).callForOnce);
    EXPECT_FALSE(CitySession::shown(hud.WarningPanel)) << CitySession::text(hud.WarningText);
    EXPECT_FALSE(CitySession::shown(hud.missionFailedPanel));
    // This frame takes the counter below zero and brings up the warning; the failed panel is
    // checked one frame later.
    city.frames(1);
    EXPECT_TRUE(CitySession::shown(hud.WarningPanel));
    EXPECT_EQ(CitySession::text(hud.WarningText), "Time is over.");
    city.frames(1);
    EXPECT_TRUE(CitySession::shown(hud.missionFailedPanel));
    EXPECT_FALSE(timer(city).callForOnce);
}

TEST(Countdown, ATimedMissionDoneWithTimeLeftSucceeds) {
    CitySession city({FreeMode, 0, 1, 0});
    CanvasManager& hud = city.hud();
    hud.SelectMission(9);
    hud.AcceptMission();
    timer(city).timeCounter = 0.3f;
    city.gm().allMissions[9].isMissionComplete = true;
    city.frames(3);
    EXPECT_TRUE(CitySession::shown(hud.missionCompletePanel));
    EXPECT_FALSE(CitySession::shown(hud.missionFailedPanel));
    EXPECT_GT(city.engine.store().getInt("TotalScore", 0), 0);
}

// Done with exactly no time left is not a success (nor yet a failure): only time
// left completes a timed mission.
TEST(Countdown, ATimedMissionDoneAtExactlyZeroDoesNotSucceed) {
    CitySession city({FreeMode, 0, 1, 0});
    CanvasManager& hud = city.hud();
    hud.SelectMission(9);
    hud.AcceptMission();
    // Read after accepting, so a later difference could only come from finishing the mission.
    const int before = city.engine.store().getInt("TotalScore", 0);
    timer(city).timeCounter = CitySession::kFrame;
    city.gm().allMissions[9].isMissionComplete = true;
    city.frames(1);
    ASSERT_EQ(timer(city).timeCounter, 0);
    EXPECT_TRUE(timer(city).callForOnce) << "the mission was judged at exactly 0";
    // These frames carry the counter below zero, and the completion flag set earlier must still
    // pay nothing.
    city.frames(3);
    EXPECT_FALSE(CitySession::shown(hud.missionCompletePanel));
    EXPECT_EQ(city.engine.store().getInt("TotalScore", 0), before);
}

TEST(Countdown, AnUntimedMissionOutlivesItsCounterAndStillCompletes) {
    CitySession city;
    CanvasManager& hud = city.hud();
    hud.SelectMission(5);
    hud.AcceptMission();
    ASSERT_FALSE(city.gm().allMissions[5].isTimeDependent);
    EXPECT_FALSE(CitySession::shown(hud.timerBg)) << "mission 5 counts down without its box";
    // One second from 0.2 s leaves the counter near -0.8, well past the point where a timed
    // mission fails.
    timer(city).timeCounter = 0.2f;
    city.seconds(1);
    EXPECT_LT(timer(city).timeCounter, 0);
    EXPECT_FALSE(CitySession::shown(hud.missionFailedPanel));
    EXPECT_FALSE(CitySession::shown(hud.WarningPanel));
    // Set only once the counter is negative, so success here cannot depend on time left.
    city.gm().allMissions[5].isMissionComplete = true;
    city.frames(3);
    EXPECT_TRUE(CitySession::shown(hud.missionCompletePanel));
}

TEST(Countdown, AParkingLevelRunsOutOfTimeAndPaysNothing) {
    // The score checks below expect to find this 70 unchanged.
    CitySession city({ParkingMode, 0, 1, 70});
    CanvasManager& hud = city.hud();
    // Zero is passed halfway through the second, which leaves frames for the warning and then the
    // panel.
    timer(city).timeCounter = 0.5f;
    city.seconds(1);
    EXPECT_EQ(CitySession::text(hud.WarningText), "Time is over.");
    EXPECT_TRUE(CitySession::shown(hud.missionFailedPanel));
    EXPECT_FALSE(CitySession::shown(hud.FailedPanel_ContinueButton));
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(city.engine.store().getInt("TotalScore", 0), 70);
    // Parking afterwards changes nothing.
    hud.LevelComplete();
    // The failure stopped the clock; it has to run again, or the half second below would pass
    // without game time and prove nothing about a late reward.
    Time::setTimeScale(1);
    city.seconds(0.5f);
    EXPECT_EQ(city.engine.store().getInt("TotalScore", 0), 70);
}

}  // namespace
