// The car missions on a real "City 1": survive the attack (mission 4), the
// boss-car chase (5) and the rescue (6), with their mission cars driving the
// city's roads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "missions/CarMissions.h"
#include "missions/MissionCatalog.h"
#include "engine/core/Format.h"
#include "world/CityBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/ActivateTheCar.h"
#include "gameplay/BikeFollowRegion.h"
#include "gameplay/CarAIDriver.h"
#include "gameplay/CarReachedToDistination.h"
#include "gameplay/CountDownTimerScript.h"
#include "gameplay/HItPlayer.h"
#include "gameplay/HittingOtherCar.h"
#include "gameplay/KillEnemyScript.h"
#include "gameplay/ReachedDistinationBoss.h"
#include "gameplay/SelectRandomMissionLocation.h"
#include "gameplay/TrafficSystem.h"
#include "tests/scenario/CitySession.h"

namespace {

using namespace qf;
using namespace qf::test;
using content::CarMissions;

// The same numbers are passed to SelectMission and index both allMissions and the mission catalog.
constexpr int kSurvive = 4, kBoss = 5, kRescue = 6;

// Takes a mission through the HUD's select and accept steps, then runs two frames, so that the
// callers look at a mission already in progress.
void start(CitySession& city, int n) {
    city.hud().SelectMission(n);
    city.hud().AcceptMission();
    city.frames(2);
}

// The bike, still, at a place.
void putBike(CitySession& city, const Vec3& p, float yaw = 0) {
    // Moves the bike by its transform, which leaves the body's velocities as they were. Both are
    // cleared, or the bike would carry its old motion on from the new place. The yaw is in
    // degrees.
    BikeControl& bike = city.bike();
    bike.transform().setPositionAndRotation(p, math::euler(0, yaw, 0));
    if (auto* body = bike.object().component<Rigidbody>()) {
        body->setVelocity(Vec3(0.0f));
        body->setAngularVelocity(Vec3(0.0f));
    }
}

// Ignores height, so a marker above or below a car does not add to the distance: offsets of 3 in
// x, 9 in y and 4 in z give 5.
float flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// Returns the first active layout, or null when none is. It tests the layout's own flag, so a
// layout under a hidden mission still counts.
SceneObject* shownLayout(SelectRandomMissionLocation& picker) {
    for (auto& l : picker.randomLocation)
        if (l && l->activeSelf()) return l.get();
    return nullptr;
}

// Distance from p to the nearest lane running the way `forward` points.
float offLane(const RoadGraph& roads, const Vec3& p, Vec3 forward) {
    // Only the heading matters, so the slope is dropped before normalising. The vector must have
    // some horizontal part, since a vertical one would have no length left to divide by.
    forward.y = 0;
    forward = glm::normalize(forward);
    // Stays this large when no lane runs the given way, so a car facing against its lane fails the
    // callers' limits instead of passing by default.
    float best = 1e9f;
    for (int l = 0; l < roads.laneCount(); ++l) {
        float s;
        // The call also fills s with the place along the lane, and the direction is read there, so
        // a bending lane is judged where the car is. A dot product above 0.5 accepts headings
        // within 60 degrees.
        const float d = roads.distanceTo(l, p, &s);
        if (glm::dot(roads.directionAt(l, s), forward) > 0.5f) best = std::min(best, d);
    }
    return best;
}

// ---------------------------------------------------------------- content

TEST(CarMissions, CarsMarkersAndGoalsStandOnTheCitysRoads) {
    const auto& L = CarMissions::standard();
    const auto roads = content::CityBuilder::roadGraph();
    // Turns a yaw into a heading: 0 points along +Z and 90 along +X. Position and facing are
    // tested together, so a pose on the oncoming side fails although it stands on the road.
    auto onLane = [&](const Vec3& p, float yaw) {
        return offLane(*roads, p, math::euler(0, yaw, 0) * Vec3(0, 0, 1)) < 0.5f;
    };
    // The three fixed starting poses lie on a lane and face along it.
    EXPECT_TRUE(onLane(GameManager::kBossCarPosition, GameManager::kBossCarEuler.y));
    EXPECT_TRUE(onLane(GameManager::kRescuedCarPosition, GameManager::kRescuedCarEuler.y));
    EXPECT_TRUE(onLane(GameManager::kEnemyCarPosition, GameManager::kEnemyCarEuler.y));
    for (const auto& layout : L.surviveLayouts)
        for (const auto& a : layout) EXPECT_TRUE(onLane(a.position, a.yaw));
    // These places carry no yaw, so being on the road is all that can be asked of them.
    for (const Vec3& p : L.hideouts) EXPECT_TRUE(roads->onRoad(p));
    for (const Vec3& p : L.destinations) EXPECT_TRUE(roads->onRoad(p));
    EXPECT_TRUE(roads->onRoad(L.rescueStart));
    const auto& missions = content::MissionCatalog::standard();
    for (int n : {kSurvive, kBoss, kRescue})
        for (const Vec3& p : missions[size_t(n)].bikeResetPosition) EXPECT_TRUE(roads->onRoad(p)) << n;
    // Harder missions pay more.
    EXPECT_LT(missions[kSurvive].missionReward, missions[kBoss].missionReward);
    EXPECT_LT(missions[kBoss].missionReward, missions[kRescue].missionReward);
    EXPECT_FALSE(missions[kSurvive].isTimeDependent) << "surviving is the countdown running out";
}

// Each case breaks one entry of a valid layout and expects the error text to contain the path of
// that entry. A renamed key is reported under the object that should hold it.
TEST(CarMissions, TheLayoutReaderRefusesBadEntriesNamingThem) {
    const std::string good = R"({"survive": {"layouts": [{"attackers": [{"position": [0, 0, 0], "yaw": 90}]}]},
        "boss": {"hideouts": [[1, 0, 1]]}, "rescue": {"startMarker": [2, 0, 2], "destinations": [[3, 0, 3]]}})";
    // The unbroken text has to parse first; otherwise the refusals below could come from something
    // other than the swapped piece.
    EXPECT_EQ(CarMissions::parse(good).hideouts.size(), 1u);
    struct Case {
        std::string from, to, where;
    } cases[] = {
        {R"("yaw": 90)", R"("yaw": "east")", "survive.layouts[0].attackers[0].yaw"},
        {R"([[1, 0, 1]])", "[]", "boss.hideouts"},
        {R"([[3, 0, 3]])", R"([[3, 0]])", "rescue.destinations[0]"},
        {R"("startMarker")", R"("start")", "rescue"},
    };
    for (const Case& c : cases) {
        std::string text = good;
        // If the piece were not in the text, find would return npos and replace would throw
        // std::out_of_range outside the try block, so a case that no longer matches fails the
        // test.
        text.replace(text.find(c.from), c.from.size(), c.to);
        try {
            CarMissions::parse(text);
            ADD_FAILURE() << "accepted " << c.to;
        } catch (const CarMissions::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
        }
    }
}

// ---------------------------------------------------------------- boss chase

struct Boss {
    // Borrowed pointers into the session's scene; they must not outlive the CitySession they were
    // read from.
    SceneObject* car;
    CarAIDriver* driver;
    BikeFollowRegion* region;
    Rigidbody* body;
};

// Call it after start, when the boss car is known to the game manager. The parts are looked up
// once, so a test can keep using them across a restart.
Boss boss(CitySession& city) {
    SceneObject* car = city.gm().bossCar.get();
    EXPECT_NE(car, nullptr) << "the boss car registers itself";
    return {car, car->component<CarAIDriver>(), car->component<BikeFollowRegion>(), car->component<Rigidbody>()};
}

TEST(BossChase, RidingIntoTheBossCarsRegionStartsTheChaseAndShowsTheDistance) {
    CitySession city;
    start(city, kBoss);
    Boss b = boss(city);
    ASSERT_TRUE(b.car && b.driver && b.region);
    EXPECT_EQ(b.body->constraints(), RigidbodyConstraints::FreezeAll) << "it waits for the bike";
    EXPECT_FALSE(b.driver->enabled());
    EXPECT_TRUE(CitySession::shown(b.region->bossDestination)) << "the start marker";
    EXPECT_EQ(city.engine.find(TrafficSystem::kContainerName), nullptr);

    // The bike lands 8 m back along X and 3.2 m to the side, facing +X. That is inside the region,
    // and the chase has to start from this alone, with no call to startChase.
    putBike(city, b.car->transform().position() + Vec3(-8, 0.1f, -3.2f), 90);
    city.frames(3);
    EXPECT_TRUE(b.region->stayWithBoss);
    EXPECT_TRUE(b.driver->enabled());
    EXPECT_EQ(b.body->constraints(), RigidbodyConstraints::None);
    EXPECT_FALSE(CitySession::shown(b.region->bossDestination));
    EXPECT_TRUE(CitySession::shown(b.region->canvas));
    ASSERT_TRUE(b.region->distanceText);
    // An rfind limited to position 0 is a starts-with test. The next check pins the number, which
    // is cut and not rounded: 8.6 reads as 8.
    EXPECT_EQ(b.region->distanceText->text.rfind("Distance: ", 0), 0u) << b.region->distanceText->text;
    EXPECT_EQ(b.region->distanceText->text, "Distance: " + std::to_string(int(b.region->distance)));
}

// The limit belongs to the allowed side: 80 goes on and 80.1 fails, although the label shows 80
// for both because the fraction is cut. Each case gets its own city, so a failure cannot leak into
// the next one.
TEST(BossChase, EightyMetresIsStillWithTheBossAndEightyPointOneIsLost) {
    struct Case {
        float metres;
        bool fails;
    } cases[] = {{20, false}, {80, false}, {80.1f, true}, {150, true}};
    for (const Case& c : cases) {
        CitySession city;
        start(city, kBoss);
        Boss b = boss(city);
        // Parked about 11 m away, the bike keeps the region's own distance check content. Only the
        // value passed to check below can then fail the mission.
        putBike(city, b.car->transform().position() + Vec3(-10, 0.3f, -3.5f), 90);
        b.region->startChase();
        city.frames(1);
        ASSERT_FALSE(CitySession::shown(city.hud().missionFailedPanel));
        b.region->check(c.metres);
        EXPECT_EQ(b.region->distanceText->text, "Distance: " + std::to_string(int(c.metres)));
        // The mission object is switched off within the check call itself, before another frame
        // runs; the failure panel is looked for only after two more frames.
        EXPECT_EQ(city.gm().allMissions[kBoss].mission->activeSelf(), !c.fails) << c.metres;
        city.frames(2);
        EXPECT_EQ(CitySession::shown(city.hud().missionFailedPanel), c.fails) << c.metres;
    }
}

TEST(BossChase, ABikeLeftFarBehindFailsTheChaseOnItsOwnFrame) {
    CitySession city;
    start(city, kBoss);
    Boss b = boss(city);
    b.region->startChase();
    // At 120 m the bike is well past the 80 m limit. Nothing calls check here, so the region has
    // to measure the distance and fail the mission during its own frames.
    putBike(city, b.car->transform().position() + Vec3(-120, 0.2f, -3.2f), 90);
    city.frames(3);
    EXPECT_TRUE(CitySession::shown(city.hud().missionFailedPanel));
}

TEST(BossChase, TheBossDrivesItsLanesToTheHideoutAndTheBikeThatFollowedWins) {
    CitySession city;
    start(city, kBoss);
    Boss b = boss(city);
    const auto& roads = *CarMissions::roads();
    b.region->startChase();
    auto* picker = b.car->component<SelectRandomMissionLocation>();
    ASSERT_TRUE(picker && picker->enabled());
    SceneObject* hideout = shownLayout(*picker);
    ASSERT_NE(hideout, nullptr);
    EXPECT_EQ(b.driver->target.get(), hideout) << "the hideout shown is the chase target";

    // Holds the largest distance from a lane seen over the whole drive, so a single swerve is
    // enough to break the limit tested at the end.
    float worst = 0;
    // A rider that keeps 12 m behind the boss car.
    auto follow = [&] {
        // Steps 12 m back along the car's flattened heading, which keeps the bike within the chase
        // limit. The yaw comes from atan2 of x over z, so a heading of +X gives 90 degrees.
        const Vec3 p = b.car->transform().position(), f = b.car->transform().forward();
        putBike(city, p - glm::normalize(Vec3(f.x, 0, f.z)) * 12.0f + Vec3(0, 0.2f, 0),
                std::atan2(f.x, f.z) * math::kRad2Deg);
        // Samples taken at a speed of 1 or less are left out, so only real driving counts towards
        // the worst offset.
        if (b.driver->forwardSpeed() > 1) worst = std::max(worst, offLane(roads, p, f));
    };
    // Gives the boss 120 s at 60 frames a second. The loop ends early on arrival, and the
    // assertion after it tells an arrival from a timeout.
    for (int i = 0; i < 60 * 120 && !b.driver->arrived(); ++i) {
        city.frames(1, follow);
    }
    ASSERT_TRUE(b.driver->arrived()) << "the boss stopped short of its hideout";
    EXPECT_LT(flat(b.car->transform().position(), hideout->transform().position()), 8);
    EXPECT_LT(worst, 1.8f) << "it kept to its side of the road";
    EXPECT_FALSE(CitySession::shown(city.hud().missionFailedPanel));
    // The bike rides into the hideout after it.
    putBike(city, hideout->transform().position() + Vec3(0, 0.3f, 0));
    city.frames(4);
    auto* goal = hideout->component<ReachedDistinationBoss>();
    EXPECT_TRUE(goal->greenBelt->activeSelf()) << "the success marker (its mission is hidden by the result)";
    EXPECT_TRUE(CitySession::shown(city.hud().missionCompletePanel));
}

TEST(BossChase, ARestartPutsTheBossCarBackFrozenWithItsDriverOff) {
    CitySession city;
    start(city, kBoss);
    Boss b = boss(city);
    b.region->startChase();
    // Eight slices of half a second make 4 s of driving, with the bike held 12 m from the car so
    // that the chase is not lost meanwhile.
    for (int i = 0; i < 8; ++i) {
        city.seconds(0.5f, [&] { putBike(city, b.car->transform().position() + Vec3(-12, 0.3f, 0), 90); });
    }
    // Without this, the position checks after the restart would also pass for a car that had never
    // moved.
    ASSERT_GT(flat(b.car->transform().position(), GameManager::kBossCarPosition), 5) << "it drove off";

    city.gm().RestartMission();
    city.frames(1);
    // Position is held to 5 cm and rotation to half a degree, so the restart must restore the pose
    // itself and not just a spot near it.
    EXPECT_LT(glm::length(b.car->transform().position() - GameManager::kBossCarPosition), 0.05f);
    EXPECT_LT(math::angle(b.car->transform().rotation(), math::euler(GameManager::kBossCarEuler)), 0.5f);
    // Back on a lane of the city and facing along it, where its chase can start again.
    const auto roads = content::CityBuilder::roadGraph();
    EXPECT_LT(offLane(*roads, b.car->transform().position(), b.car->transform().rotation() * Vec3(0, 0, 1)), 0.5f);
    EXPECT_TRUE(roads->onRoad(city.bike().transform().position()));
    EXPECT_EQ(b.body->constraints(), RigidbodyConstraints::FreezeAll);
    EXPECT_FALSE(b.driver->enabled());
    EXPECT_FALSE(b.region->stayWithBoss);
    EXPECT_TRUE(CitySession::shown(b.region->bossDestination));
    EXPECT_FALSE(CitySession::shown(b.region->canvas));
    const Missions& m = city.gm().allMissions[kBoss];
    // The bike goes back as well, to the first of the mission's reset places.
    EXPECT_LT(glm::length(city.bike().transform().position() - m.bikeResetPosition[0]), 0.05f);
    // Two idle seconds show that the frozen car does not creep away while its start marker waits.
    city.seconds(2);
    EXPECT_LT(glm::length(b.car->transform().position() - GameManager::kBossCarPosition), 0.05f) << "until the bike comes";
}

TEST(BossChase, SwitchedOffTheCityGetsItsTrafficBackAtNormalDensity) {
    CitySession city;
    // The traffic is made by hand and given to the game manager, whose reference the mission uses
    // to switch it off and on. The frames after it let the system fill the streets first.
    SceneObject& traffic = city.engine.createObject("Traffic");
    auto& system = traffic.addComponent<TrafficSystem>();
    system.roads = CarMissions::roads();
    city.gm().traffic = traffic;
    city.frames(2);
    ASSERT_TRUE(system.intense()) << "the scene's own load is the intense one";
    start(city, kBoss);
    EXPECT_FALSE(traffic.activeSelf());
    // Leaving the mission brings the traffic object back but not its first density: intense was
    // true before the mission and is false from here on.
    city.hud().CancelMission();
    city.frames(2);
    EXPECT_TRUE(traffic.activeSelf());
    EXPECT_FALSE(system.intense());
    ASSERT_NE(system.container(), nullptr);
    EXPECT_GT(system.cars().size(), 0u);
}

// ---------------------------------------------------------------- survive the attack

TEST(SurviveTheAttack, TheEleventhHitFailsAtOnceAndTheTenthDoesNot) {
    // Health starts at 10 and each hit takes one point. Ten hits leave 0, which is still alive;
    // the eleventh makes it -1, and only a value below zero fails the mission.
    for (int hits : {10, 11}) {
        CitySession city;
        start(city, kSurvive);
        auto* player = city.gm().allMissions[kSurvive].mission->component<HItPlayer>();
        ASSERT_NE(player, nullptr);
        EXPECT_TRUE(CitySession::shown(player->healthPanel));
        // All hits land within one frame and each one counts. PlayerHit has no pause between
        // blows, unlike Hit on the rescue cars.
        for (int i = 0; i < hits; ++i) player->PlayerHit();
        city.frames(2);
        const bool failed = hits == 11;
        EXPECT_EQ(player->playerHealthValue, failed ? -1 : 0);
        EXPECT_EQ(CitySession::shown(city.hud().missionFailedPanel), failed) << hits;
        EXPECT_EQ(city.gm().timer->isTimeStart, !failed) << "the countdown stops with the failure";
        EXPECT_EQ(city.gm().allMissions[kSurvive].mission->activeSelf(), !failed);
        if (!failed) { EXPECT_EQ(CitySession::text(player->playerHealthText), "0"); }
        if (!failed) { EXPECT_FLOAT_EQ(player->playerHealthImage->fillAmount(), 0); }
    }
}

// Ten hits leave the rider at 0: too little to win when time runs out, yet no failure either, so
// that case ends with neither panel shown.
TEST(SurviveTheAttack, HealthAboveZeroWhenTheCountdownRunsOutWins) {
    struct Case {
        int hits;
        bool wins;
    } cases[] = {{0, true}, {9, true}, {10, false}};
    for (const Case& c : cases) {
        CitySession city;
        start(city, kSurvive);
        auto* player = city.gm().allMissions[kSurvive].mission->component<HItPlayer>();
        for (int i = 0; i < c.hits; ++i) player->PlayerHit();
        EXPECT_NEAR(player->playerHealthImage->fillAmount(), (10 - c.hits) / 10.0f, 1e-5f);
        // At 60 frames a second, two frames use about 0.033 s and leave the counter just above
        // zero. The eight frames after that carry it below, which is when the result is decided.
        city.gm().timer->timeCounter = 0.05f;
        city.frames(2);
        EXPECT_FALSE(CitySession::shown(city.hud().missionCompletePanel)) << "not before the counter is below 0";
        city.frames(8);
        EXPECT_EQ(CitySession::shown(city.hud().missionCompletePanel), c.wins) << c.hits;
        EXPECT_FALSE(CitySession::shown(city.hud().missionFailedPanel)) << "running out of time is no failure here";
        EXPECT_EQ(city.gm().allMissions[kSurvive].isMissionComplete, c.wins);
    }
}

TEST(SurviveTheAttack, TheHuntersFindTheBikeAndRamIt) {
    CitySession city;
    start(city, kSurvive);
    auto* picker = city.gm().allMissions[kSurvive].mission->component<SelectRandomMissionLocation>();
    ASSERT_NE(picker, nullptr);
    // The picker's random index names the attackers' layout and also the bike's reset place, so
    // both must be read with the same number for the hunters to start around the bike.
    const int layout = picker->random;
    const Missions& m = city.gm().allMissions[kSurvive];
    putBike(city, m.bikeResetPosition[size_t(layout)]);
    auto* player = m.mission->component<HItPlayer>();
    // The bike waits where the mission starts it.
    for (int i = 0; i < 60 * 40 && player->playerHealthValue >= 9; ++i) city.frames(1);
    EXPECT_LT(player->playerHealthValue, 9) << "two rams within 40 s";
    EXPECT_EQ(CitySession::text(player->playerHealthText), format::general(player->playerHealthValue));
}

// ---------------------------------------------------------------- rescue

struct Rescue {
    ActivateTheCar* start;
    SceneObject* car;
    SceneObject* enemy;
    // Sits on the enemy car although it counts the rescued car's health: the rammer keeps the
    // score of its victim. The enemy's own health is in the component below.
    HittingOtherCar* carHealth;
    KillEnemyScript* enemyHealth;
};

// Reaches the cars through the mission's ActivateTheCar, so the tests hold the same two cars that
// this component releases. It needs the rescue mission to be set up by start.
Rescue rescue(CitySession& city) {
    SceneObject* root = city.gm().allMissions[kRescue].mission.get();
    auto* s = root->componentInChildren<ActivateTheCar>(true);
    EXPECT_NE(s, nullptr);
    return {s, s->activatePlayerCar.get(), s->activateEnemyCar.get(), s->activateEnemyCar->component<HittingOtherCar>(),
            s->activateEnemyCar->component<KillEnemyScript>()};
}

TEST(Rescue, TheCarsWaitAtTheirPosesUntilTheBikeReachesTheMarker) {
    CitySession city;
    start(city, kRescue);
    Rescue r = rescue(city);
    EXPECT_LT(glm::length(r.car->transform().position() - GameManager::kRescuedCarPosition), 0.05f);
    EXPECT_LT(glm::length(r.enemy->transform().position() - GameManager::kEnemyCarPosition), 0.05f);
    // Both back on a lane of the city, facing along it.
    const auto roads = content::CityBuilder::roadGraph();
    for (SceneObject* car : {r.car, r.enemy})
        EXPECT_LT(offLane(*roads, car->transform().position(), car->transform().rotation() * Vec3(0, 0, 1)), 0.5f)
            << car->name;
    EXPECT_TRUE(roads->onRoad(city.bike().transform().position()));
    EXPECT_EQ(r.car->tag, "Player");
    EXPECT_TRUE(CitySession::shown(r.start->pickDestination));
    // Riding onto the marker is what releases the cars in this test; the later ones call Activate
    // directly to skip the ride.
    putBike(city, r.start->transform().position() + Vec3(0, 0.2f, 0), 90);
    city.frames(3);
    EXPECT_FALSE(CitySession::shown(r.start->pickDestination));
    EXPECT_TRUE(CitySession::shown(r.start->canvas));
    for (SceneObject* car : {r.car, r.enemy}) {
        EXPECT_EQ(car->component<Rigidbody>()->constraints(), RigidbodyConstraints::None);
        EXPECT_TRUE(car->component<CarAIDriver>()->enabled());
    }
    SceneObject* goal = shownLayout(*r.start->randomLocation);
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(r.car->component<CarAIDriver>()->target.get(), goal) << "the rescued car drives to the destination";
    // The label says "boss" although the number belongs to the rescued car, so the text must not
    // be read as the boss mission's.
    EXPECT_EQ(CitySession::text(r.carHealth->carHealthText), "boss: 10");
    EXPECT_EQ(CitySession::text(r.enemyHealth->enemyHealthText), "enemy: 10");
}

// Here zero is already the end: the tenth ram fails the mission at 0, whereas the rider in the
// survival mission is still alive at 0.
TEST(Rescue, TenRamsWreckTheRescuedCarAndNineLeaveItOnePoint) {
    for (int hits : {9, 10}) {
        CitySession city;
        start(city, kRescue);
        Rescue r = rescue(city);
        r.start->Activate();
        for (int i = 0; i < hits; ++i) {
            // Hit returns whether the blow counted. A second call at the same moment is refused,
            // so one collision cannot cost two points, and the 0.6 s wait is long enough for the
            // next blow to count.
            EXPECT_TRUE(r.carHealth->Hit());
            EXPECT_FALSE(r.carHealth->Hit()) << "the same blow again";
            city.seconds(0.6f);
        }
        EXPECT_EQ(r.carHealth->carHealthValue, 10 - hits);
        EXPECT_EQ(CitySession::shown(city.hud().missionFailedPanel), hits == 10);
        if (hits == 9) {
            EXPECT_EQ(CitySession::text(r.carHealth->carHealthText), "boss: 1");
            EXPECT_NEAR(r.carHealth->carHealthImage->fillAmount(), 0.1f, 1e-5f);
        }
    }
}

TEST(Rescue, TheBeatenEnemyIsWreckedAndTheMissionGoesOn) {
    CitySession city;
    start(city, kRescue);
    Rescue r = rescue(city);
    r.start->Activate();
    // Spaced like the rams on the rescued car, so that none of the ten blows is swallowed as a
    // repeat.
    for (int i = 0; i < 10; ++i) {
        r.enemyHealth->Hit();
        city.seconds(0.6f);
    }
    EXPECT_EQ(r.enemy->component<Rigidbody>()->constraints(), RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(CitySession::text(r.enemyHealth->enemyHealthText), "crash");
    // Beating the enemy is not the goal of the mission: neither result panel may appear, and the
    // rescue stays in progress.
    EXPECT_FALSE(CitySession::shown(city.hud().missionFailedPanel));
    EXPECT_FALSE(CitySession::shown(city.hud().missionCompletePanel));
    EXPECT_TRUE(city.gm().missionInProgress);
    EXPECT_FALSE(r.carHealth->Hit()) << "a wreck rams no more";
}

// The cases separate two conditions. A bike without the car leaves isReached false; car and bike
// together set it even at -1 s, but then the mission is not completed and the success marker stays
// off.
TEST(Rescue, SuccessOnlyOnceTheCarHasArrivedAndWhileTimeRemains) {
    struct Case {
        bool carFirst;
        float timeLeft;
        bool wins;
    } cases[] = {{true, 100, true}, {false, 100, false}, {true, -1, false}};
    for (const Case& c : cases) {
        CitySession city;
        start(city, kRescue);
        Rescue r = rescue(city);
        r.start->Activate();
        city.frames(1);
        SceneObject* goal = shownLayout(*r.start->randomLocation);
        ASSERT_NE(goal, nullptr);
        auto* reach = goal->component<CarReachedToDistination>();
        // Freezing the enemy keeps it from ramming the car while the test sets up the arrival by
        // hand.
        r.enemy->component<Rigidbody>()->setConstraints(RigidbodyConstraints::FreezeAll);  // out of the way
        const Vec3 at = goal->transform().position();
        if (c.carFirst) {
            // The car is placed on the goal instead of driving there, which lets the case decide
            // whether it comes before the bike.
            r.car->transform().setPosition(at + Vec3(0, 0.3f, 0));
            city.frames(3);
            EXPECT_TRUE(reach->carArrived());
        }
        city.gm().timer->timeCounter = c.timeLeft;
        // Stops 5 m behind the goal's centre, where the car may already be standing, and still
        // counts as having reached it.
        putBike(city, at + goal->transform().forward() * -5.0f + Vec3(0, 0.3f, 0));
        city.frames(3);
        EXPECT_EQ(reach->isReached, c.carFirst);
        EXPECT_EQ(city.gm().allMissions[kRescue].isMissionComplete, c.wins);
        EXPECT_EQ(reach->greenBelt->activeSelf(), c.wins);
    }
}

TEST(Rescue, TheRescuedCarReachesItsDestinationWithTheEnemyAfterIt) {
    CitySession city;
    start(city, kRescue);
    Rescue r = rescue(city);
    auto* driver = r.car->component<CarAIDriver>();
    r.start->Activate();
    city.frames(1);
    SceneObject* goal = shownLayout(*r.start->randomLocation);
    ASSERT_NE(goal, nullptr);
    auto* reach = goal->component<CarReachedToDistination>();
    // A rider that keeps 15 m behind the rescued car, out of the enemy's way.
    auto follow = [&] {
        // Once the car has parked, the bike is left where it is, so the success at the end comes
        // from the move onto the goal below.
        if (reach->carArrived()) return;
        const Vec3 p = r.car->transform().position(), f = r.car->transform().forward();
        putBike(city, p - glm::normalize(Vec3(f.x, 0, f.z)) * 15.0f + Vec3(0, 0.3f, 0),
                std::atan2(f.x, f.z) * math::kRad2Deg);
    };
    // Stops on arrival, on a failed mission or after 120 s, so a car wrecked on the way is
    // reported without waiting out the full time.
    for (int i = 0; i < 60 * 120 && !reach->carArrived() && !CitySession::shown(city.hud().missionFailedPanel); ++i)
        city.frames(1, follow);
    EXPECT_TRUE(reach->carArrived()) << "the rescued car parked at " << goal->name;
    // The enemy may land rams on the way, so the health is only required to stay above zero.
    EXPECT_GT(r.carHealth->carHealthValue, 0);
    EXPECT_TRUE(driver->arrived() || reach->carArrived());
    putBike(city, goal->transform().position() + Vec3(0, 0.3f, 0));
    city.frames(4);
    EXPECT_TRUE(CitySession::shown(city.hud().missionCompletePanel));
}

TEST(Rescue, ARestartPutsBothCarsBackFrozenWithFullHealth) {
    CitySession city;
    start(city, kRescue);
    Rescue r = rescue(city);
    r.start->Activate();
    // Four seconds of driving and one hit give the restart something to undo: moved cars, running
    // drivers and a lowered health value.
    city.seconds(4);
    r.carHealth->Hit();
    city.gm().RestartMission();
    city.frames(1);
    EXPECT_LT(glm::length(r.car->transform().position() - GameManager::kRescuedCarPosition), 0.05f);
    EXPECT_LT(glm::length(r.enemy->transform().position() - GameManager::kEnemyCarPosition), 0.05f);
    for (SceneObject* car : {r.car, r.enemy}) {
        EXPECT_EQ(car->component<Rigidbody>()->constraints(), RigidbodyConstraints::FreezeAll);
        EXPECT_FALSE(car->component<CarAIDriver>()->enabled());
    }
    EXPECT_EQ(r.carHealth->carHealthValue, 10);
    EXPECT_TRUE(CitySession::shown(r.start->pickDestination));
}

}  // namespace
