// The helicopter escort on a real "City 1": the start point sends the helicopter
// off, the distance to the bike is watched, the landing point completes it.
#include <gtest/gtest.h>

#include "missions/HeliMission.h"
#include "engine/physics/Collider.h"
#include "gameplay/CountDownTimerScript.h"
#include "gameplay/HelicopActivator.h"
#include "gameplay/OnDisableHeliMission.h"
#include "gameplay/StopHeliAtDestination.h"
#include "gameplay/WaypointFollower.h"
#include "tests/scenario/CitySession.h"

namespace {

using namespace qf;
using namespace qf::test;

// The same number selects the mission in the HUD and indexes the manager's list, so the two must
// stay in step.
constexpr int kHeli = 7;

// Brings a city up to the accepted mission, with the helicopter waiting and the start point not
// yet reached. The two component pointers stay null if the lookup fails, so a test can assert them
// before use.
struct Escort {
    CitySession city;
    OnDisableHeliMission* mission = nullptr;
    HelicopActivator* start = nullptr;
    SceneObject* watcher = nullptr;  // stands in for the bike where the distance matters

    Escort() {
        city.hud().SelectMission(kHeli);
        city.hud().AcceptMission();
        city.frames(2);
        SceneObject& root = *city.gm().allMissions[kHeli].mission;
        mission = root.component<OnDisableHeliMission>();
        start = root.componentInChildren<HelicopActivator>();
    }
    // Looked up through the mission on every call and never kept, because switching the mission
    // off and on replaces the helicopter. The two accessors below depend on this.
    SceneObject& heli() { return *mission->copy; }
    StopHeliAtDestination& watch() { return *heli().component<StopHeliAtDestination>(); }
    WaypointFollower& route() { return *heli().component<WaypointFollower>(); }

    // The bike rides into the start point.
    void ride_in() {
        // Places the bike upright, 1.5 below the start point's position, and the three frames that
        // follow let the start point notice it.
        city.bike().transform().setPositionAndRotation(start->transform().position() - Vec3(0, 1.5f, 0), Quat(1, 0, 0, 0));
        city.frames(3);
        // Swapped in only after the real bike has set off the start point. From then on a test
        // sets the distance exactly by moving the watcher, with no bike physics involved.
        watcher = &city.engine.createObject("Watcher");
        watch().bikeObject = *watcher;
    }
};

TEST(HeliEscort, TheStartPointSendsTheHelicopterOffAndTheLandingCompletesTheMission) {
    Escort e;
    ASSERT_NE(e.mission, nullptr);
    ASSERT_NE(e.start, nullptr);
    ASSERT_TRUE(e.mission->copy);
    EXPECT_EQ(e.city.engine.findWithTag("heliCopter"), &e.heli());
    EXPECT_EQ(e.city.gm().heli.get(), &e.heli());
    EXPECT_FALSE(e.route().enabled());
    EXPECT_FALSE(e.watch().isActiveHeli);
    EXPECT_FALSE(CitySession::shown(e.start->helipad));
    const Vec3 hover = e.heli().transform().position();
    // Two seconds without the bike at the start point must leave the helicopter in place, so a
    // route that started by itself would show up here.
    e.city.seconds(2);
    EXPECT_LT(glm::length(e.heli().transform().position() - hover), 0.01f) << "it waits for the bike";

    e.ride_in();
    EXPECT_TRUE(e.watch().isActiveHeli);
    EXPECT_TRUE(e.route().enabled());
    EXPECT_TRUE(CitySession::shown(e.start->helipad));
    EXPECT_TRUE(CitySession::shown(e.start->canvas));
    EXPECT_TRUE(CitySession::shown(e.start->heliIndicator));
    EXPECT_FALSE(CitySession::shown(e.start->startPoint));

    // Keeping 20 m under it all the way: the mission completes on the helipad, not before.
    Missions& record = e.city.gm().allMissions[kHeli];
    Vec3 last = e.heli().transform().position();
    std::string shown;
    float highest = 0;
    // At most 12000 frames, so a helicopter that never lands fails the check after the loop
    // instead of hanging the test.
    for (int f = 0; f < 60 * 200 && !record.isMissionComplete; ++f) {
        // Moved along before each frame, so the distance stays near 20, far from the 70 at which
        // the escort fails.
        e.watcher->transform().setPosition(e.heli().transform().position() - Vec3(0, 20, 0));
        e.city.frames(1);
        // The helicopter can vanish in the frame that ends the mission. Leaving here keeps the
        // last position and text that were read while it still existed.
        if (!e.mission->copy) break;
        last = e.heli().transform().position();
        highest = std::max(highest, last.y);
        shown = CitySession::text(e.watch().distanceText);
    }
    ASSERT_TRUE(record.isMissionComplete);
    EXPECT_GT(highest, 15.0f) << "it flew over the city";
    const Vec3 pad = content::HeliLayout::standard().helipad;
    // The distance to the pad is measured flat, in x and z. The height has its own, wider limit on
    // the next line.
    EXPECT_LT(glm::length(Vec2(last.x - pad.x, last.z - pad.z)), 1.0f) << "completed on the helipad";
    EXPECT_LT(last.y - pad.y, 2.5f);
    EXPECT_FALSE(e.city.gm().missionInProgress);
    EXPECT_EQ(shown, "distance: 20");
    e.city.frames(2);
    EXPECT_TRUE(e.city.hud().resultStarted) << "the countdown hands the success to the result screens";
}

// Tests the limit from both sides: exactly 70 still counts as close enough and 70.1 does not, so
// the comparison must be strict.
TEST(HeliEscort, SeventyMetresAwayGoesOnAndSeventyPointOneFails) {
    Escort e;
    e.ride_in();
    e.route().setEnabled(false);  // hovering, so the distance is exact
    const Vec3 at = e.heli().transform().position();
    e.watcher->transform().setPosition(at + Vec3(70, 0, 0));
    e.city.frames(2);
    EXPECT_EQ(CitySession::text(e.watch().distanceText), "distance: 70");
    EXPECT_FALSE(CitySession::shown(e.city.hud().missionFailedPanel));
    EXPECT_TRUE(CitySession::shown(e.city.gm().allMissions[kHeli].mission));

    e.watcher->transform().setPosition(at + Vec3(0, 0, 70.1f));
    e.city.frames(1);
    EXPECT_TRUE(CitySession::shown(e.city.hud().missionFailedPanel));
    EXPECT_FALSE(CitySession::shown(e.city.gm().allMissions[kHeli].mission));
    EXPECT_FALSE(e.city.gm().timer->isTimeStart) << "no time-out can fail it again";
    // The failure itself must show after one frame, while the helicopter's removal is given two
    // more.
    e.city.frames(2);
    EXPECT_FALSE(e.mission->copy) << "the helicopter goes with the mission";
    EXPECT_FALSE(CitySession::shown(e.start->canvas));
}

TEST(HeliEscort, SwitchedOnAgainItHasAFreshHelicopterAndAnArmedStartPoint) {
    Escort e;
    e.ride_in();
    e.city.seconds(3);
    SceneObject& root = *e.city.gm().allMissions[kHeli].mission;
    root.setActive(false);
    // Moved 60 away, so the bike does not set off the start point again as soon as the mission is
    // switched back on.
    e.city.bike().transform().setPosition(e.start->transform().position() + Vec3(0, 0, -60));
    e.city.frames(1);
    // Called while the mission is still off, so the settings are in place when it is activated.
    e.city.gm().HeliCopterMissionSettings();
    root.setActive(true);
    e.city.frames(2);
    ASSERT_TRUE(e.mission->copy);
    // The start point must refer to the new helicopter, not to the one from the first attempt.
    EXPECT_EQ(e.start->heliCopter.get(), &e.heli());
    // The first helicopter had three seconds to fly off, so standing exactly at the hover point
    // shows a fresh start.
    EXPECT_LT(glm::length(e.heli().transform().position() - content::HeliLayout::standard().hover), 0.01f);
    EXPECT_FALSE(e.watch().isActiveHeli);
    EXPECT_TRUE(CitySession::shown(e.start->startPoint));
    EXPECT_FALSE(CitySession::shown(e.start->helipad));
    EXPECT_TRUE(e.start->object().component<Collider>()->enabled());
}

}  // namespace
