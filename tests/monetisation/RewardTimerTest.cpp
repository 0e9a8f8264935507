// The wait shared by the daily calendar and the reward wheel: the stored claim
// time, the remaining seconds and the two countdown texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/anim/EasingCurve.h"
#include "monetisation/RewardTimer.h"
#include "platform/LocalClock.h"

namespace {

// Ticks in one second, which makes a millisecond 10'000 ticks.
constexpr uint64_t kSecond = 10'000'000;

struct CountdownCase {
    const char* name;
    float seconds;
    const char* calendar;
    const char* wheel;
};

class Countdown : public ::testing::TestWithParam<CountdownCase> {};

// One formatter serves both texts, and only the separators differ. 7509.4 s is 2 h (7200), 5 min
// (300) and 9.4 s, cut to 09. Minutes and seconds are padded to two digits, while hours are not
// padded and run on past 23, so a full day reads 24h.
TEST_P(Countdown, ReadsWholeHoursMinutesAndSeconds) {
    const CountdownCase& c = GetParam();
    EXPECT_EQ(RewardTimer::countdown(c.seconds, "h ", "m "), c.calendar);
    EXPECT_EQ(RewardTimer::countdown(c.seconds, "h : ", "m : "), c.wheel);
}

// The two "JustUnder" rows guard against rounding up: 59.999 must read 59 seconds, never 60 or a
// new minute.
INSTANTIATE_TEST_SUITE_P(Texts, Countdown,
                         ::testing::Values(CountdownCase{"TwoHoursFiveMinutesNine", 7509.4f, " 2h 05m 09s", " 2h : 05m : 09s"},
                                           CountdownCase{"ThreeMinutesFourPointSix", 184.6f, " 0h 03m 04s", " 0h : 03m : 04s"},
                                           CountdownCase{"JustUnderAMinute", 59.999f, " 0h 00m 59s", " 0h : 00m : 59s"},
                                           CountdownCase{"JustUnderAnHour", 3599.99f, " 0h 59m 59s", " 0h : 59m : 59s"},
                                           CountdownCase{"AFullDay", 86400, " 24h 00m 00s", " 24h : 00m : 00s"},
                                           CountdownCase{"Nothing", 0, " 0h 00m 00s", " 0h : 00m : 00s"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Elapsed ticks are cut to whole milliseconds before they are taken from the wait: 19'999 ticks
// count as 1 ms, so a wait of 5000 ms has 4.999 s left.
TEST(RewardTimer, RemainingSecondsCountTheUnsignedTickDifferenceInWholeMilliseconds) {
    const uint64_t last = 1000 * kSecond;
    const float day = 86'400'000;
    EXPECT_FLOAT_EQ(RewardTimer::remainingSeconds(last, last, day), 86400);
    // One hour gone: 86400 - 3600 = 82800.
    EXPECT_FLOAT_EQ(RewardTimer::remainingSeconds(last + 3600 * kSecond, last, day), 82800);
    // 9999 ticks are not yet a millisecond.
    EXPECT_FLOAT_EQ(RewardTimer::remainingSeconds(last + 19'999, last, 5000), 4.999f);
    EXPECT_FLOAT_EQ(RewardTimer::remainingSeconds(last + 86400 * kSecond, last, day), 0);
    // The result is not clamped at zero, so a wait that ended a second ago reads -1.
    EXPECT_FLOAT_EQ(RewardTimer::remainingSeconds(last + 86401 * kSecond, last, day), -1);
    // 50'000 ticks are 5 ms against a wait of 4 ms.
    EXPECT_LT(RewardTimer::remainingSeconds(last + 50'000, last, 4), 0) << "a millisecond past a short wait";
    // A clock set back before the claim wraps to a huge elapsed time: the wait is over.
    EXPECT_LT(RewardTimer::remainingSeconds(last - kSecond, last, day), -1e9f);
}

TEST(RewardTimer, OnlyAWholeDecimalTickCountParses) {
    EXPECT_EQ(RewardTimer::parseTicks("638712345678901234"), 638712345678901234ull);
    EXPECT_EQ(RewardTimer::parseTicks("0"), 0ull);
    // The largest 64-bit value still parses; one more, in the list below, is refused instead of
    // wrapping to 0.
    EXPECT_EQ(RewardTimer::parseTicks("18446744073709551615"), 18446744073709551615ull);
    // The whole string must be digits: blanks, signs, exponents and trailing letters each make it
    // fail.
    for (const char* bad : {"", " 12", "12 ", "-5", "+5", "12abc", "1e9", "18446744073709551616", "tomorrow"})
        EXPECT_FALSE(RewardTimer::parseTicks(bad)) << '"' << bad << '"';
}

// The argument is in milliseconds and the result in whole seconds, rounded down: 5999.9 gives 5,
// and anything under 1000 gives 0.
TEST(RewardTimer, TheReminderWaitsTheTruncatedMillisecondsInWholeSeconds) {
    EXPECT_EQ(RewardTimer::reminderSeconds(5000), 5);
    EXPECT_EQ(RewardTimer::reminderSeconds(5999.9f), 5);
    EXPECT_EQ(RewardTimer::reminderSeconds(86'400'000), 86400);
    EXPECT_EQ(RewardTimer::reminderSeconds(999), 0);
}

TEST(LocalClockText, ReadsACalendarTimeAndRefusesEverythingElse) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so month 11 is December.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 25;
    t.tm_hour = 9;
    t.tm_min = 30;
    t.tm_sec = 5;
    EXPECT_EQ(qf::ticksFromLocalText("2026-12-25T09:30:05"), qf::ticksFromLocalTime(t));
    // Tick 0 is midnight at the start of year 1, so year 0 in the list below has no tick value.
    EXPECT_EQ(qf::ticksFromLocalText("0001-01-01T00:00:00"), 0);
    // Each text breaks one rule: no leap day in 2026, month 13, hour 24, minute 60, a blank for
    // the T, no seconds, year 0, a one-digit month.
    for (const char* bad : {"2026-02-29T10:00:00", "2026-13-01T10:00:00", "2026-12-25T24:00:00", "2026-12-25T10:60:00",
                            "2026-12-25 10:00:00", "2026-12-25T10:00", "0000-01-01T00:00:00", "2026-1-25T10:00:00"})
        EXPECT_FALSE(qf::ticksFromLocalText(bad)) << bad;
    EXPECT_TRUE(qf::ticksFromLocalText("2028-02-29T10:00:00")) << "a leap day";
}

TEST(EasingCurve, PassesThroughItsKeysAndFollowsTheirSlopes) {
    // A key holds time, value, the slope arriving and the slope leaving. With all slopes 1 the
    // curve is the straight line value = time.
    EasingCurve linear({{0, 0, 1, 1}, {1, 1, 1, 1}});
    for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) EXPECT_NEAR(linear.evaluate(t), t, 1e-6f);
    EasingCurve easeOut({{0, 0, 0, 2}, {0.5f, 0.9f, 0.4f, 0.4f}, {1, 1, 0, 0}});
    EXPECT_FLOAT_EQ(easeOut.evaluate(0.5f), 0.9f);
    EXPECT_FLOAT_EQ(easeOut.evaluate(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(easeOut.evaluate(1.5f), 1.0f) << "holds the last value";
    // The slope is measured over a step of 0.01, not at the key itself, hence the wide tolerance
    // of 0.1.
    EXPECT_NEAR((easeOut.evaluate(0.01f) - easeOut.evaluate(0)) / 0.01f, 2, 0.1f) << "leaves the first key at its slope";
    EXPECT_NEAR((easeOut.evaluate(1) - easeOut.evaluate(0.99f)) / 0.01f, 0, 0.1f) << "arrives flat";
}

}  // namespace
