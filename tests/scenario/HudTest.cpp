// The gameplay HUD on a real "City 1": coins, the two fuel tanks and the
// out-of-fuel pause, pause and resume, the warning line and scene loading.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "gameplay/CountDownTimerScript.h"
#include "monetisation/AdsHooks.h"
#include "monetisation/AdsManager.h"
#include "platform/AnalyticsSink.h"
#include "tests/scenario/CitySession.h"
#include "engine/ui/Slider.h"
#include "ui/SettingsPanel.h"

namespace {

using namespace qf;
using namespace qf::test;

// These tests ride in a real "City 1" held by a CitySession, change the HUD through its methods,
// buttons, keys or pad, let frames or seconds pass, and read back texts, fill amounts and panels.
// Much of the outcome lives outside the HUD: the balance under "TotalScore" in the store, the
// global time scale, the listener's pause and volume, and static instances. Tests that install a
// sink or an ads manager therefore unset it themselves. The loading tests go one step further and
// replace the scene, after which the old HUD may no longer be used.
TEST(Hud, CoinTextsGroupThousandsAndShowNothingForZero) {
    struct Case {
        int coins;
        const char* shown;
    } cases[] = {{1234567, "1,234,567"}, {0, ""}, {999, "999"}, {1000, "1,000"}};
    // The last session argument is the starting balance, so each amount gets a city of its own.
    // 999 and 1000 lie on either side of the first comma.
    for (const Case& c : cases) {
        CitySession city({FreeMode, 0, 1, c.coins});
        EXPECT_EQ(CitySession::text(city.hud().totalScore), c.shown) << c.coins;
        // The pause panel has a total of its own, which must agree with the riding one.
        city.hud().GotoPausePanel();
        EXPECT_EQ(CitySession::text(city.hud().totalScoreInBg), c.shown) << c.coins;
        EXPECT_TRUE(CitySession::shownOwner(city.hud().totalScoreInBg));
    }
}

// A ride started straight from the command line never ran the menu's first start:
// the pause panel's sliders show the volumes that play, a first start's when none is stored.
TEST(Hud, VolumeSlidersShowWhatPlaysOnAProfileThatNeverOpenedTheMenu) {
    struct Case {
        bool stored;
        float music, sound;
    } cases[] = {{false, 0.6f, 0.8f}, {true, 0.3f, 0.5f}};
    for (const Case& c : cases) {
        // The callback stores volumes only in the second case. In the first the profile stays
        // without any, so 0.6 and 0.8 have to come from the defaults.
        CitySession city({FreeMode, 0, 1, 0}, [&] {
            if (!c.stored) return;
            GarageUI::setMusicVolume(c.music);
            GarageUI::setSfxVolume(c.sound);
        });
        SettingsPanel& s = *city.hud().settings;
        EXPECT_FLOAT_EQ(s.MusicSlider->value(), c.music) << c.stored;
        EXPECT_FLOAT_EQ(s.SoundSlider->value(), c.sound) << c.stored;
        // The sound slider is held against the listener's volume and the music slider against the
        // music volume, so a slider showing a number that is not in force fails.
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.sound) << c.stored;
        EXPECT_FLOAT_EQ(GarageUI::musicVolume(), c.music) << c.stored;
    }
}

TEST(Hud, AddScoreAddsToTheStoredBalanceNotACopy) {
    CitySession city({FreeMode, 0, 1, 100});
    // Something else paid in meanwhile (a video reward): the grant adds to that.
    city.engine.store().setInt("TotalScore", 250);
    city.hud().AddScore(1000);
    // 250 + 1000 = 1250. Adding to the 100 the session began with would give 1100.
    EXPECT_EQ(city.engine.store().getInt("TotalScore", 0), 1250);
    EXPECT_EQ(CitySession::text(city.hud().totalScore), "1,250");
}

TEST(Hud, MainTankBurnsOnScaledTimeAndPauseStopsIt) {
    CitySession city;
    CanvasManager& hud = city.hud();
    hud.fuelConsumeTime = 0.02f;  // a full tank lasts 50 s
    ASSERT_TRUE(hud.fuelImageScale && hud.fuel2xImageScale);
    hud.fuelImageScale->setFillAmount(1);
    EXPECT_FLOAT_EQ(hud.fuel2xImageScale->fillAmount(), 0) << "the bonus tank starts empty";
    city.seconds(10);
    // Ten seconds at 0.02 a second take 0.2 from the full tank.
    EXPECT_NEAR(hud.fuelImageScale->fillAmount(), 0.8f, 0.002f);

    city.press(Key::Escape);
    ASSERT_TRUE(hud.paused());
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(AudioListener::paused());
    const float held = hud.fuelImageScale->fillAmount();
    city.seconds(5);
    // Compared exactly: at time scale 0 even the smallest burn would be wrong.
    EXPECT_EQ(hud.fuelImageScale->fillAmount(), held);

    city.press(Key::Escape);
    EXPECT_FALSE(hud.paused());
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(AudioListener::paused());
    city.seconds(5);
    // Five more seconds of play take 5 x 0.02 = 0.1, counted from the level held during the pause.
    EXPECT_NEAR(hud.fuelImageScale->fillAmount(), held - 0.1f, 0.002f);
}

TEST(Hud, GamepadStartPausesAndTheResumeButtonPlaysOn) {
    CitySession city;
    // The button is down for one frame and up for the next, which makes a single press; the game
    // must stay paused after the release.
    city.engine.input().setPadButton(PadButton::Start, true);
    city.frames(1);
    city.engine.input().setPadButton(PadButton::Start, false);
    city.frames(1);
    ASSERT_TRUE(city.hud().paused());
    Button* resume = city.button("ResumeButton");
    ASSERT_NE(resume, nullptr);
    resume->click();
    EXPECT_FALSE(city.hud().paused());
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST(Hud, BonusTankBurnsFirstThenTheMainTankAgain) {
    CitySession city;
    CanvasManager& hud = city.hud();
    hud.fuelConsumeTime = 0.1f;
    // Half full, so a main tank that burns too early or gets refilled by the bonus would show.
    hud.fuelImageScale->setFillAmount(0.5f);
    hud.Get2xFuelAfterWatchVideo();
    EXPECT_TRUE(hud.isConsume2xFuel);
    city.seconds(5);
    EXPECT_FLOAT_EQ(hud.fuelImageScale->fillAmount(), 0.5f);
    // The full bonus tank loses 5 x 0.1 = 0.5, while the main tank above has not moved.
    EXPECT_NEAR(hud.fuel2xImageScale->fillAmount(), 0.5f, 0.01f);
    city.seconds(6);  // the bonus runs dry on the way, never below 0
    EXPECT_EQ(hud.fuel2xImageScale->fillAmount(), 0);
    EXPECT_FALSE(hud.isConsume2xFuel);
    EXPECT_LT(hud.fuelImageScale->fillAmount(), 0.5f);
    // The bonus lasts about five of these six seconds, which leaves about one for the main tank:
    // 0.5 - 0.1 = 0.4, with a little room below.
    EXPECT_GT(hud.fuelImageScale->fillAmount(), 0.38f);
}

TEST(Hud, EmptyTanksOpenTheFuelPanelAndRefillInTwentyRealTimeSteps) {
    CitySession city;
    CanvasManager& hud = city.hud();
    hud.fuelConsumeTime = 0.1f;
    hud.fuelImageScale->setFillAmount(0.001f);  // empty within this frame
    city.frames(1);
    ASSERT_TRUE(CitySession::shown(hud.fuelPanel));
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(AudioListener::paused());
    // The main tank is full at once; the gradual refill is shown by the icon alone, which the loop
    // below follows.
    EXPECT_FLOAT_EQ(hud.fuelImageScale->fillAmount(), 1) << "full after the first step";
    EXPECT_FALSE(CitySession::shown(hud.continueFuelButton));
    EXPECT_TRUE(CitySession::shown(hud.DoubleFuelButton));

    // A set keeps each distinct fill once, so it counts steps however many frames a step lasts.
    // The first step has already happened and is put in before the loop.
    std::set<float> steps{hud.fuelIconImageScale->fillAmount()};
    double start = city.engine.time().realtimeSinceStartup;
    // Measured in real time because game time stands still here. The limit of 3 s ends the loop if
    // the button never appears.
    while (!CitySession::shown(hud.continueFuelButton) && city.engine.time().realtimeSinceStartup - start < 3) {
        city.frames(1);
        steps.insert(hud.fuelIconImageScale->fillAmount());
    }
    const double took = city.engine.time().realtimeSinceStartup - start;
    EXPECT_EQ(steps.size(), 20u);
    EXPECT_FLOAT_EQ(*steps.rbegin(), 1);
    EXPECT_NEAR(took, 0.95, 0.06) << "19 waits of 0.05 s after the first step";
    EXPECT_TRUE(CitySession::shown(hud.Get2xFuelButton));
    EXPECT_EQ(Time::timeScale(), 0) << "still paused until the player goes on";

    city.button("continueFuelButton")->click();
    EXPECT_FALSE(CitySession::shown(hud.fuelPanel));
    EXPECT_EQ(Time::timeScale(), 1);
    // The tank was refilled, so half a minute's worth of fuel is not needed: these few frames only
    // show that the panel does not open again at once.
    city.frames(30);
    EXPECT_FALSE(CitySession::shown(hud.fuelPanel));
}

TEST(Hud, NoFuelIsBurntOnceALevelHasEnded) {
    CitySession city;
    CanvasManager& hud = city.hud();
    // At this rate even a full tank is empty after 2 s, so any burning during the 4 s below would
    // empty it and open the fuel panel.
    hud.fuelConsumeTime = 0.5f;
    const float before = hud.fuelImageScale->fillAmount();
    hud.LevelFailed();
    city.seconds(4);
    EXPECT_EQ(hud.fuelImageScale->fillAmount(), before);
    EXPECT_FALSE(CitySession::shown(hud.fuelPanel));
    EXPECT_TRUE(CitySession::shown(hud.missionFailedPanel));
    city.press(Key::Escape);  // no pause over a result
    EXPECT_FALSE(hud.paused());
}

TEST(Hud, RideStartsWithTheMainTankLastingLongerThanAnyCountdown) {
    CitySession city;
    float longest = 0;
    for (const auto& l : city.gm().parkingLevelInfo) longest = std::max(longest, l.LevelTime);
    for (const auto& l : city.gm().impossibleTrackLevelInfo) longest = std::max(longest, l.LevelTime);
    for (const auto& m : city.gm().allMissions) longest = std::max(longest, m.timeTaken);
    // With empty level lists the longest time would stay 0 and the comparison below would prove
    // nothing.
    ASSERT_GT(longest, 0);
    // The consumption is the share of a tank burnt per second, so its inverse is how many seconds
    // a full tank lasts: 0.02 would give 50.
    EXPECT_GT(1.0f / city.hud().fuelConsumeTime, longest);
}

TEST(Hud, VideoRequestsWithoutAnOrchestratorSayThereIsNoVideo) {
    CitySession city;
    CanvasManager& hud = city.hud();
    for (const char* name : {"FreeCoinsButton"}) {
        // The button belongs to the pause panel, so that is opened before the click and left again
        // at the end of the round.
        hud.GotoPausePanel();
        Button* b = city.button(name);
        ASSERT_NE(b, nullptr) << name;
        b->click();
        EXPECT_TRUE(CitySession::shown(hud.WarningPanel)) << name;
        EXPECT_EQ(CitySession::text(hud.WarningText), "No Video Ad Available.");
        EXPECT_EQ(city.engine.store().getInt("TotalScore", 0), 0) << "nothing paid without a view";
        hud.GotoGamePlay();
    }
    // The double speed reward closes its panel and play goes on.
    hud.SpeedCapturePanel->setActive(true);
    // Time is stopped by hand, so that a time scale of 1 afterwards can only come from the reward
    // button's handler.
    Time::setTimeScale(0);
    hud.SpeedCaptureDoubleRewardButtonFn();
    EXPECT_FALSE(CitySession::shown(hud.SpeedCapturePanel));
    EXPECT_EQ(Time::timeScale(), 1);
    // The warning line hides itself.
    city.seconds(3.5f);
    EXPECT_FALSE(CitySession::shown(hud.WarningPanel));
}

TEST(Hud, VideoRequestsGoThroughTheOrchestratorWithTheirRewardId) {
    CitySession city;
    SceneObject& adsObject = city.engine.createObject("Ads");
    // Adding the component is all it takes for the HUD's requests to arrive here; the test above
    // rides without one and gets the warning instead.
    AdsManager& ads = adsObject.addComponent<AdsManager>();
    CanvasManager& hud = city.hud();
    struct Case {
        void (CanvasManager::*request)();
        int id;
    } cases[] = {{&CanvasManager::OnClickFreeCoinsOnWatchVideo, 1},
                 {&CanvasManager::Goto2xFuelPanel, 3},
                 {&CanvasManager::Get2xCoins, 4},
                 {&CanvasManager::SpeedCaptureDoubleRewardButtonFn, 6},
                 {&CanvasManager::Claim5xButtonFn, 8}};
    for (const Case& c : cases) {
        // Cleared each round, so an id left by the case before cannot pass for this one's.
        ads.rewardIndex = 0;
        (hud.*c.request)();
        EXPECT_EQ(ads.rewardIndex, c.id);
    }
    // A completed bonus-fuel view fills the bonus tank through the HUD.
    ads.rewardIndex = 3;
    // Called directly in place of a finished video; the reward index set above decides what is
    // granted.
    ads.GiveReward();
    EXPECT_FLOAT_EQ(hud.fuel2xImageScale->fillAmount(), 1);
    EXPECT_TRUE(hud.isConsume2xFuel);
    // The 5x claim pays 2500 and hides its button.
    hud.Claim5xRewardButton->setActive(true);
    ads.rewardIndex = 8;
    ads.GiveReward();
    EXPECT_EQ(city.engine.store().getInt("TotalScore", 0), 2500);
    EXPECT_FALSE(CitySession::shown(hud.Claim5xRewardButton));
    // The static instance and the hooks would reach into later tests, so both are cleared here.
    AdsManager::instance = {};
    AdsHooks::reset();
}

TEST(Hud, SpeedTrapRewardByThreshold) {
    struct Case {
        float threshold;
        int paid;
        // Only the exact thresholds 100, 120 and 140 pay. 110 lies between two of them and earns
        // nothing, not the 2000 of the lower one.
        const char* shown;
    } cases[] = {{100, 2000, "2000 Coins"}, {120, 4000, "4000 Coins"}, {140, 6000, "6000 Coins"}, {110, 0, "0 Coins"}};
    CitySession city;
    CanvasManager& hud = city.hud();
    int before = 0;
    for (const Case& c : cases) {
        hud.speedToBeCapture = c.threshold;
        hud.OnDisableSpeedCapturePanel();
        EXPECT_TRUE(CitySession::shown(hud.SpeedCapturePanel));
        EXPECT_EQ(CitySession::text(hud.SpeedCaptureRewardText), c.shown) << c.threshold;
        EXPECT_EQ(GameManager::speedCaptureReward, c.paid);
        const int now = city.engine.store().getInt("TotalScore", 0);
        // One session serves every case, so the balance grows to 2000, 6000, 12000 and stays
        // there; the difference to the round before is what this case paid.
        EXPECT_EQ(now - before, c.paid);
        before = now;
    }
}

// ---------------------------------------------------------------- loading

void buildMenuStandIn(Scene&) { createObject("Menu Stand-in"); }

TEST(Loading, RestartReloadsTheCityFromPauseWithTheIconInRange) {
    CitySession city({ParkingMode, 3});
    CanvasManager* hud = &city.hud();
    hud->GotoPausePanel();
    Button* restart = city.button("RestartButton");
    ASSERT_NE(restart, nullptr);
    RecordingAnalyticsSink events;
    // The sink is in place only around the click, so exactly the restart's own event is counted,
    // and the pointer to this local is gone before the test ends.
    AnalyticsSink::setCurrent(&events);
    restart->click();
    AnalyticsSink::setCurrent(nullptr);
    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_EQ(events.events[0].name, "Restart Game");
    EXPECT_EQ(Time::timeScale(), 1);
    // The shared pointer keeps the operation readable after the HUD that started it has gone with
    // its scene.
    std::shared_ptr<AsyncOperation> op = hud->asyncLoadLevel;
    ASSERT_TRUE(op);
    bool panelShown = false;
    // The instance is compared before every use of the old HUD, since that pointer is dead once
    // the new city has replaced it. The cap of 600 frames ends a load that never finishes.
    for (int i = 0; i < 600 && CanvasManager::instance.get() == hud; ++i) {
        const float f = hud->loadingIcon->fillAmount();
        EXPECT_GE(f, 0);
        EXPECT_LE(f, 1);
        panelShown |= CitySession::shown(hud->loadingPanel);
        city.frames(1);
    }
    EXPECT_TRUE(panelShown);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1);
    ASSERT_TRUE(CanvasManager::instance);
    EXPECT_NE(CanvasManager::instance.get(), hud) << "a new city";
    EXPECT_EQ(GarageUI::CurrentGameMode(), ParkingMode);
    // The restart must come back to the same mode and level the session began with.
    EXPECT_EQ(GarageUI::CurrentLevel(), 3);
}

TEST(Loading, HomeAndGarageStayWhileTheMenuIsMissing) {
    for (const char* name : {"HomeButton", "GarageButton"}) {
        CitySession city;
        CanvasManager* hud = &city.hud();
        hud->GotoPausePanel();
        // No menu scene is registered in this test, so the request has nowhere to go and must
        // leave the HUD as it was: no loading panel, still paused.
        city.button(name)->click();
        city.frames(5);
        EXPECT_EQ(CanvasManager::instance.get(), hud) << name;
        EXPECT_FALSE(CitySession::shown(hud->loadingPanel)) << name;
        EXPECT_FALSE(hud->loading());
        EXPECT_TRUE(hud->paused()) << "the pause panel is still there to resume from";
        city.button("ResumeButton")->click();
        city.frames(5);
        EXPECT_EQ(Time::timeScale(), 1);
    }
}

TEST(Loading, HomeAndGarageLoadTheMenuOnceItExists) {
    struct Case {
        void (CanvasManager::*go)();
        bool garage;
    } cases[] = {{&CanvasManager::GotoGarage, true}, {&CanvasManager::GotoHome, false}};
    for (const Case& c : cases) {
        CitySession city;
        city.engine.registerScene(1, "Garage 1", buildMenuStandIn);
        // Set to the opposite first, so the right value afterwards can only come from the request.
        CanvasManager::isGarage = !c.garage;
        (city.hud().*c.go)();
        // A second press while the load runs changes nothing.
        (city.hud().*(c.garage ? &CanvasManager::GotoHome : &CanvasManager::GotoGarage))();
        EXPECT_EQ(CanvasManager::isGarage, c.garage);
        city.frames(10);
        EXPECT_FALSE(CanvasManager::instance);
        EXPECT_NE(city.engine.find("Menu Stand-in"), nullptr);
        EXPECT_EQ(CanvasManager::isGarage, c.garage);
    }
}

}  // namespace
