// The city mission catalogue on a real "City 1": the list, the offer, accept,
// cancel and restart by index range, and the career start.
#include <gtest/gtest.h>

#include "missions/MissionCatalog.h"
#include "screens/UiIcons.h"
#include "gameplay/CountDownTimerScript.h"
#include "gameplay/SelectRandomMissionLocation.h"
#include "engine/ui/UiRect.h"
#include "tests/scenario/CitySession.h"

namespace {

using namespace qf;
using namespace qf::test;

bool near(Vec3 a, Vec3 b, float d = 0.05f) { return glm::length(a - b) < d; }

TEST(Missions, TheCatalogueHasSixteenMissionsWithTheirRanges) {
    const auto& all = content::MissionCatalog::standard();
    // A fatal check, since the tests below index the catalogue by fixed numbers up to 15 and would
    // read past the end of a shorter one.
    ASSERT_EQ(all.size(), 16u);
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_FALSE(all[i].missionText.empty()) << i;
        EXPECT_GT(all[i].timeTaken, 0) << i;
        EXPECT_GT(all[i].missionReward, 0) << i;
        // Position and rotation are parallel lists: one layout index reads both, so a length
        // mismatch would leave a reset position without its rotation.
        EXPECT_EQ(all[i].bikeResetPosition.size(), all[i].bikeResetRotation.size()) << i;
        // Only the course, the objective missions, the chase and the rescue pick a layout.
        if (i >= 7) {
            EXPECT_EQ(all[i].bikeResetPosition.size(), 1u) << i;
        }
    }
}

// Builds one valid catalogue text, proves that it parses, then spoils a single spot per case and
// checks that the error message names that spot. The valid parse comes first so that a later
// refusal can only stem from the edit.
TEST(Missions, TheCatalogueReaderRefusesBadEntriesNamingThem) {
    std::string one = R"({"text": "Go", "timeTaken": 60, "missionReward": 100, "isTimeDependent": true,
                          "resetPoses": [{"position": [0, 0, 0]}], "medals": {"gold": 20, "silver": 40, "bronze": 60}})";
    // The two free-ride-only missions need no medal times.
    const std::string freeRide = R"({"text": "Go", "timeTaken": 60, "missionReward": 100, "isTimeDependent": true,
                          "resetPoses": [{"position": [0, 0, 0]}]})";
    std::string list;
    // Entries 0 to 13 carry medals and 14 and 15 do not, with a comma before every entry but the
    // first. That is why the checks below read bronze 60 at index 13 and 0 at index 14.
    for (int i = 0; i < 16; ++i) list += (i ? "," : "") + (i < 14 ? one : freeRide);
    const std::string good = R"({"missions": [)" + list + "]}";
    EXPECT_EQ(content::MissionCatalog::parse(good).size(), 16u);
    EXPECT_FLOAT_EQ(content::MissionCatalog::parse(good)[13].medalBronze, 60);
    EXPECT_FLOAT_EQ(content::MissionCatalog::parse(good)[14].medalBronze, 0);
    // from is a piece of the valid text, to is its replacement and where is a fragment the message
    // must contain. Removing a whole entry leaves 15, which is reported against the list itself.
    // The limits are tight: bronze 60 with timeTaken 60 parses in the valid text, while 61 is
    // refused.
    struct Case {
        std::string from, to, where;
    } cases[] = {
        {R"("timeTaken": 60)", R"("timeTaken": 0)", "missions[0].timeTaken"},
        {R"("missionReward": 100)", R"("missionReward": 1.5)", "missions[0].missionReward"},
        {R"("text": "Go")", R"("txt": "Go")", "missions[0]"},
        {R"([{"position": [0, 0, 0]}])", "[]", "missions[0].resetPoses"},
        {"[" + one + ",", "[", "missions"},
        {R"(, "medals": {"gold": 20, "silver": 40, "bronze": 60})", "", "missions[0].medals: missing"},
        {R"("bronze": 60)", R"("bronze": 61)", "missions[0].medals.bronze: 61 s is longer than the time limit 60 s"},
        {R"("silver": 40)", R"("silver": 10)", "missions[0].medals.silver: 10 s must be longer than gold 20 s"},
    };
    for (const Case& c : cases) {
        std::string text = good;
        // find returns the first match, so the edit lands in entry 0 and the expected paths say
        // missions[0]. A from that is absent from the text would make replace throw
        // std::out_of_range, so keep the cases in step with the entry's exact spelling and
        // spacing.
        text.replace(text.find(c.from), c.from.size(), c.to);
        try {
            content::MissionCatalog::parse(text);
            // Reached only when parse did not throw. It records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "accepted " << c.to;
        } catch (const content::MissionCatalog::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
        }
    }
}

// Each entry of the list shows what its mission asks, read from the mission's own
// objectives, and a tick on the career missions the stored progress has cleared.
TEST(Missions, TheListShowsEachMissionsKindAndTheClearedOnes) {
    using content::Icon;
    // Indexed by the zero-based mission number, so the order must follow the catalogue: index 1 is
    // the case, 2 the bomb, 3 the bag.
    const Icon kinds[16] = {Icon::Flag, Icon::Case, Icon::Bomb, Icon::Bag, Icon::Heart, Icon::Car, Icon::Car, Icon::Heli,
                            Icon::Flag, Icon::Flag, Icon::Flag, Icon::Flag, Icon::Flag, Icon::Flag, Icon::Flag, Icon::Flag};
    for (int cleared : {0, 3, 13}) {
        // The callback refers to city inside city's own initialiser, so it may only be run once
        // the engine member has been built.
        CitySession city({FreeMode, 0, 1, 0}, [&] { city.engine.store().setInt("0TotalLevelCleared", cleared); });
        city.button("selectMissionButton")->click();
        SceneObject* list = city.hud().selectMissionPanel.get();
        ASSERT_TRUE(list && list->activeInHierarchy());
        for (int i = 0; i < 16; ++i) {
            SceneObject* b = list->findChild("Mission " + std::to_string(i + 1));
            ASSERT_TRUE(b) << i;
            EXPECT_EQ(b->findChild("Icon")->component<UiImage>()->sprite.image, content::iconSprite(kinds[i]).image)
                << "mission " << i + 1;
            // The stored value is a count, not an index: with 3 cleared, indices 0 to 2 are
            // ticked, which are the buttons "Mission 1" to "Mission 3".
            EXPECT_EQ(b->findChild("Cleared")->activeInHierarchy(), i < cleared) << "mission " << i + 1 << ", cleared " << cleared;
        }
    }
}

// The running mission's strip is as tall as its text needs, and follows the text
// when it changes while the mission runs.
TEST(MissionStrip, GrowsAndShrinksWithItsText) {
    CitySession city;
    CanvasManager& hud = city.hud();
    city.button("selectMissionButton")->click();
    city.button("Mission 1")->click();
    city.button("AcceptButton")->click();
    ASSERT_TRUE(CitySession::shown(hud.missionStatusGamePlay));
    UiRect* strip = hud.missionStatusGamePlay->component<UiRect>();
    ASSERT_NE(strip, nullptr);
    Text& text = *hud.missionTextGamePlay;

    text.text = "Short.";
    // The text is written straight into the component, so a frame has to pass before the strip's
    // new height can be read. The same holds after each change below.
    city.frames(1);
    const float one = strip->sizeDelta.y;
    std::string many;
    for (int i = 0; i < 12; ++i) many += "Ride through every checkpoint before the clock runs out. ";
    text.text = many;
    city.frames(1);
    const float tall = strip->sizeDelta.y;
    EXPECT_GT(tall, one + 40) << "a long text makes the strip taller";
    text.text = "Short.";
    city.frames(1);
    // Exact equality is meant: the height has to come from the current text alone, with nothing
    // left over from the tall state.
    EXPECT_EQ(strip->sizeDelta.y, one) << "and a short one brings it back";
    text.fontSize *= 2;
    city.frames(1);
    EXPECT_GT(strip->sizeDelta.y, one) << "a bigger font needs more room";
}

// n is the zero-based mission index. The two flags say whether the HUD shows the timer box and the
// checkpoint count once that mission is accepted.
struct RangeCase {
    int n;
    bool timerBox, checkpoints;
};

class MissionRange : public testing::TestWithParam<RangeCase> {};

// Walks one mission through list, offer, accept and cancel by the HUD's own buttons, then checks
// that cancelling undoes what accepting switched on.
TEST_P(MissionRange, SelectAcceptAndCancelFromTheHud) {
    const RangeCase c = GetParam();
    CitySession city;
    GameManager& gm = city.gm();
    CanvasManager& hud = city.hud();
    // An empty object takes the place of the traffic, so its active flag alone shows whether
    // accept and cancel switch the traffic off and on.
    SceneObject& traffic = city.engine.createObject("Traffic Stand-in");
    gm.traffic = traffic;

    ASSERT_TRUE(CitySession::shown(hud.selectMissionButton)) << "free ride lists the missions";
    city.button("selectMissionButton")->click();
    ASSERT_TRUE(CitySession::shown(hud.selectMissionPanel));
    // Set beforehand so that the check after the click proves something; a flag that was already
    // false would pass even if selecting did nothing.
    gm.allMissions[size_t(c.n)].isMissionComplete = true;
    city.button("Mission " + std::to_string(c.n + 1))->click();
    EXPECT_FALSE(CitySession::shown(hud.selectMissionPanel));
    EXPECT_FALSE(gm.allMissions[size_t(c.n)].isMissionComplete) << "selecting clears the flag";
    EXPECT_EQ(gm.randomMission, c.n);
    ASSERT_TRUE(CitySession::shown(hud.missionPanel[0]));
    EXPECT_EQ(CitySession::text(hud.missionText), gm.allMissions[size_t(c.n)].missionText);

    city.button("AcceptButton")->click();
    EXPECT_FALSE(CitySession::shown(hud.missionPanel[0]));
    EXPECT_TRUE(CitySession::shown(hud.missionStatusGamePlay));
    EXPECT_EQ(CitySession::text(hud.missionTextGamePlay), gm.allMissions[size_t(c.n)].missionText);
    EXPECT_EQ(CitySession::shown(hud.timerBg), c.timerBox);
    EXPECT_EQ(CitySession::shownOwner(hud.checkpointsCountText), c.checkpoints);
    EXPECT_TRUE(gm.allMissions[size_t(c.n)].mission->activeSelf());
    ASSERT_TRUE(gm.timer);
    EXPECT_TRUE(gm.timer->isTimeStart) << "the countdown runs even with its box hidden";
    EXPECT_EQ(gm.timer->timeCounter, gm.allMissions[size_t(c.n)].timeTaken);
    EXPECT_TRUE(gm.missionInProgress);
    EXPECT_FALSE(traffic.activeSelf()) << "missions run without traffic";

    hud.CancelMission();
    EXPECT_FALSE(gm.missionInProgress);
    EXPECT_FALSE(gm.timer->isTimeStart) << "a cancelled mission never times out";
    EXPECT_EQ(CitySession::text(gm.timer->timerText), "Time");
    EXPECT_FALSE(gm.allMissions[size_t(c.n)].mission->activeSelf());
    EXPECT_FALSE(CitySession::shown(hud.missionStatusGamePlay));
    EXPECT_FALSE(CitySession::shown(hud.timerBg));
    EXPECT_TRUE(CitySession::shown(hud.selectMissionButton));
    EXPECT_TRUE(traffic.activeSelf());
}

// Index 3 shows the timer box without a checkpoint count, 5 to 7 show neither, and 0, 9 and 15
// show both. The countdown is expected to run in all of them.
INSTANTIATE_TEST_SUITE_P(Ranges, MissionRange,
                         testing::Values(RangeCase{0, true, true}, RangeCase{3, true, false}, RangeCase{5, false, false},
                                         RangeCase{6, false, false}, RangeCase{7, false, false},
                                         RangeCase{9, true, true}, RangeCase{15, true, true}));

TEST(Missions, RestartPutsTheBikeAtTheLayoutThatIsShown) {
    CitySession city;
    GameManager& gm = city.gm();
    CanvasManager& hud = city.hud();
    hud.SelectMission(3);
    hud.AcceptMission();
    Missions& m = gm.allMissions[3];
    auto* picker = m.mission->component<SelectRandomMissionLocation>();
    ASSERT_NE(picker, nullptr);
    // The layout and the reset pose are chosen by the same index, so the two lists must be equally
    // long for the lookups below to stay in range.
    ASSERT_EQ(picker->randomLocation.size(), m.bikeResetPosition.size());
    for (int round = 0; round < 4; ++round) {
        // Lets the clock run down a little, so that finding timeCounter back at the full timeTaken
        // shows that the restart refilled it.
        city.seconds(1);
        gm.RestartMission();
        // Read after the restart, because the restart may draw another layout; an index kept from
        // before could name the wrong pose.
        const int shown = picker->random;
        EXPECT_TRUE(picker->randomLocation[size_t(shown)]->activeSelf());
        EXPECT_TRUE(near(city.bike().transform().position(), m.bikeResetPosition[size_t(shown)])) << round;
        EXPECT_TRUE(gm.timer->isTimeStart);
        EXPECT_EQ(gm.timer->timeCounter, m.timeTaken);
        // After a cancel the mission is off; a restart switches it on and picks again.
        hud.CancelMission();
        // With the layouts all switched off by hand, the next round's active check passes only if
        // the restart itself switches the drawn one on.
        for (auto& l : picker->randomLocation) l->setActive(false);
    }
}

TEST(Missions, RestartOfASingleLayoutMissionUsesItsFirstPose) {
    CitySession city;
    GameManager& gm = city.gm();
    // No offer or accept comes first: the restart takes its mission from randomMission alone and
    // must switch the mission object on itself.
    gm.randomMission = 9;
    gm.RestartMission();
    EXPECT_TRUE(near(city.bike().transform().position(), gm.allMissions[9].bikeResetPosition[0]));
    EXPECT_TRUE(gm.allMissions[9].mission->activeSelf());
}

TEST(Missions, CareerStartsItsMissionAcceptedWithNoOfferOnScreen) {
    CitySession city({CareerMode, 6});
    GameManager& gm = city.gm();
    CanvasManager& hud = city.hud();
    EXPECT_EQ(gm.randomMission, 6);
    EXPECT_TRUE(gm.missionInProgress);
    EXPECT_TRUE(gm.allMissions[6].mission->activeSelf());
    for (auto& p : hud.missionPanel) EXPECT_FALSE(CitySession::shown(p));
    EXPECT_TRUE(CitySession::shown(hud.missionStatusGamePlay));
    EXPECT_FALSE(CitySession::shown(hud.timerBg)) << "mission 6 runs without its box";
    EXPECT_FALSE(CitySession::shown(hud.selectMissionButton)) << "the list is free ride's";
}

TEST(Missions, ResultEntryPointsStopTheMissionAndShowTheirPanel) {
    // Both outcomes share the same clean-up and differ only in the panel shown. A fresh session
    // per outcome keeps the first result out of the second.
    for (bool success : {true, false}) {
        CitySession city;
        CanvasManager& hud = city.hud();
        hud.SelectMission(9);
        hud.AcceptMission();
        if (success) hud.MissionComplete();
        else hud.MissionFailed();
        city.frames(1);
        EXPECT_FALSE(city.gm().timer->isTimeStart);
        EXPECT_FALSE(CitySession::shown(hud.timerBg));
        EXPECT_FALSE(CitySession::shown(hud.missionStatusGamePlay));
        EXPECT_FALSE(city.gm().allMissions[9].mission->activeSelf());
        EXPECT_TRUE(CitySession::shown(success ? hud.missionCompletePanel : hud.missionFailedPanel));
        // The result panel freezes scaled time, so anything driven by it stands still until the
        // scale is back at 1.
        EXPECT_EQ(Time::timeScale(), 0);
        // Cancel from the failure panel rides on.
        hud.CancelMission();
        EXPECT_EQ(Time::timeScale(), 1);
    }
}

TEST(Missions, ASecondMissionOfTheSameRideCompletesToo) {
    CitySession city;
    CanvasManager& hud = city.hud();
    // The session lives outside the loop on purpose: mission 10 starts with whatever state
    // completing mission 9 left behind, so a leftover that blocks a second completion shows up
    // here.
    for (int n : {9, 10}) {
        hud.SelectMission(n);
        hud.AcceptMission();
        hud.MissionComplete();
        city.frames(1);
        EXPECT_TRUE(CitySession::shown(hud.missionCompletePanel)) << n;
        hud.GotoGamePlay();
        EXPECT_FALSE(CitySession::shown(hud.missionCompletePanel));
    }
}

}  // namespace
