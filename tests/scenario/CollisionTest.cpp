// Contacts of the bike classified on the authored world of "City 1": coin
// pick-ups, the quay's water, a stunt track's death volumes and the free-ride
// mission markers.
#include <gtest/gtest.h>

#include <set>

#include "bike/BikeCamera.h"
#include "engine/physics/BoxCollider.h"
#include "gameplay/LevelEndProp.h"
#include "platform/AnalyticsSink.h"

#include <algorithm>
#include "tests/scenario/CitySession.h"

namespace {

using namespace qf;
using namespace qf::test;

// The jump touches nothing on the way. The three frames let physics find the new contacts and the
// handlers run before the test looks at the result.
void teleport(CitySession& city, Vec3 to) {
    city.bike().transform().setPosition(to);
    city.frames(3);
}

// World position of the box's middle, which can lie off the object's own origin; without a box the
// origin itself is used.
Vec3 centre(SceneObject& o) {
    auto* box = o.component<BoxCollider>();
    return o.transform().transformPoint(box ? box->center() : Vec3(0.0f));
}

// The mission type narrows the search only for MissionObject; for the other kinds it is ignored.
// Null when nothing matches, so callers assert on the result first.
CollisionInfo* first(CitySession& city, CurrentColliderInfo kind, MissionType type = MissionType::ClassicMission) {
    for (CollisionInfo* c : city.engine.findObjectsOfType<CollisionInfo>())
        if (c->currentColliderInfo == kind && (kind != CurrentColliderInfo::MissionObject || c->missionType == type))
            return c;
    return nullptr;
}

int coins(CitySession& city) { return city.engine.store().getInt("TotalScore", 0); }

TEST(Collisions, APickUpPaysFiveHundredOnceUntilItIsSwitchedOnAgain) {
    // Starts with 100 coins, so one payment gives 100 + 500 = 600 and a second, after the pick-up
    // is switched on again, 1100. Quality 2 is needed for the collect effect checked below.
    CitySession city({FreeMode, 0, 2, 100});
    CollisionInfo* pickup = first(city, CurrentColliderInfo::Reward);
    ASSERT_NE(pickup, nullptr);
    // Forty units along Z takes the bike out of the trigger, so that each return counts as a new
    // entry.
    const Vec3 at = centre(pickup->object()), away = at + Vec3(0, 0, 40);
    teleport(city, at);
    EXPECT_EQ(coins(city), 600);
    EXPECT_EQ(GameManager::speedCaptureReward, 500);
    EXPECT_TRUE(CitySession::shown(city.hud().Claim5xRewardButton));
    SceneObject* note = city.engine.find("GameplayNotification");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->findChild("Description")->component<Text>()->text, "Reward 500 Coins");
    EXPECT_TRUE(pickup->temp) << "the collect effect at quality 2";

    teleport(city, away);
    teleport(city, at);
    EXPECT_EQ(coins(city), 600) << "a second pass pays nothing";

    teleport(city, away);
    // Switched while the bike is away, so the payment checked next comes from riding in again.
    pickup->object().setActive(false);
    pickup->object().setActive(true);
    teleport(city, at);
    EXPECT_EQ(coins(city), 1100) << "switched on again, it pays again";
}

TEST(Collisions, TheQuaysWaterStoresFreeRideThenFailsOnce) {
    // Starts in parking level 2 so that free ride, level 0, found after the fall can only have
    // been written by the fall.
    CitySession city({ParkingMode, 2});
    RecordingAnalyticsSink events;
    // Hooked up after the session has booted, so events sent during loading are not recorded.
    AnalyticsSink::setCurrent(&events);
    CanvasManager& hud = city.hud();
    CollisionInfo* water = first(city, CurrentColliderInfo::Water);
    ASSERT_NE(water, nullptr);
    teleport(city, centre(water->object()));
    EXPECT_EQ(GarageUI::CurrentGameMode(), FreeMode);
    EXPECT_EQ(GarageUI::CurrentLevel(), 0);
    EXPECT_TRUE(hud.once);
    EXPECT_FALSE(city.gm().bikeCam->target) << "the camera lets the bike sink";
    EXPECT_TRUE(water->temp) << "a splash";
    EXPECT_FALSE(hud.timerBg->activeSelf());
    // The failure runs once: the HUD it hid stays as it is on a second fall.
    SceneObject* info = city.engine.find("GameplayHUD");
    ASSERT_NE(info, nullptr);
    SceneObject* riding = info->findChild("GameplayInfo");
    ASSERT_NE(riding, nullptr);
    EXPECT_FALSE(riding->activeSelf());
    // Shown again by hand as a probe: were the failure to run a second time, it would hide this
    // object again.
    riding->setActive(true);
    // Thirty units up is out of the water, which makes the next teleport a second fall and not a
    // longer stay in the first.
    teleport(city, centre(water->object()) + Vec3(0, 30, 0));
    teleport(city, centre(water->object()));
    EXPECT_TRUE(riding->activeSelf());
    city.seconds(2.6f);
    EXPECT_TRUE(CitySession::shown(hud.missionFailedPanel));
    // One failure event, of the free ride the fall stored.
    const RecordingAnalyticsSink::Event failed{"Mission Failed", {{"", "Game Mode 3 Mission No 0"}}};
    // Counted rather than searched for, since a second failure event would give 2.
    EXPECT_EQ(std::count(events.events.begin(), events.events.end(), failed), 1);
    AnalyticsSink::setCurrent(nullptr);
}

TEST(Collisions, ADeathVolumeFailsTheStuntTrackWithTheEffectOnlyAtHighQuality) {
    struct Case {
        int quality;
        bool effect;
    } cases[] = {{1, false}, {0, false}, {2, true}};
    for (const Case& c : cases) {
        // Each case boots its own city, so the once flags set by one fall cannot decide the next.
        CitySession city({ImpossibleTracksMode, 0, c.quality});
        CollisionInfo* death = nullptr;
        // There is no break, so with several death volumes under the level the last one found is
        // used.
        for (auto* ci : city.gm().currentLevel->componentsInChildren<CollisionInfo>(true))
            if (ci->currentColliderInfo == CurrentColliderInfo::Death) death = ci;
        ASSERT_NE(death, nullptr);
        teleport(city, centre(death->object()));
        EXPECT_TRUE(city.hud().once) << c.quality;
        EXPECT_TRUE(death->IsOnce);
        EXPECT_EQ(bool(death->temp), c.effect) << c.quality;
        // Without the effect the camera keeps following the bike.
        EXPECT_EQ(city.gm().bikeCam->target.get() == &city.bike().object(), !c.effect) << c.quality;
        // Unlike the quay's water, which stores free ride in place of the mode being played.
        EXPECT_EQ(GarageUI::CurrentGameMode(), ImpossibleTracksMode) << "a fall keeps the mode";
    }
}

// 3700 s is 1 h 1 min 40 s and shows as 01m:40s, while 3599 s is the longest time shown in full.
// Fractions are cut, not rounded: 59.9 s stays at 59 s and does not become a minute.
TEST(Collisions, MarkerTimesDropTheHours) {
    struct Case {
        float seconds;
        const char* shown;
    } cases[] = {{75, "01m:15s"}, {3700, "01m:40s"}, {0, "00m:00s"}, {59.9f, "00m:59s"}, {3599, "59m:59s"}};
    for (const Case& c : cases) EXPECT_EQ(CollisionInfo::markerTime(c.seconds), c.shown) << c.seconds;
}

TEST(Collisions, AClassicMarkerOffersACareerMissionAndLeavingPutsBackTheStoredRide) {
    CitySession city({FreeMode, 0});
    // Differs from the level 0 the session booted with, so putting back a default instead of the
    // stored level would be noticed.
    GarageUI::setCurrentLevel(4);
    // The marker picks its mission at random, so all of them get the same time and reward and the
    // panel's texts are known whichever comes up.
    for (auto& m : city.gm().allMissions) {
        m.timeTaken = 75;
        m.missionReward = 12345;
        m.isTimeDependent = true;
    }
    CollisionInfo* marker = first(city, CurrentColliderInfo::MissionObject, MissionType::ClassicMission);
    ASSERT_NE(marker, nullptr);
    const Vec3 at = centre(marker->object()), away = at + Vec3(0, 0, 40);
    CanvasManager& hud = city.hud();
    teleport(city, at);
    ASSERT_TRUE(CitySession::shown(hud.MissionStartPanel));
    EXPECT_EQ(CitySession::text(hud.MissionTitle), "CLASSIC MISSION");
    EXPECT_EQ(CitySession::text(hud.MissionReward), "12,345");
    EXPECT_EQ(CitySession::text(hud.MissionTime), "01m:15s");
    EXPECT_EQ(GarageUI::CurrentGameMode(), CareerMode);
    EXPECT_GE(GarageUI::CurrentLevel(), 0);
    EXPECT_LT(GarageUI::CurrentLevel(), 14) << "only career missions are offered";

    teleport(city, away);
    EXPECT_FALSE(CitySession::shown(hud.MissionStartPanel));
    EXPECT_EQ(GarageUI::CurrentGameMode(), FreeMode);
    EXPECT_EQ(GarageUI::CurrentLevel(), 4);

    // Changed while no offer is open; the next entry then has to build its text from the new
    // value.
    for (auto& m : city.gm().allMissions) m.isTimeDependent = false;
    teleport(city, at);
    EXPECT_EQ(CitySession::text(hud.MissionTime), "Not Required");
    // Read before Start is clicked, to be compared with the mission that is running after the
    // reload.
    const int offered = GarageUI::CurrentLevel();

    // Start plays the offered mission and leaves free ride stored for afterwards.
    city.button("StartMissionButton")->click();
    city.frames(60);
    ASSERT_TRUE(GameManager::instance);
    // The old reference is used for its address only; its object belonged to the scene that Start
    // replaced.
    EXPECT_NE(&city.hud(), &hud);
    EXPECT_TRUE(city.gm().missionInProgress);
    EXPECT_EQ(city.gm().randomMission, offered);
    EXPECT_EQ(GarageUI::CurrentGameMode(), FreeMode);
}

// Offer after offer draws career missions 0 to 13 only, the last one too.
TEST(Collisions, AClassicMarkerDrawsFromTheFourteenCareerMissionsOnly) {
    CitySession city({FreeMode, 0});
    ASSERT_GT(city.gm().allMissions.size(), 14u) << "free ride has more missions than the career";
    CollisionInfo* marker = first(city, CurrentColliderInfo::MissionObject, MissionType::ClassicMission);
    ASSERT_NE(marker, nullptr);
    const Vec3 at = centre(marker->object()), away = at + Vec3(0, 0, 40);
    std::set<int> offered;
    // If the draw is even, a given mission out of 14 is missed by all 80 offers with a chance of
    // (13/14)^80, about 0.3 %. The session's fixed seed keeps the engine's random numbers the same
    // from run to run.
    for (int i = 0; i < 80; ++i) {
        teleport(city, at);
        ASSERT_EQ(GarageUI::CurrentGameMode(), CareerMode);
        offered.insert(GarageUI::CurrentLevel());
        // Without leaving there would be no new entry, and so no new offer, on the next turn.
        teleport(city, away);
    }
    // The set is sorted, so its two ends are the lowest and highest mission offered; the loop has
    // put in at least one by now.
    EXPECT_GE(*offered.begin(), 0);
    EXPECT_EQ(*offered.rbegin(), 13) << "missions 14 and 15 are free ride's own; 13 is the career's last";
    EXPECT_GT(offered.size(), 10u);
}

void buildElsewhere(Scene&) { createObject("Elsewhere"); }

TEST(Collisions, LeavingTheRideFromInsideAMarkerPutsBackTheStoredRide) {
    CitySession city({FreeMode, 0});
    GarageUI::setCurrentLevel(2);
    CollisionInfo* marker = first(city, CurrentColliderInfo::MissionObject, MissionType::Parking);
    ASSERT_NE(marker, nullptr);
    teleport(city, centre(marker->object()));
    ASSERT_EQ(GarageUI::CurrentGameMode(), ParkingMode);
    city.engine.registerScene(1, "Garage 1", buildElsewhere);
    // The bike is still inside the marker, so the stored ride has to come back without the bike
    // riding out first.
    city.hud().GotoHome();
    city.frames(30);
    ASSERT_NE(city.engine.find("Elsewhere"), nullptr);
    EXPECT_EQ(GarageUI::CurrentGameMode(), FreeMode);
    EXPECT_EQ(GarageUI::CurrentLevel(), 2);
}

TEST(Collisions, LevelMarkersOfferALevelAndAnEmptyListOffersNothing) {
    struct Case {
        MissionType type;
        const char* title;
        int mode;
    } cases[] = {{MissionType::Parking, "PARKING MISSION", ParkingMode},
                 {MissionType::ImpossibleTracks, "STUNT MISSION", ImpossibleTracksMode}};
    for (const Case& c : cases) {
        CitySession city({FreeMode, 0});
        // A reference to the manager's own list, so the edits here and the clear() further down
        // change what the marker draws from.
        auto& info = c.type == MissionType::Parking ? city.gm().parkingLevelInfo : city.gm().impossibleTrackLevelInfo;
        for (auto& l : info) {
            l.LevelTime = 3700;
            // The reward is shown rounded to whole coins: 2499.6 reads "2,500".
            l.MaxLevelReward = 2499.6f;
        }
        CollisionInfo* marker = first(city, CurrentColliderInfo::MissionObject, c.type);
        ASSERT_NE(marker, nullptr) << c.title;
        const Vec3 at = centre(marker->object()), away = at + Vec3(0, 0, 40);
        teleport(city, at);
        CanvasManager& hud = city.hud();
        EXPECT_EQ(CitySession::text(hud.MissionTitle), c.title);
        EXPECT_EQ(CitySession::text(hud.MissionReward), "2,500");
        EXPECT_EQ(CitySession::text(hud.MissionTime), "01m:40s");
        EXPECT_EQ(GarageUI::CurrentGameMode(), c.mode);
        EXPECT_LT(GarageUI::CurrentLevel(), int(info.size()));

        teleport(city, away);
        info.clear();
        // A probe text: if it is still there after the second entry, the marker has not filled in
        // the panel.
        hud.MissionTitle->text = "before";
        teleport(city, at);
        EXPECT_FALSE(CitySession::shown(hud.MissionStartPanel)) << c.title;
        EXPECT_EQ(CitySession::text(hud.MissionTitle), "before");
        EXPECT_EQ(GarageUI::CurrentGameMode(), FreeMode);
    }
}

TEST(Collisions, TheLevelEndTargetFadesItsBayAndCelebrates) {
    CitySession city({ParkingMode, 0});
    LevelEndProp* end = LevelEndProp::Instance.get();
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->object().tag, "LevelComplete");
    city.seconds(1.6f);
    // Compared exactly, so the fade must end on its target colour and not just near it.
    EXPECT_EQ(end->ParkObject->color().g, 0) << "faded to black";
    city.hud().LevelComplete();
    city.seconds(0.3f);  // the bike is braked to a stop first
    EXPECT_FALSE(end->ArrowObject->activeSelf());
    EXPECT_TRUE(CitySession::shown(city.hud().ParkingImage));
    city.seconds(1.7f);
    EXPECT_EQ(end->ParkObject->color().g, 1) << "green once parked";
    // ParkingEnd is called directly on a component added for the purpose, so the confetti and the
    // applause are checked without waiting for the game to call it.
    end->object().addComponent<ParkingAlertEvent>().ParkingEnd();
    for (auto& fx : end->ConfetiFx) EXPECT_TRUE(fx->activeSelf());
    EXPECT_TRUE(end->ClapAudioSource->activeSelf());
}

}  // namespace
