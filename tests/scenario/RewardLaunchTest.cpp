// The daily calendar and the reward wheel through the launched game: --clock sets
// the local clock, buttons are pressed from the command line, videos end at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/store/KeyValueStore.h"
#include "monetisation/RewardTimer.h"
#include "platform/LocalClock.h"
#include "tests/scenario/GameLaunch.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the built game as a separate launch and judges it by what it leaves behind: the exit code,
// the error text, a JSON picture of the UI and the saved profile. launch() replaces ui and err, so
// checks on them concern the latest start, while claimTime() opens the profile afresh and reads
// what that start saved. The profile carries over between launches in a test, which is why most
// tests begin with a short start that stores the claim time and then start again at a later clock.
class RewardLaunch : public qf::test::GameLaunch {
protected:
    json ui;
    std::string err;

    int launch(const std::string& args) {
        // The consent question was answered at an earlier start: the ads may run.
        const qf::test::Launched r = launchGame("--scene 'Garage 1' --set Bool=1 " + args);
        ui = r.ui;
        err = r.err;
        return r.code;
    }
    std::string text(const std::string& path) const { return qf::test::textOf(ui, path); }
    uint64_t claimTime() {
        qf::KeyValueStore s(profilePath());
        return RewardTimer::parseTicks(s.getString("LastChestOpen", "")).value_or(0);
    }
    static uint64_t at(const char* text) { return uint64_t(*qf::ticksFromLocalText(text)); }
};

// Claim times count in ticks of 100 ns, so a second is ten million of them.
constexpr uint64_t kSecond = 10'000'000;
const std::string kPanel = "Menu Canvas/Daily Bonus Panel";

TEST_F(RewardLaunch, TheClockStartsWhereItIsSetAndTheDayIsFreeADayLater) {
    ASSERT_EQ(launch("--clock 2026-12-25T10:00:00 --seconds 3"), 0) << err;
    // The tolerance is a tenth of a second, 1,000,000 ticks.
    EXPECT_NEAR(double(claimTime() - at("2026-12-25T10:00:00")), 0, kSecond / 10.0) << "the first start stores the clock's time";
    EXPECT_EQ(text("Menu Canvas/Main Menu Panel/Daily Bonus Button/Timer"), " 23h 59m 57s")
        << "three seconds of unscaled time have passed";

    ASSERT_EQ(launch("--clock 2026-12-26T10:00:00 --press 'Claim Button' --seconds 4"), 0) << err;
    EXPECT_EQ(stored("TotalScore"), 200) << "the first day's 100 on the first start's 100";
    EXPECT_EQ(stored("ChestsOpened"), 1);
    const uint64_t claimed = claimTime();
    // The run lasts four seconds from 10:00:00, so the claim must fall in its second half.
    EXPECT_GT(claimed, at("2026-12-26T10:00:02")) << "pressed after the loading screen and half a second";
    EXPECT_LT(claimed, at("2026-12-26T10:00:04"));
    // With day 1 claimed, the countdown moves to the day 2 card. The claim came less than two
    // seconds before the end of the run, so either of two readings is right.
    const std::string status = text(kPanel + "/Day 2/Card/Status");
    EXPECT_TRUE(status == " 23h 59m 59s" || status == " 23h 59m 58s") << status;
}

TEST_F(RewardLaunch, AWatchedVideoClaimsTheWaitingDay) {
    ASSERT_EQ(launch("--clock 2026-12-25T10:00:00 --seconds 3"), 0) << err;
    // Two hours into the wait the day is not free yet, so the claim can come only from the
    // finished video.
    ASSERT_EQ(launch("--clock 2026-12-25T12:00:00 --ad-outcome complete --press 'Daily Bonus Button' "
                     "--press 'Video Claim Button' --seconds 5"),
              0)
        << err;
    EXPECT_EQ(stored("TotalScore"), 200);
    EXPECT_EQ(stored("ChestsOpened"), 1);
    EXPECT_GT(claimTime(), at("2026-12-25T12:00:00"));
}

TEST_F(RewardLaunch, ASkippedVideoClaimsNothing) {
    ASSERT_EQ(launch("--clock 2026-12-25T10:00:00 --seconds 3"), 0) << err;
    ASSERT_EQ(launch("--clock 2026-12-25T12:00:00 --ad-outcome skip --press 'Daily Bonus Button' "
                     "--press 'Video Claim Button' --seconds 5"),
              0)
        << err;
    EXPECT_EQ(stored("TotalScore"), 100);
    EXPECT_EQ(stored("ChestsOpened"), -1);
    // The claim time must still be the one from the first start, not the noon of the second.
    EXPECT_LT(claimTime(), at("2026-12-25T10:00:01")) << "the wait is not restarted";
}

TEST_F(RewardLaunch, TheWheelValueDrawsTheSegmentAndAFreeSpinPaysItAtRest) {
    // The first start stores the claim time; a day later the free spin is offered.
    ASSERT_EQ(launch("--clock 2026-12-25T10:00:00 --seconds 3"), 0) << err;
    // The calendar, free as well, opens first and is closed.
    const std::string presses = "--press 'Close Button' --press 'Spin Button' --press 'Free Spin Button' ";
    // Five seconds end the run while the wheel is still turning, which separates what the draw
    // grants from what the stop pays.
    ASSERT_EQ(launch("--clock 2026-12-26T10:00:30 --wheel-value 0.99 " + presses + "--seconds 5"),
              0)
        << err;
    EXPECT_EQ(stored("bikePurchased4"), 1) << "granted with the draw";
    EXPECT_EQ(stored("bikePurchased6"), 1);
    EXPECT_EQ(stored("TotalScore"), 100) << "nothing paid while the wheel turns";
    // The interrupted spin neither paid nor moved the claim time, so the same presses find the
    // free spin on offer again. Twelve seconds let it finish.
    ASSERT_EQ(launch("--clock 2026-12-26T10:00:30 --wheel-value 0.99 " + presses + "--seconds 12"),
              0)
        << err;
    EXPECT_EQ(stored("TotalScore"), 100 + 3000) << "segment 7 of assets/rewards.json";
    EXPECT_GT(claimTime(), at("2026-12-26T10:00:34")) << "the wait restarts when the wheel comes to rest";
    // The first eight characters reach the tens digit of the minutes, so any reading from 23h 50m
    // to 23h 59m passes and the exact stopping moment does not matter.
    EXPECT_EQ(text("Menu Canvas/Spin Panel/Timer").substr(0, 8), " 23h : 5");
}

TEST_F(RewardLaunch, BadClockAndWheelValuesAreRefused) {
    // 2026 is not a leap year, so the date is well formed but does not exist. Exit code 2 marks a
    // refused argument.
    EXPECT_EQ(launch("--clock 2026-02-29T10:00:00 --frames 1"), 2);
    EXPECT_NE(err.find("--clock"), std::string::npos) << err;
    EXPECT_EQ(launch("--wheel-value 2 --frames 1"), 2);
    EXPECT_NE(err.find("--wheel-value"), std::string::npos) << err;
}

}  // namespace
