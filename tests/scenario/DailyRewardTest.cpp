// The daily reward calendar in the menu scene: the first start, the wait, the free
// claim and the video claim, the days that give bikes, the wrap after the last day,
// and the panel that opens by itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "monetisation/AdsHooks.h"
#include "monetisation/Daily_Reward_Manager.h"
#include "monetisation/RewardTimer.h"
#include "platform/LocalNotifications.h"
#include "tests/scenario/MenuRun.h"

namespace {

using namespace qf;

// The tests start a menu on a seeded store and a device clock they move by hand, then read the
// calendar back through its cards, the coins, the stored claim time and the reminders asked for.
// Most go through Calendar, which seeds a past claim and then shifts the clock; the first-start
// test uses a bare MenuRun because it needs a store without one. A claim, free or by video, is
// expected to pay, move the day on, store the current time and ask for one reminder, so those four
// are checked together.
const std::string kPanel = "Menu Canvas/Daily Bonus Panel";
constexpr double kDay = 86400;

// Days are counted from 0 in the store but from 1 in the scene, so day(2) is the card under "Day
// 3".
std::string day(int i) { return kPanel + "/Day " + std::to_string(i + 1) + "/Card"; }

// A menu whose calendar last paid `sinceClaim` seconds ago, at day `current`.
class Calendar {
public:
    // Declared before run, so it is built earlier and destroyed later than the menu whose
    // reminders it collects.
    std::vector<int> reminders;
    MenuRun run;

    // The claim time is written while the store is seeded, and the clock moves afterwards, so the
    // stored time ends up sinceClaim seconds old. A negative value puts the clock before the
    // claim.
    explicit Calendar(double sinceClaim = 0, int current = 0, const MenuRun::Seed& more = {})
        : run([&](KeyValueStore& s) {
              s.setInt("IsFirstTime", 1);
              s.setInt("TotalScore", 1000);
              s.setInt("ChestsOpened", current);
              // Claimed at the device's start time; the clock then moves on.
              s.setString("LastChestOpen", std::to_string(AppServices::current().localClockTicks()));
              // Runs last so that a test can overwrite any key seeded above.
              if (more) more(s);
          }) {
        RewardTimer::sendNotification = [this](int seconds) { reminders.push_back(seconds); };
        run.device.advanceSeconds(sinceClaim);
    }
    // The hook is static and captures this object, so it must not outlive it.
    ~Calendar() { RewardTimer::sendNotification = nullptr; }

    Daily_Reward_Manager& manager() { return *Daily_Reward_Manager::Instance; }
    // The default of -1 tells a missing key from day 0.
    int current() { return run.engine.store().getInt("ChestsOpened", -1); }
    uint64_t stored() { return RewardTimer::stored().value_or(0); }
    uint64_t now() { return uint64_t(run.device.ticks); }
};

// The reminders the menu's notification manager schedules.
class RecordingNotifications : public qf::LocalNotifications {
public:
    std::vector<int64_t> fireTicks;
    void registerChannel(const qf::NotificationChannel&) override {}
    qf::NotificationStatus status(int) override { return qf::NotificationStatus::Unknown; }
    void cancel(int) override {}
    void cancelAll() override {}
    int send(const qf::LocalNotification& n, const std::string&) override {
        fireTicks.push_back(n.fireTicks);
        return int(fireTicks.size());
    }
};

// The recorder is installed before the menu is built, so that a reminder scheduled during start-up
// is caught, and removed before it goes out of scope.
TEST(DailyReward, FirstStartStoresTheTimeAndWaitsADayBeforeDayOneIsFree) {
    RecordingNotifications reminders;
    qf::LocalNotifications::setCurrent(&reminders);
    MenuRun run;
    run.pastLoading();
    EXPECT_EQ(RewardTimer::stored(), uint64_t(run.device.ticks));
    // Ticks are 10,000,000 to the second, so a day is 864,000,000,000 of them; the LL keeps the
    // product out of 32-bit range.
    EXPECT_EQ(reminders.fireTicks, std::vector<int64_t>{run.device.ticks + 86400LL * 10'000'000})
        << "the reminder for the first free day";
    qf::LocalNotifications::setCurrent(nullptr);
    EXPECT_FALSE(run.shown(kPanel)) << "nothing is free yet";
    EXPECT_EQ(run.text("Menu Canvas/Main Menu Panel/Daily Bonus Button/Timer"), " 24h 00m 00s");
    run.ui().GotoDailyBonuspanel();
    run.frames(1);
    EXPECT_EQ(run.text(day(0) + "/Status"), " 24h 00m 00s");
    EXPECT_FALSE(run.shown(day(0) + "/Claim Button"));
    EXPECT_TRUE(run.shown(day(0) + "/Video Claim Button")) << "the video claims at once";
    EXPECT_EQ(run.text(day(1) + "/Status"), "COMING SOON!");
}

struct WaitCase {
    const char* name;
    double since;
    const char* status;
    bool free;
};

class DailyRewardWait : public ::testing::TestWithParam<WaitCase> {};

// The stored day is 2, so day 2's card is the current one, day 1 is already claimed and day 3 is
// still to come. The two claim buttons are never shown together: video while waiting, free
// afterwards.
TEST_P(DailyRewardWait, TheCurrentDayIsFreeOnlyOnceTheWaitIsOver) {
    const WaitCase& c = GetParam();
    Calendar cal(c.since, 2);
    cal.run.pastLoading();
    cal.run.ui().GotoDailyBonuspanel();
    cal.run.frames(1);
    EXPECT_EQ(cal.run.text(day(2) + "/Status"), c.status);
    EXPECT_EQ(cal.manager().mainTimer->text, c.status) << "on the main menu's button too";
    EXPECT_EQ(cal.run.shown(day(2) + "/Claim Button"), c.free);
    EXPECT_EQ(cal.run.shown(day(2) + "/Video Claim Button"), !c.free);
    EXPECT_EQ(cal.run.text(day(1) + "/Status"), "Claimed");
    EXPECT_EQ(cal.run.text(day(3) + "/Status"), "COMING SOON!");
    EXPECT_TRUE(cal.run.shown(kPanel + "/Day 3/Glow")) << "the current day glows";
    EXPECT_FALSE(cal.run.shown(kPanel + "/Day 2/Glow"));
}

// The wait left is a day less the time since the claim: 7205 s reads 2h 00m 05s, and 184.6 s drops
// its fraction to read 3m 04s. At exactly a day the label is at zero but the day is not yet free.
// A clock behind the claim counts as free instead of stretching the wait.
INSTANTIATE_TEST_SUITE_P(Times, DailyRewardWait,
                         ::testing::Values(WaitCase{"JustClaimed", 0, " 24h 00m 00s", false},
                                           WaitCase{"TwoHoursLeft", kDay - 7205, " 2h 00m 05s", false},
                                           WaitCase{"ThreeMinutesFourLeft", kDay - 184.6, " 0h 03m 04s", false},
                                           WaitCase{"ExactlyADay", kDay, " 0h 00m 00s", false},
                                           WaitCase{"ADayLater", kDay + 1, "CLAIM", true},
                                           WaitCase{"ClockSetBack", -3600, "CLAIM", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ClaimCase {
    const char* name;
    int current;
    int coins;  // the day's amount in assets/rewards.json
    int next;
    int bike;  // owned after the claim; -1 none
};

class DailyRewardClaim : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(DailyRewardClaim, AFreeClaimPaysTheDayMovesOnAndRestartsTheWait) {
    const ClaimCase& c = GetParam();
    Calendar cal(kDay + 60, c.current);
    cal.run.pastLoading();
    ASSERT_TRUE(cal.run.shown(kPanel)) << "a free day opens the calendar by itself";
    // Taken before the press, as the claim must store the time at which it was made.
    const uint64_t claimedAt = cal.now();
    cal.run.press(day(c.current) + "/Claim Button");
    EXPECT_EQ(cal.run.coins(), 1000 + c.coins);
    EXPECT_EQ(cal.run.text("Menu Canvas/Score/Score Text"), format::money(1000 + c.coins));
    EXPECT_EQ(cal.current(), c.next);
    EXPECT_EQ(cal.stored(), claimedAt);
    // Exactly one entry: starting with a stored claim time asks for no reminder, and the claim
    // asks for one a day ahead.
    EXPECT_EQ(cal.reminders, std::vector<int>{86400});
    // Both gift bikes are checked in each case, so a day with bike -1 also proves that neither was
    // given.
    for (int bike : {3, 7})
        EXPECT_EQ(GarageUI::isBikeOwned(bike), bike == c.bike) << "bike " << bike;
    EXPECT_FALSE(cal.run.shown(day(c.next) + "/Claim Button")) << "the next day waits";
    EXPECT_TRUE(cal.run.shown(day(c.next) + "/Video Claim Button"));
    EXPECT_EQ(cal.run.text(day(c.next) + "/Status"), " 24h 00m 00s");
    EXPECT_FALSE(cal.run.shown(day(c.current) + "/Claim Button"));
}

// Index 6 is the last day, so its claim goes back to 0 and not on to 7.
INSTANTIATE_TEST_SUITE_P(Days, DailyRewardClaim,
                         ::testing::Values(ClaimCase{"DayOne", 0, 100, 1, -1}, ClaimCase{"DayFourOwnsBikeThree", 3, 500, 4, 3},
                                           ClaimCase{"DaySix", 5, 1000, 6, -1},
                                           ClaimCase{"DaySevenOwnsBikeSevenAndWraps", 6, 2000, 0, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

// An hour after the last claim 23 hours are still to wait, yet the second day's 200 coins are paid
// on top of the 1000 seeded.
TEST(DailyReward, AVideoClaimPaysTheWaitingDayAtOnce) {
    Calendar cal(3600, 1);
    cal.run.pastLoading();
    ASSERT_FALSE(cal.run.shown(kPanel));
    ASSERT_TRUE(AdsHooks::dailyRewardChest) << "reward id 5 reaches the calendar";
    AdsHooks::dailyRewardChest();
    cal.run.frames(1);
    EXPECT_EQ(cal.run.coins(), 1200);
    EXPECT_EQ(cal.current(), 2);
    EXPECT_EQ(cal.stored(), cal.now()) << "the wait starts again";
    EXPECT_EQ(cal.reminders, std::vector<int>{86400});
}

// Text that does not parse is handled like a first start: the current time is stored and a full
// day's wait begins.
TEST(DailyReward, AStoredTimeThatIsNoTickCountReadsAsNone) {
    Calendar cal(0, 0, [](KeyValueStore& s) { s.setString("LastChestOpen", "next tuesday"); });
    cal.run.frames(2);
    EXPECT_EQ(cal.stored(), cal.now()) << "stored afresh";
    EXPECT_EQ(cal.reminders, std::vector<int>{86400});
    EXPECT_GT(cal.manager().remainingSeconds(), 86000);
}

TEST(DailyReward, ADayOutsideTheCalendarReadsAsTheFirstDay) {
    // Stored day 9 lies past the last index, 6, so the claim pays day 0's 100 coins and moves on
    // to 1.
    Calendar cal(kDay + 5, 9);
    cal.run.pastLoading();
    cal.run.press(day(0) + "/Claim Button");
    EXPECT_EQ(cal.run.coins(), 1100);
    EXPECT_EQ(cal.current(), 1);
}

TEST(DailyReward, TheCalendarOpensOnlyOnceTheLoadingScreenAndTheRatePromptAreGone) {
    Calendar cal(kDay + 5, 0);
    cal.run.seconds(1);
    EXPECT_FALSE(cal.run.shown(kPanel)) << "not over the loading screen";
    cal.run.seconds(1.2f);
    ASSERT_TRUE(cal.run.shown(kPanel));
    cal.run.press(kPanel + "/Close Button");
    EXPECT_FALSE(cal.run.shown(kPanel)) << "closed with the day still free, it stays closed";
    cal.run.frames(30);
    EXPECT_FALSE(cal.run.shown(kPanel));
}

TEST(DailyReward, TheRatePromptIsNotCoveredAndTheCalendarFollowsIt) {
    // One second of waiting is left, which keeps the calendar shut until the prompt is in place;
    // the 5 s added below then make the day free behind it.
    Calendar cal(kDay - 1, 0);
    cal.run.pastLoading();
    SceneObject& prompt = createObject("Rate Prompt Stand-in");
    cal.run.ui().RateUsPanel = prompt;
    cal.run.device.advanceSeconds(5);
    cal.run.frames(10);
    EXPECT_FALSE(cal.run.shown(kPanel)) << "the prompt keeps the screen";
    prompt.setActive(false);
    cal.run.frames(1);
    EXPECT_TRUE(cal.run.shown(kPanel));
    EXPECT_TRUE(cal.run.shown(day(0) + "/Claim Button"));
}

}  // namespace
