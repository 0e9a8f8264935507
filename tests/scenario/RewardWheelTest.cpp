// The reward wheel in the menu scene: the countdown and the ready look, the free
// spin with its bike grants, the video spin, the prize panel, and the calendar
// that waits for a spin to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "monetisation/AdsHooks.h"
#include "monetisation/RewardTimer.h"
#include "monetisation/SpinWheel.h"
#include "tests/scenario/MenuRun.h"

namespace {

using namespace qf;

// Drives the reward wheel inside a running menu scene, with the device clock and the draw under
// the test's control. A Wheel fixture seeds the save, moves the clock on by a chosen time and
// opens the spin panel. A test then forces the draw through SpinWheel::nextValue, starts a free or
// video spin, runs frames until the wheel rests and compares coins, claim time, reminders and
// panels. The forced draw and the reminder callback are static, so they are shared between tests
// and must be cleared after each.
const std::string kPanel = "Menu Canvas/Spin Panel";
const std::string kGiven = "Menu Canvas/Spin Reward Given Panel";
constexpr double kDay = 86400;

// Starts with 1000 coins and a claim stored at the current clock, so the constructor's argument is
// the number of seconds already waited.
class Wheel {
public:
    // Declared before run, so it is built first and outlives it; the reminder callback writes
    // here.
    std::vector<int> reminders;
    MenuRun run;

    explicit Wheel(double sinceClaim)
        : run([](KeyValueStore& s) {
              s.setInt("IsFirstTime", 1);
              s.setInt("TotalScore", 1000);
              s.setString("LastChestOpen", std::to_string(AppServices::current().localClockTicks()));
          }) {
        RewardTimer::sendNotification = [this](int seconds) { reminders.push_back(seconds); };
        // The clock moves before the loading screen is passed, so the menu comes up with the wait
        // already at the wanted point.
        run.device.advanceSeconds(sinceClaim);
        run.pastLoading();
        run.ui().GoToSpinPanel();
        run.frames(1);
    }
    // The callback holds this object's address and would dangle once it is gone, and a leftover
    // nextValue could decide the draw of a later test.
    ~Wheel() {
        RewardTimer::sendNotification = nullptr;
        SpinWheel::nextValue.reset();
    }
    SpinWheel& wheel() { return *SpinWheel::Instance; }
    // Also false when the object is missing or carries no Button.
    bool interactable(const std::string& path) {
        SceneObject* o = run.find(path);
        return o && o->component<Button>() && o->component<Button>()->interactable();
    }
    // The limit of 1200 frames turns a wheel that never stops into a failure instead of a hang.
    // The ASSERT leaves only this method; the calling test carries on.
    void spinOut() {
        for (int i = 0; i < 1200 && wheel().spinning; ++i) run.frames(1);
        ASSERT_FALSE(wheel().spinning);
    }
};

TEST(RewardWheel, WhileWaitingTheWheelCountsDownAndOnlyTheVideoSpins) {
    // 7509 seconds are left: 2 × 3600 + 5 × 60 + 9, hence 2h 05m 09s.
    Wheel w(kDay - 7509);
    EXPECT_EQ(w.run.text(kPanel + "/Timer"), " 2h : 05m : 09s");
    EXPECT_EQ(w.run.text(kPanel + "/Free Spin Button/Spin Timer"), " 2h : 05m : 09s");
    EXPECT_FALSE(w.run.shown(kPanel + "/Free Spin Button/Spin Text"));
    EXPECT_TRUE(w.run.shown(kPanel + "/Free Spin Button/Timer Icon"));
    EXPECT_FALSE(w.run.shown(kPanel + "/Spin Button Glow"));
    EXPECT_FALSE(w.interactable(kPanel + "/Free Spin Button"));
    EXPECT_TRUE(w.interactable(kPanel + "/Video Spin Button"));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(w.run.text(kPanel + "/Wheel/Segment " + std::to_string(i) + "/Prize"),
                  format::money(w.wheel().prize[size_t(i)]));
}

// Each prize number lies inside its own segment, clear of the coin picture and of
// the divider lines, at every roll of the wheel.
TEST(RewardWheel, EachPrizeNumberFitsItsSegmentClearOfItsPicture) {
    Wheel w(kDay);
    SceneObject* wheelObject = w.run.find(kPanel + "/Wheel");
    ASSERT_NE(wheelObject, nullptr);
    // At 90 degrees segment 0 rests under the pointer. 157.5 is 67.5 further, one and a half
    // segments of 45, which puts a divider line there instead.
    for (float roll : {90.0f, 101.0f, 157.5f}) {
        wheelObject->transform().setLocalRotation(math::euler(0, 0, roll));
        w.run.frames(1);
        const Rectangle face = wheelObject->component<UiRect>()->screenRect();
        const Vec2 centre(face.x + face.width / 2, face.y + face.height / 2);
        const float rim = face.width / 2 * 0.93f;
        const float pxPerUnit = face.width / 470.0f;
        for (int i = 0; i < 8; ++i) {
            SceneObject* seg = w.run.find(kPanel + "/Wheel/Segment " + std::to_string(i));
            ASSERT_NE(seg, nullptr);
            Text* prize = seg->findChild("Prize")->component<Text>();
            const Rectangle box = prize->object().component<UiRect>()->screenRect();
            // The rendered picture gives the size of the number as drawn; its box may be larger.
            ImagePtr drawn = prize->rendered(pxPerUnit, 0);
            ASSERT_TRUE(drawn);
            const float hw = float(drawn->width) / 2, hh = float(drawn->height) / 2;
            const Vec2 c(box.x + box.width / 2, box.y + box.height / 2);
            EXPECT_LE(float(drawn->width), box.width + 1) << prize->text << " wider than its box";
            // The middle of segment i on the screen, as the face draws it.
            const Vec2 towards = glm::normalize(seg->component<UiRect>()->screenRect().center() - centre);
            const Rectangle picture = seg->component<UiRect>()->screenRect();
            // The rim circle and the segment's wedge are both convex, so if the four corners of
            // the number lie inside them, the whole rectangle does.
            for (Vec2 corner : {c + Vec2(-hw, -hh), c + Vec2(hw, -hh), c + Vec2(-hw, hh), c + Vec2(hw, hh)}) {
                const Vec2 d = corner - centre;
                EXPECT_LT(glm::length(d), rim) << prize->text << " runs over the rim";
                // Rounding can push the dot product of two unit vectors just past 1, where acos
                // gives NaN, hence the clamp. The factor turns radians into degrees.
                const float off = std::acos(std::clamp(glm::dot(glm::normalize(d), towards), -1.0f, 1.0f)) * 57.29578f;
                // Eight segments of 45 degrees reach 22.5 to either side of their middle; one
                // degree is kept as a margin.
                EXPECT_LT(off, 22.5f - 1.0f) << prize->text << " crosses a segment line at roll " << roll;
            }
            const Rectangle text(c.x - hw, c.y - hh, 2 * hw, 2 * hh);
            EXPECT_EQ(Rectangle::intersect(text, picture).area(), 0) << prize->text << " under its coins";
        }
    }
}

TEST(RewardWheel, ADayLaterTheFreeSpinIsOffered) {
    Wheel w(kDay);
    EXPECT_EQ(w.run.text(kPanel + "/Timer"), "TO WIN REWARDS");
    EXPECT_TRUE(w.run.shown(kPanel + "/Free Spin Button/Spin Text"));
    EXPECT_FALSE(w.run.shown(kPanel + "/Free Spin Button/Spin Timer"));
    EXPECT_TRUE(w.run.shown(kPanel + "/Free Spin Button/Spin Icon"));
    EXPECT_TRUE(w.run.shown(kPanel + "/Spin Button Glow"));
    EXPECT_TRUE(w.interactable(kPanel + "/Free Spin Button"));
}

// A forced draw v with the segment it must give on a free spin, and whether bikes 4 and 6 must
// then be owned.
struct FreeSpinCase {
    const char* name;
    double v;
    int segment;
    bool bike4, bike6;
};

class RewardWheelFreeSpin : public ::testing::TestWithParam<FreeSpinCase> {};

TEST_P(RewardWheelFreeSpin, PaysTheSegmentAtTheEndAndGrantsBikesAtTheDraw) {
    const FreeSpinCase& c = GetParam();
    Wheel w(kDay + 10);
    // Must be set before the press, since the draw is made as the spin starts.
    SpinWheel::nextValue = c.v;
    w.run.press(kPanel + "/Free Spin Button");
    ASSERT_TRUE(w.wheel().spinning);
    EXPECT_EQ(w.wheel().itemNumber, c.segment);
    EXPECT_EQ(GarageUI::isBikeOwned(4), c.bike4) << "bikes come with the draw";
    EXPECT_EQ(GarageUI::isBikeOwned(6), c.bike6);
    EXPECT_TRUE(w.run.shown(kPanel + "/Spin Bg"));
    EXPECT_FALSE(w.interactable(kPanel + "/Video Spin Button")) << "no video spin while the wheel turns";
    // Read after the press, so the check two seconds later shows that turning leaves the claim
    // time alone.
    const std::string claimBefore = w.run.engine.store().getString("LastChestOpen");
    w.run.seconds(2);
    EXPECT_EQ(w.run.coins(), 1000) << "nothing paid while turning";
    EXPECT_EQ(w.run.engine.store().getString("LastChestOpen"), claimBefore);
    w.spinOut();
    const int prize = w.wheel().prize[size_t(c.segment)];
    EXPECT_EQ(w.run.coins(), 1000 + prize);
    EXPECT_EQ(w.run.text("Menu Canvas/Score/Score Text"), format::money(1000 + prize));
    // The claim time is the clock at rest, not at the press.
    EXPECT_EQ(w.run.engine.store().getString("LastChestOpen"), std::to_string(w.run.device.ticks));
    EXPECT_EQ(w.reminders, std::vector<int>{86400});
    const float rest = w.run.find(kPanel + "/Wheel")->transform().localEulerAngles().z;
    // Segment n rests at 90 + 45n degrees. The two fmod calls bring the difference into 0 to 360
    // whatever its sign: for segment 7 a rest of 44.998 gives -360.002, then -0.002, then 359.998.
    // The min below reads that as 0.002 off, not nearly a full turn.
    const float off = std::fmod(std::fmod(rest - 90 - 45.0f * float(c.segment), 360.0f) + 360.0f, 360.0f);
    EXPECT_LT(std::min(off, 360 - off), 0.01f) << "segment " << c.segment << " rests under the pointer: " << rest;
    EXPECT_FALSE(w.run.shown(kPanel + "/Spin Bg"));
    EXPECT_TRUE(w.run.shown(kGiven));
    EXPECT_EQ(w.run.text(kGiven + "/Box/Amount"), format::money(prize) + " Coins");
    // The prize panel must show the very picture of the segment that won.
    EXPECT_EQ(w.run.ui().CurrentRewardImage->sprite.image,
              w.run.find(kPanel + "/Wheel/Segment " + std::to_string(c.segment))->component<UiImage>()->sprite.image);
    // The timer text needs a frame to pick up the new claim time.
    w.run.frames(1);
    EXPECT_EQ(w.run.text(kPanel + "/Timer"), " 24h : 00m : 00s") << "the wait starts again";
    w.run.seconds(5.1f);
    EXPECT_FALSE(w.run.shown(kGiven)) << "the prize panel closes after 5 s";
}

// 0.96 and 0.982 land on the same segment, but only the higher one brings bike 4, so the bike
// grant depends on the drawn value and not on the segment. 0.99 brings both bikes.
INSTANTIATE_TEST_SUITE_P(Draws, RewardWheelFreeSpin,
                         ::testing::Values(FreeSpinCase{"Fifteen", 0.15, 0, false, false},
                                           FreeSpinCase{"NinetySix", 0.96, 6, false, false},
                                           FreeSpinCase{"NinetyEightTwo", 0.982, 6, true, false},
                                           FreeSpinCase{"NinetyNine", 0.99, 7, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RewardWheel, AVideoSpinPaysButKeepsTheWaitAndSchedulesNothing) {
    // One hour into the day's wait, so no free spin is on offer.
    Wheel w(3600);
    ASSERT_TRUE(AdsHooks::wheelSpinWithAd) << "reward id 7 reaches the wheel";
    SpinWheel::nextValue = 0.96;
    // Calls the hook directly, as if the video had been watched.
    AdsHooks::wheelSpinWithAd();
    // The same value gives segment 6 on a free spin, so the two kinds of spin divide the range
    // differently.
    EXPECT_EQ(w.wheel().itemNumber, 5) << "0.96 is segment 5 on a video spin";
    const std::string claim = w.run.engine.store().getString("LastChestOpen");
    w.spinOut();
    EXPECT_EQ(w.run.coins(), 1000 + w.wheel().prize[5]);
    EXPECT_EQ(w.run.engine.store().getString("LastChestOpen"), claim);
    EXPECT_TRUE(w.reminders.empty());
    EXPECT_FALSE(GarageUI::isBikeOwned(4));
}

TEST(RewardWheel, TheCalendarWaitsForASpinToComeToRest) {
    Wheel w(kDay - 1);  // both free a second from now
    // The wait runs out with the wheel panel already open. No frame runs before the spin starts,
    // so the calendar gets no chance to open first.
    w.run.device.advanceSeconds(2);
    SpinWheel::nextValue = 0.5;
    w.wheel().SpinWithAd();
    w.run.frames(30);
    EXPECT_TRUE(w.run.shown(kPanel)) << "the calendar does not close the wheel mid-spin";
    EXPECT_FALSE(w.run.shown("Menu Canvas/Daily Bonus Panel"));
    w.spinOut();
    EXPECT_EQ(w.run.coins(), 1000 + w.wheel().prize[2]);
    // The calendar gets one frame after the wheel stops to notice that it may open.
    w.run.frames(1);
    EXPECT_TRUE(w.run.shown("Menu Canvas/Daily Bonus Panel")) << "and opens once it has";
}

}  // namespace
