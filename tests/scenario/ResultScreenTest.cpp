// The end of a level or mission on a real "City 1": the parked banner, stars and
// completion panel, the coins and the level progress, the failure panel, and the
// buttons of both panels.
#include <gtest/gtest.h>

#include <algorithm>

#include "bike/BikeCamera.h"
#include "engine/core/Format.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/CountDownTimerScript.h"
#include "gameplay/LevelDescription.h"
#include "gameplay/LevelEndProp.h"
#include "monetisation/AdsHooks.h"
#include "platform/AnalyticsSink.h"
#include "tests/scenario/CitySession.h"
#include "ui/LevelRewards.h"

namespace {

using namespace qf;
using namespace qf::test;

// Reads the stored balance rather than a label, so the checks below cover what was recorded, not
// what a panel happens to show.
int coins(CitySession& city) { return city.engine.store().getInt("TotalScore", 0); }
// Needs a current level with a LevelDescription on it. The career case further down has to avoid
// this call and uses 0 instead.
float maxReward(CitySession& city) { return city.gm().currentLevel->component<LevelDescription>()->MaxLevelReward; }
bool shown(const Ref<SceneObject>& o) { return CitySession::shown(o); }

// Cleared index 3 and the level played: what completing it pays and records.
TEST(ResultScreens, AParkingLevelPaysWithinTheBreakdownAndAdvancesFromTheClearedIndexOn) {
    // With index 3 stored, completing level 3 or 4 stores the level played plus one: level 4 gives
    // 5, not 3 + 1. Level 1 lies below the stored index, so neither value moves. Level 24 is the
    // last, so the cleared index becomes 25 while the current level stays at 24.
    struct Case {
        int level;
        int clearedAfter, currentAfter;
    } cases[] = {{3, 4, 4}, {4, 5, 5}, {1, 3, 1}, {24, 25, 24}};
    for (const Case& c : cases) {
        CitySession city({ParkingMode, c.level, 1, 100});
        // The key starts with the mode's number, here 1 for parking. It is written once the
        // session is up and before LevelComplete, which compares the level played with it.
        city.engine.store().setInt("1TotalLevelCleared", 3);
        CanvasManager& hud = city.hud();
        hud.LevelComplete();
        // These three checks run before a frame has passed, so LevelComplete itself must stop the
        // timer and hide the riding HUD. The bike's controls, its drag, the banner and the payment
        // are given 0.2 s.
        EXPECT_FALSE(shown(hud.timerBg));
        EXPECT_FALSE(city.gm().timer->isTimeStart);
        EXPECT_FALSE(shown(hud.GameplayCanvas.front())) << "the riding HUD goes";
        city.seconds(0.2f);
        EXPECT_FALSE(city.bike().activeControl);
        EXPECT_FLOAT_EQ(city.bike().object().component<Rigidbody>()->drag(), 50);
        EXPECT_TRUE(shown(hud.ParkingImage));
        const int paid = coins(city) - 100;
        // The payment is the sum of three drawn parts of at least 1 each. The upper bound is the
        // level's own maximum plus 4999 for each of the two other parts. The session started with
        // 100 coins, which are taken off first.
        EXPECT_GE(paid, 1 + 1 + 1) << c.level;
        EXPECT_LE(paid, int(maxReward(city)) + 4999 + 4999) << c.level;
        EXPECT_EQ(GameManager::levelCompleteReward, paid);
        EXPECT_EQ(CitySession::text(hud.MissionTotalRewardText), LevelRewards::coinsText(paid));
        // The offer shows the sum after doubling, so a payment of 3000 reads "6000 Coins", written
        // without a thousands separator.
        EXPECT_EQ(CitySession::text(hud.DoubleCoinstext), std::to_string(2 * paid) + " Coins");
        EXPECT_EQ(city.engine.store().getInt("1TotalLevelCleared", -1), c.clearedAfter) << c.level;
        EXPECT_EQ(GarageUI::CurrentLevel(), c.currentAfter) << c.level;
        EXPECT_EQ(CitySession::text(hud.totalScore), format::money(coins(city)));
    }
}

// Each mode pays from its own source: a parking level draws its reward from 1 to
// its maximum, a stunt track from 0; a career mission is paid by its mission, not here.
TEST(ResultScreens, EachModesCompletionPaysFromItsOwnSource) {
    // The source picks the range used for the expected draw. In the career row the completion must
    // leave the balance at 100, so that row's source affects no expectation.
    struct Case {
        int mode;
        bool pays;
        LevelRewards::Source source;
    } cases[] = {{ParkingMode, true, LevelRewards::Source::ParkingLevel},
                 {ImpossibleTracksMode, true, LevelRewards::Source::StuntLevel},
                 {CareerMode, false, LevelRewards::Source::CityMission}};
    for (const Case& c : cases) {
        // Three seeds make it unlikely that a wrong range or a wrong order of draws matches by
        // chance.
        for (uint64_t seed : {1u, 2u, 3u}) {
            CitySession city({c.mode, 0, 1, 100});
            city.engine.random().seed(seed);
            // A copy of the generator, taken after seeding and before the completion, yields the
            // same numbers as the game's own. A draw slipped in between the copy and the payment
            // would shift the two apart and fail the test.
            Random same = city.engine.random();
            const float max = c.mode == CareerMode ? 0 : maxReward(city);
            const LevelRewards::Breakdown expected = LevelRewards::draw(c.source, max, same);
            // Complete is called directly and the coins are read with no frame in between, so
            // nothing else in the ride can use the generator first.
            city.hud().Complete();
            EXPECT_EQ(coins(city) - 100, c.pays ? expected.total() : 0) << c.mode << " seed " << seed;
            if (c.pays) {
                EXPECT_EQ(CitySession::text(city.hud().MissionRewardText), LevelRewards::coinsText(expected.level))
                    << c.mode << " seed " << seed;
            }
        }
    }
}

TEST(ResultScreens, BannerThenStarsThenTheCompletionPanelWithNextAndDouble) {
    CitySession city({ParkingMode, 0});
    CanvasManager& hud = city.hud();
    hud.LevelComplete();
    // The clock is followed by adding up the waits: 0.3 s here, 1.8 s after the next one, 3.4 s
    // after the third and 9 s at the end. Each stop falls clear of a change, so a frame more or
    // less does not matter.
    city.seconds(0.3f);
    ASSERT_TRUE(shown(hud.ParkingImage));
    EXPECT_FALSE(shown(hud.StarsPanel));
    // The banner plays 1.5 s, then the after-park wait is 1.5 s more.
    city.seconds(1.5f);
    // At 1.8 s the banner's 1.5 s are over but the second wait is not, so the confetti and the
    // applause are on while the banner is still up.
    EXPECT_TRUE(LevelEndProp::Instance->ConfetiFx.front()->activeSelf()) << "confetti when the banner has played";
    EXPECT_TRUE(LevelEndProp::Instance->ClapAudioSource->activeSelf());
    EXPECT_FALSE(LevelEndProp::Instance->ArrowObject->activeSelf());
    EXPECT_TRUE(shown(hud.ParkingImage));
    city.seconds(1.6f);
    // At 3.4 s both waits of 1.5 s have passed. The stars have replaced the banner and the sound
    // is paused, yet the completion panel must still be closed.
    EXPECT_FALSE(shown(hud.ParkingImage));
    EXPECT_TRUE(shown(hud.StarsPanel));
    EXPECT_TRUE(AudioListener::paused());
    EXPECT_FALSE(shown(hud.missionCompletePanel));
    city.seconds(5.6f);
    EXPECT_FALSE(shown(hud.StarsPanel));
    ASSERT_TRUE(shown(hud.missionCompletePanel));
    EXPECT_TRUE(shown(hud.CompletePanel_NextButton));
    EXPECT_FALSE(shown(hud.CompletePanel_ContinueButton));
    EXPECT_TRUE(shown(hud.CompletePanel_DoubleRewardButton));
    for (auto* t : {&hud.MissionRewardText, &hud.MissionBonusRewardText, &hud.MissionTimeRewardtext})
        EXPECT_NE(CitySession::text(*t).find(" Coins"), std::string::npos);
    // The camera was pulled back to its end values.
    EXPECT_FLOAT_EQ(city.gm().bikeCam->distance, 6);
    EXPECT_FLOAT_EQ(city.gm().bikeCam->height, 2.5f);

    city.button("CompletePanel_NextButton")->click();
    // Both the stored level and the static one are checked, because Next has to move them together
    // before the scene loads again.
    EXPECT_EQ(GarageUI::CurrentLevel(), 1);
    EXPECT_EQ(GameManager::currentLevelNum, 1);
    EXPECT_TRUE(hud.loading());
}

TEST(ResultScreens, ACompletionIsPaidOnceAndALaterOneIsIgnored) {
    CitySession city({ImpossibleTracksMode, 2, 1, 0});
    CanvasManager& hud = city.hud();
    hud.LevelComplete();
    city.seconds(0.2f);
    const int paid = coins(city);
    ASSERT_GT(paid, 0);
    // The first completion is still in its banner phase here, so these calls arrive while its
    // sequence is running, not after it.
    hud.LevelComplete();
    hud.MissionComplete();
    city.seconds(0.5f);
    EXPECT_EQ(coins(city), paid);
    // A mission completion opens this panel within two frames, as the career test below shows.
    // Finding it closed 0.7 s into the level's own sequence shows that the late MissionComplete
    // was dropped.
    EXPECT_FALSE(shown(hud.missionCompletePanel));
}

TEST(ResultScreens, TwoMissionCompletionsInOneFramePayOnce) {
    CitySession city({CareerMode, 2, 1, 0});
    CanvasManager& hud = city.hud();
    // No frame runs between the two calls, so a guard that took effect only on the next frame
    // would let both through.
    hud.MissionComplete();
    hud.MissionComplete();
    city.frames(3);
    const int paid = coins(city);
    ASSERT_GT(paid, 0);
    // The session starts with no coins, so the balance must equal the single reward on record. A
    // second payment would lift it above that.
    EXPECT_EQ(paid, GameManager::levelCompleteReward) << "the second completion paid too";
    EXPECT_EQ(Time::timeScale(), 0);
    hud.MissionComplete();
    city.frames(3);
    EXPECT_EQ(coins(city), paid);
}

TEST(ResultScreens, AFreeRideLevelFromAMarkerPaysNothingAndOffersContinue) {
    // The flag set by the second argument makes this a level entered from free ride. Parking is
    // asked for, but the stored mode ends up as free ride, which the assertion below confirms
    // before the rest relies on it.
    CitySession city({ParkingMode, 5, 1, 300}, [] { GameManager::isCareerMode = true; });
    ASSERT_EQ(GarageUI::CurrentGameMode(), FreeMode) << "the marker's level stores free ride again";
    ASSERT_TRUE(city.gm().currentLevel);
    city.engine.store().setInt("3TotalLevelCleared", 0);
    CanvasManager& hud = city.hud();
    hud.LevelComplete();
    // Ten seconds outlast the banner, the stars and the opening of the panel, about nine seconds
    // in all.
    city.seconds(10);
    EXPECT_EQ(coins(city), 300);
    EXPECT_EQ(GameManager::levelCompleteReward, 0);
    EXPECT_EQ(GarageUI::CurrentLevel(), 5);
    ASSERT_TRUE(shown(hud.missionCompletePanel));
    EXPECT_FALSE(shown(hud.CompletePanel_NextButton));
    EXPECT_TRUE(shown(hud.CompletePanel_ContinueButton));
    // Doubling pays what was paid here: nothing.
    AdsHooks::doubleReward();
    EXPECT_EQ(coins(city), 300);
    RecordingAnalyticsSink analytics;
    // The current sink is a global pointer to a local object. It is cleared right after the click
    // because this object is destroyed before the city, which was declared earlier.
    AnalyticsSink::setCurrent(&analytics);
    city.button("CompletePanel_ContinueButton")->click();
    AnalyticsSink::setCurrent(nullptr);
    const RecordingAnalyticsSink::Event pressed{"Continue Button", {{"Button Name", "Continue Button"}}};
    EXPECT_EQ(std::count(analytics.events.begin(), analytics.events.end(), pressed), 1);
    EXPECT_TRUE(hud.loading()) << "free ride starts afresh";
    EXPECT_EQ(GarageUI::CurrentGameMode(), FreeMode);
}

TEST(ResultScreens, DoublingPaysTheTotalAgainOnceAndShowsItPlain) {
    CitySession city({ParkingMode, 0, 1, 0});
    CanvasManager& hud = city.hud();
    hud.LevelComplete();
    city.seconds(10);
    ASSERT_TRUE(shown(hud.CompletePanel_DoubleRewardButton));
    // A fixed reward replaces the random one so that the label is known: 7500 doubled reads "15000
    // Coins". The balance rises by 7500 only, since the first payment is already in it.
    GameManager::levelCompleteReward = 7500;
    const int before = coins(city);
    AdsHooks::doubleReward();  // the orchestrator's reward id 4
    EXPECT_EQ(CitySession::text(hud.MissionTotalRewardText), "15000 Coins");
    EXPECT_EQ(coins(city), before + 7500);
    EXPECT_FALSE(shown(hud.CompletePanel_DoubleRewardButton)) << "one object: doubled once";
}

// A level completed from the list or through Next, then Next: what is stored for the
// next ride. Next starts the level after the one played, never two on.
TEST(ResultScreens, CompletingThenNextStartsTheLevelAfterTheOnePlayed) {
    // The cleared index becomes the larger of its old value and the level played plus one: 5 with
    // level 1 stays 5, and -2 with level 0 becomes 1. Next plays the level after the one just
    // ridden, limited to the last index, which is 24 for parking and 9 for stunt tracks.
    struct Case {
        int mode, cleared, level;
        int clearedAfter, currentAfter, nextLevel;
    } cases[] = {
        {ParkingMode, 0, 0, 1, 1, 1},         // a new profile's first level
        {ParkingMode, 2, 2, 3, 3, 3},         // the current level from the list
        {ParkingMode, 5, 1, 5, 1, 2},         // a done level: progress stays, Next plays level 2
        {ParkingMode, 24, 24, 25, 24, 24},    // the last level: all done, Next stays on it
        {ImpossibleTracksMode, 9, 9, 10, 9, 9},
        {ImpossibleTracksMode, 30, 4, 30, 4, 5},  // an earlier build's index above the count is kept
        {ParkingMode, -2, 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        CitySession city({c.mode, c.level, 1, 0});
        const std::string key = std::to_string(c.mode) + "TotalLevelCleared";
        city.engine.store().setInt(key, c.cleared);
        CanvasManager& hud = city.hud();
        hud.LevelComplete();
        city.seconds(0.3f);
        // The default of -99 matches no row, not even the one that stores -2, so a missing key
        // cannot pass for a correct value.
        EXPECT_EQ(city.engine.store().getInt(key, -99), c.clearedAfter) << c.mode << " " << c.level;
        EXPECT_EQ(GarageUI::CurrentLevel(), c.currentAfter) << c.mode << " " << c.level;
        // The button's function is called at 0.3 s without waiting for the panel, as only the
        // stored progress matters here. The completion may already have moved the current level,
        // and Next must not add a second step to it.
        hud.NextMissionButtonFn();
        EXPECT_EQ(GarageUI::CurrentLevel(), c.nextLevel) << c.mode << " " << c.level;
        EXPECT_EQ(GameManager::currentLevelNum, c.nextLevel) << c.mode << " " << c.level;
        EXPECT_EQ(city.engine.store().getInt(key, -99), c.clearedAfter) << "Next records nothing more";
    }
}

// A running mission can be given up from the pause panel; without one the button is not there.
TEST(ResultScreens, ThePausePanelOfAMissionRideCancelsTheMission) {
    CitySession city({FreeMode, 0, 1, 0});
    CanvasManager& hud = city.hud();
    hud.GotoPausePanel();
    EXPECT_FALSE(shown(hud.pauseCancelMissionButton)) << "no mission running";
    hud.GotoGamePlay();
    // Selecting comes before accepting: the first call picks the mission by its index in
    // allMissions, the second starts it.
    hud.SelectMission(1);
    hud.AcceptMission();
    city.frames(2);
    ASSERT_TRUE(city.gm().missionInProgress);
    hud.GotoPausePanel();
    ASSERT_TRUE(shown(hud.pauseCancelMissionButton));
    EXPECT_EQ(CitySession::text(Ref<Text>(hud.pauseCancelMissionButton->componentInChildren<Text>())), "Cancel mission");
    ASSERT_NE(city.button("CancelMissionButton"), nullptr);
    city.button("CancelMissionButton")->click();
    // Cancelling has to undo the pause as well as the mission: the panel closes, the mission
    // object goes off, the select button returns, and time and sound run again.
    EXPECT_FALSE(city.gm().missionInProgress);
    EXPECT_FALSE(shown(hud.pausePanel));
    EXPECT_FALSE(city.gm().allMissions[1].mission->activeSelf());
    EXPECT_FALSE(shown(hud.missionStatusGamePlay));
    EXPECT_TRUE(shown(hud.selectMissionButton));
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(AudioListener::paused());
    city.frames(2);
    // Pausing a second time shows that the button's visibility is worked out at each opening and
    // does not linger from the mission.
    hud.GotoPausePanel();
    EXPECT_FALSE(shown(hud.pauseCancelMissionButton));
}

TEST(ResultScreens, NextFromTheLastStuntTrackStaysOnIt) {
    CitySession city({ImpossibleTracksMode, 9});
    CanvasManager& hud = city.hud();
    ASSERT_EQ(GameManager::currentLevelNum, 9);
    hud.NextMissionButtonFn();
    EXPECT_EQ(GarageUI::CurrentLevel(), 9);
}

TEST(ResultScreens, AFailedLevelWaitsThenShowsItsPanelAndPaysNothing) {
    CitySession city({ImpossibleTracksMode, 0, 1, 50});
    CanvasManager& hud = city.hud();
    hud.LevelFailed();
    // The repeated call must neither restart the wait nor open the panel early. It is closed at
    // 2.4 s and open at 2.6 s, counted from the first call.
    hud.LevelFailed();
    city.seconds(0.2f);
    EXPECT_FALSE(city.bike().activeControl);
    city.seconds(2.2f);
    EXPECT_FALSE(shown(hud.missionFailedPanel));
    city.seconds(0.2f);
    EXPECT_TRUE(shown(hud.missionFailedPanel));
    EXPECT_FALSE(shown(hud.FailedPanel_ContinueButton)) << "a stunt track is retried or left";
    EXPECT_TRUE(AudioListener::paused());
    EXPECT_EQ(coins(city), 50);
    hud.LevelComplete();
    city.seconds(0.5f);
    EXPECT_EQ(coins(city), 50) << "no completion after the fall";
}

TEST(ResultScreens, EachEndingSendsOneEventWithTheStoredModeAndLevel) {
    struct Case {
        int mode, level;
        bool complete;
        const char* event;
        const char* value;
    } cases[] = {{ParkingMode, 2, true, "Mission Complete", "Game Mode 1 Mission No 2"},
                 {ImpossibleTracksMode, 3, false, "Mission Failed", "Game Mode 2 Mission No 3"}};
    for (const Case& c : cases) {
        RecordingAnalyticsSink sink;
        AnalyticsSink::setCurrent(&sink);
        {
            CitySession city({c.mode, c.level});
            CanvasManager& hud = city.hud();
            // Drops the events sent while the ride was being set up, so the count below covers the
            // ending alone.
            sink.events.clear();
            // Each ending is triggered twice in the same frame, and only one event may result. Its
            // number is the level index unchanged: level 2 gives "Mission No 2", though a
            // completion can move the stored level on.
            for (int twice = 0; twice < 2; ++twice) c.complete ? hud.LevelComplete() : hud.LevelFailed();
            city.seconds(0.5f);
            ASSERT_EQ(sink.events.size(), 1u) << c.event;
            EXPECT_EQ(sink.events[0].name, c.event);
            EXPECT_EQ(sink.events[0].params, (AnalyticsSink::Params{{"", c.value}}));
        }
        // The sink is declared outside the inner block, so it outlives the city and still receives
        // whatever is sent while the session is torn down. Only then is the pointer cleared.
        AnalyticsSink::setCurrent(nullptr);
    }
}

TEST(ResultScreens, WaterInFreeRideOffersContinueWhichStartsFreeRideAfresh) {
    CitySession city({FreeMode, 0});
    CanvasManager& hud = city.hud();
    CollisionInfo* water = nullptr;
    for (CollisionInfo* c : city.engine.findObjectsOfType<CollisionInfo>())
        if (c->currentColliderInfo == CurrentColliderInfo::Water) water = c;
    ASSERT_NE(water, nullptr);
    // The collider's center is in the object's local space, so it is transformed to world space
    // before the bike is put there.
    const Vec3 at = water->object().transform().transformPoint(water->object().component<BoxCollider>()->center());
    city.bike().transform().setPosition(at);
    // Long enough for the water to be noticed and for the wait before the failure panel, which
    // ends by 2.6 s in the stunt track test above.
    city.seconds(2.7f);
    ASSERT_TRUE(shown(hud.missionFailedPanel));
    ASSERT_TRUE(shown(hud.FailedPanel_ContinueButton));
    city.button("FailedPanel_ContinueButton")->click();
    EXPECT_TRUE(hud.loading()) << "the level's end took the HUD and the controls: the city loads again";
    EXPECT_EQ(GarageUI::CurrentGameMode(), FreeMode);
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST(ResultScreens, AParkedBikeDoesNotFailItsLevel) {
    CitySession city({ParkingMode, 0, 1, 0});
    CanvasManager& hud = city.hud();
    hud.LevelComplete();
    city.seconds(0.2f);
    hud.LevelFailed();
    // Three seconds exceed the wait of a real failure, so a panel that was merely delayed would be
    // open by now.
    city.seconds(3);
    EXPECT_FALSE(hud.once);
    EXPECT_FALSE(shown(hud.missionFailedPanel));
}

TEST(ResultScreens, ACareerMissionAdvancesTheCareerAndPaysBelowItsReward) {
    CitySession city({CareerMode, 2, 1, 0});
    city.engine.store().setInt("0TotalLevelCleared", 1);
    CanvasManager& hud = city.hud();
    const int reward = city.gm().allMissions[2].missionReward;
    hud.MissionComplete();
    city.frames(2);
    // The stored index was 1 and mission 2 was played, so the result is 2 + 1 = 3, not 1 + 1.
    EXPECT_EQ(city.engine.store().getInt("0TotalLevelCleared", -1), 3);
    EXPECT_EQ(GarageUI::CurrentLevel(), 3);
    EXPECT_FALSE(city.gm().allMissions[2].mission->activeSelf());
    ASSERT_TRUE(shown(hud.missionCompletePanel));
    // The mission's own part may be 0 and stays below its reward, while the two other parts run
    // from 1 to 4999 each. That gives a least payment of 2.
    EXPECT_GE(coins(city), 2);
    EXPECT_LE(coins(city), reward - 1 + 4999 + 4999);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(shown(hud.CompletePanel_NextButton));
    // The select-mission button waits for a second of play.
    city.seconds(3);
    EXPECT_FALSE(shown(hud.selectMissionButton));
    // The three seconds above did not count because the time scale was 0. Once it is 1 again, the
    // one-second wait passes and the button appears.
    Time::setTimeScale(1);
    city.seconds(1.1f);
    EXPECT_TRUE(shown(hud.selectMissionButton));
}

TEST(ResultScreens, AFailedFreeRideMissionContinuesTheRide) {
    CitySession city;
    CanvasManager& hud = city.hud();
    hud.SelectMission(9);
    hud.AcceptMission();
    // Unlike a failed level, a failed mission opens its panel within two frames, and Continue
    // resumes the same ride without loading the city again.
    hud.MissionFailed();
    city.frames(2);
    ASSERT_TRUE(shown(hud.missionFailedPanel));
    ASSERT_TRUE(shown(hud.FailedPanel_ContinueButton));
    city.button("FailedPanel_ContinueButton")->click();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(shown(hud.missionFailedPanel));
    EXPECT_FALSE(city.gm().missionInProgress);
    EXPECT_FALSE(hud.loading());
}

}  // namespace
