// The objective missions on a real "City 1": the layout picker, the cash pick-up,
// the bomb and its defuse panel, the money bag and its delivery, and missions
// completed one after another in the same ride.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "bike/BikeCamera.h"
#include "world/CityBuilder.h"
#include "screens/MissionHud.h"
#include "missions/ObjectiveMissions.h"
#include "engine/core/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UiInspector.h"
#include "gameplay/BombDetection.h"
#include "gameplay/BombDiffuseScript.h"
#include "gameplay/CollectMoneyBag.h"
#include "gameplay/CountDownTimerScript.h"
#include "gameplay/SelectRandomMissionLocation.h"
#include "tests/scenario/CitySession.h"

namespace {

using namespace qf;
using namespace qf::test;

// Indices into the manager's mission list, counted from zero. All three missions carry a layout
// picker, which the helpers below depend on.
constexpr int kCash = 1, kBomb = 2, kBag = 3;

bool near(Vec3 a, Vec3 b, float d = 0.05f) { return glm::length(a - b) < d; }

// The defuse panel is reached through the bomb's component, not by a path below the bomb. Gives
// null for a missing bomb or one without the component, so callers check the result once.
SceneObject* panelOf(SceneObject* bomb) {
    BombDetection* d = bomb ? bomb->component<BombDetection>() : nullptr;
    return d ? d->bombDiffuseObject.get() : nullptr;
}

// One city session with shortcuts for acting as the rider. The layout helpers look things up
// afresh at each call, because accepting or restarting a mission can draw another layout; a part
// fetched before that may belong to a layout that is now off.
struct Ride {
    CitySession city;
    GameManager& gm() { return city.gm(); }
    CanvasManager& hud() { return city.hud(); }
    Missions& mission(int n) { return gm().allMissions[size_t(n)]; }
    // Needs a mission whose object carries a picker, as the component is dereferenced directly.
    SelectRandomMissionLocation& picker(int n) { return *mission(n).mission->component<SelectRandomMissionLocation>(); }
    SceneObject& layout(int n) { return *picker(n).randomLocation[size_t(picker(n).random)]; }
    // Looks inside the layout drawn last. A path that does not exist gives null, which rideInto
    // and the tests check for.
    SceneObject* part(int n, const char* path) { return layout(n).findChild(path); }

    void accept(int n) {
        hud().SelectMission(n);
        hud().AcceptMission();
        // The frame lets the newly switched-on mission objects start before the test looks at
        // them.
        city.frames(1);
    }
    // The bike stands at p, at rest; a few physics steps let the triggers see it.
    void place(Vec3 p) {
        BikeControl& bike = city.bike();
        // Set down slightly above the point, with no rotation, so the bike faces along +z, the
        // direction the pointer test calls north.
        bike.transform().setPositionAndRotation(p + Vec3(0, 0.1f, 0), math::euler(0, 0, 0));
        // Moving the transform does not stop the body: without clearing both velocities the bike
        // would carry its old motion away from the new spot.
        if (Rigidbody* body = bike.object().component<Rigidbody>()) {
            body->setVelocity(Vec3(0.0f));
            body->setAngularVelocity(Vec3(0.0f));
        }
        city.frames(3);
    }
    // Drops the bike straight onto an objective, whatever the distance. The position is read at
    // the call, so it also works for an object that is switched off.
    void rideInto(SceneObject* o) {
        ASSERT_NE(o, nullptr);
        place(o->transform().position());
    }
    // Sixty units along +z from wherever the bike stands, enough to take it out of the objective's
    // trigger.
    void rideAway() { place(city.bike().transform().position() + Vec3(0, 0, 60)); }
    int coins() { return city.engine.store().getInt("TotalScore", 0); }
};

// ---------------------------------------------------------------- layouts

TEST(ObjectiveMissions, ThePickerLeavesOneLayoutLiveOverCancelsAndRestarts) {
    Ride r;
    // Even rounds select and accept, odd rounds restart, and each ends in a cancel, so both ways
    // in are tried from a cancelled state. Twelve draws give every layout a fair chance to appear:
    // with two equally likely layouts, one would be missed about once in 2048 runs.
    for (int n : {kCash, kBomb, kBag}) {
        SelectRandomMissionLocation& picker = r.picker(n);
        ASSERT_GE(picker.randomLocation.size(), 2u) << n;
        std::vector<bool> seen(picker.randomLocation.size(), false);
        for (int round = 0; round < 12; ++round) {
            if (round % 2) {
                // Set again before the restart, so that the round does not depend on what the
                // cancel before it left behind.
                r.gm().randomMission = n;
                r.gm().RestartMission();
            } else {
                r.accept(n);
            }
            // Counted through the hierarchy, so a layout left switched on under a mission that is
            // off does not count as live.
            int live = 0;
            for (auto& l : picker.randomLocation) live += l->activeInHierarchy();
            EXPECT_EQ(live, 1) << "mission " << n << " round " << round;
            EXPECT_TRUE(picker.randomLocation[size_t(picker.random)]->activeInHierarchy());
            seen[size_t(picker.random)] = true;
            r.hud().CancelMission();
        }
        for (size_t k = 0; k < seen.size(); ++k) EXPECT_TRUE(seen[k]) << "mission " << n << " never chose layout " << k;
    }
}

class RestartAtLayout : public testing::TestWithParam<int> {};

TEST_P(RestartAtLayout, PutsTheBikeAtThatLayoutsEntry) {
    const int k = GetParam();
    Ride r;
    SelectRandomMissionLocation& picker = r.picker(kBag);
    // The draw is random: restart until it lands on the layout wanted.
    r.gm().randomMission = kBag;
    // The loop also asks for the mission to be on: the picker's number may equal k before anything
    // was drawn, and then no restart would have placed the bike. Forty tries keep a picker that
    // never draws k from looping for ever.
    for (int tries = 0; tries < 40 && !(r.mission(kBag).mission->activeSelf() && picker.random == k); ++tries) {
        r.hud().CancelMission();
        r.gm().randomMission = kBag;
        r.gm().RestartMission();
    }
    ASSERT_EQ(picker.random, k);
    r.city.frames(1);
    // Looser than the default of 0.05 because a frame has run since the bike was placed and
    // physics may have moved it a little.
    EXPECT_TRUE(near(r.city.bike().transform().position(), r.mission(kBag).bikeResetPosition[size_t(k)], 0.3f));
    EXPECT_TRUE(picker.randomLocation[size_t(k)]->activeInHierarchy());
    EXPECT_TRUE(r.part(kBag, "MoneyBag")->activeInHierarchy());
    EXPECT_FALSE(r.part(kBag, "DeliveryPoint")->activeInHierarchy());
    // The braces in the loop body keep the if apart from the if and else inside the EXPECT macro,
    // which could otherwise pair up wrongly.
    for (size_t other = 0; other < picker.randomLocation.size(); ++other)
        if (int(other) != k) { EXPECT_FALSE(picker.randomLocation[other]->activeInHierarchy()) << other; }
}

INSTANTIATE_TEST_SUITE_P(MoneyBag, RestartAtLayout, testing::Values(0, 1));

// Every objective lies on the city's streets, and the countdown leaves a rider
// coming from the farthest spawn point time to spare at a steady 12 m/s.
TEST(ObjectiveMissions, ObjectivesLieOnTheStreetsWithinReachOfTheCountdown) {
    auto roads = content::CityBuilder::roadGraph();
    const auto& xs = content::CityBuilder::streetsX();
    const auto& zs = content::CityBuilder::streetsZ();
    // Along the streets of a full grid: to a junction of each end, then across.
    auto ends = [&](Vec3 p) {
        // Lists junctions next to p with the distance to each; the y of the Vec2 holds the world's
        // z. On a grid with streets at 0 and 100 both ways, the point (2, 40) is 2 from the street
        // x = 0 and 40 from z = 0, so it counts as lying on x = 0. Its ends are (0, 0) at 42 and
        // (0, 100) at 62.
        std::vector<std::pair<Vec2, float>> out;
        auto ix = std::min_element(xs.begin(), xs.end(), [&](float a, float b) { return std::abs(a - p.x) < std::abs(b - p.x); });
        auto iz = std::min_element(zs.begin(), zs.end(), [&](float a, float b) { return std::abs(a - p.z) < std::abs(b - p.z); });
        // The nearer street is the one p lies on. If that street has a fixed x it runs along z, so
        // its junctions are found by going through the z values, and the other way round.
        if (std::abs(*ix - p.x) < std::abs(*iz - p.z)) {
            for (float z : zs) out.push_back({Vec2(*ix, z), std::abs(z - p.z) + std::abs(*ix - p.x)});
        } else {
            for (float x : xs) out.push_back({Vec2(x, *iz), std::abs(x - p.x) + std::abs(*iz - p.z)});
        }
        return out;
    };
    auto along = [&](Vec3 a, Vec3 b) {
        // Tries each pair of junctions, with the grid distance between them. Two points on the
        // same block still go by way of a junction: (0, 40) to (0, 60) on the grid above comes to
        // 100, not 20. Such overestimates make the countdown check stricter.
        float best = 1e9f;
        for (auto& [ja, da] : ends(a))
            for (auto& [jb, db] : ends(b)) best = std::min(best, da + db + std::abs(ja.x - jb.x) + std::abs(ja.y - jb.y));
        return best;
    };
    CitySession city;
    std::vector<Vec3> spawns;
    for (auto& s : city.gm().BikeSpawnLocation) spawns.push_back(s->transform().position());
    ASSERT_FALSE(spawns.empty());
    const auto& catalogue = city.gm().allMissions;
    for (const content::ObjectiveMission& m : content::ObjectiveMissions::standard()) {
        const Missions& rec = catalogue[size_t(m.index)];
        // Layout k and reset pose k belong together, and both are read by k below, so a mismatch
        // must end the test here.
        ASSERT_EQ(m.layouts.size(), rec.bikeResetPosition.size()) << m.index;
        for (size_t k = 0; k < m.layouts.size(); ++k) {
            const auto& L = m.layouts[k];
            // Goals in the order the rider visits them: the ride from the spawn point leads to the
            // first, and the route adds up the legs between the rest. It stays 0 for the missions
            // with a single goal.
            std::vector<Vec3> stops;
            if (m.kind == "cash") stops = {L.cash};
            else if (m.kind == "bomb") stops = {L.bomb};
            else stops = {L.bag, L.delivery};
            for (Vec3 s : stops) EXPECT_TRUE(roads->onRoad(s)) << m.index << "/" << k << " " << s.x << "," << s.z;
            float route = 0;
            for (size_t i = 1; i < stops.size(); ++i) route += along(stops[i - 1], stops[i]);
            float farthest = 0;
            for (Vec3 sp : spawns) farthest = std::max(farthest, along(sp, stops[0]));
            // The bomb has to be held for its full defuse time after arrival, so that time is
            // added to the ride.
            const float hold = m.kind == "bomb" ? m.diffuseTime : 0;
            // For a total ride of 600 units the sum is 50 seconds at 12 m/s plus 20 to spare, so
            // the countdown must be above 70, and higher still by the hold time for a bomb.
            EXPECT_GT(rec.timeTaken, (farthest + route) / 12.0f + hold + 20) << m.index << "/" << k;
            EXPECT_GT(along(rec.bikeResetPosition[k], stops[0]), 100) << "layout " << k << " of " << m.index << " starts on top of its goal";
        }
    }
    // The rewards in the catalogue must rise with the work: less for the cash than for the bomb,
    // and less for the bomb than for the bag.
    EXPECT_LT(catalogue[kCash].missionReward, catalogue[kBomb].missionReward);
    EXPECT_LT(catalogue[kBomb].missionReward, catalogue[kBag].missionReward);
}

// ---------------------------------------------------------------- cash, and one mission after another

struct AgainCase {
    const char* name;
    bool byRestart;  // the second run: restarted from the HUD's panel, or picked and accepted again
};

class CashTwice : public testing::TestWithParam<AgainCase> {};

// Both runs on the same layout, each layout in turn: the pick-up taken in the first
// run must be back for the second.
TEST_P(CashTwice, EachRunPaysAndShowsItsPanel) {
    for (int layout = 0;; ++layout) {
        Ride r;
        SelectRandomMissionLocation::nextLayout = layout;
        r.accept(kCash);
        const int layouts = int(r.picker(kCash).randomLocation.size());
        ASSERT_GE(layouts, 2);
        ASSERT_EQ(r.picker(kCash).random, layout);
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE("layout " + std::to_string(layout) + ", run " + std::to_string(run));
            ASSERT_EQ(r.picker(kCash).random, layout);
            SceneObject* cash = r.part(kCash, "CashBag/Cash");
            ASSERT_NE(cash, nullptr);
            ASSERT_TRUE(cash->activeInHierarchy()) << "the pick-up is back";
            EXPECT_FALSE(r.mission(kCash).isMissionComplete);
            // On the same layout the bike still stands where the cash was: a goal that
            // appears round the bike counts once it has left and come back.
            r.rideAway();
            const int before = r.coins();
            r.rideInto(cash);
            EXPECT_FALSE(cash->activeInHierarchy());
            EXPECT_FALSE(r.part(kCash, "CashBag")->activeInHierarchy());
            r.city.frames(3);
            ASSERT_TRUE(CitySession::shown(r.hud().missionCompletePanel));
            EXPECT_FALSE(r.gm().missionInProgress);
            EXPECT_EQ(r.coins(), before + GameManager::levelCompleteReward);
            EXPECT_FALSE(r.mission(kCash).mission->activeSelf());
            if (run == 1) break;
            SelectRandomMissionLocation::nextLayout = layout;
            if (GetParam().byRestart) {
                // The panel waits on scaled time; resume, let it wind down, then restart.
                r.hud().ContinueToGamePlay();
                r.city.seconds(1.5f);
                r.gm().RestartMission();
                r.city.frames(1);
            } else {
                r.hud().ContinueToGamePlay();
                r.city.seconds(1.5f);
                r.accept(kCash);
            }
        }
        SelectRandomMissionLocation::nextLayout.reset();
        if (layout + 1 >= layouts) break;
    }
}

// The last argument turns each case's name field into the test's name, which must therefore hold
// letters, digits or underscores and be unique in the suite.
INSTANTIATE_TEST_SUITE_P(Again, CashTwice, testing::Values(AgainCase{"Accepted", false}, AgainCase{"Restarted", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A mission accepted while the previous one's panel still winds down pays too, on
// the same layout as the one just done.
TEST(ObjectiveMissions, AMissionAcceptedRightAfterContinuePaysToo) {
    for (int layout = 0;; ++layout) {
        SCOPED_TRACE("layout " + std::to_string(layout));
        Ride r;
        SelectRandomMissionLocation::nextLayout = layout;
        r.accept(kCash);
        ASSERT_EQ(r.picker(kCash).random, layout);
        r.rideInto(r.part(kCash, "CashBag/Cash"));
        r.city.frames(3);
        ASSERT_TRUE(CitySession::shown(r.hud().missionCompletePanel));
        r.hud().ContinueToGamePlay();
        SelectRandomMissionLocation::nextLayout = layout;
        r.accept(kCash);
        ASSERT_EQ(r.picker(kCash).random, layout);
        r.city.seconds(1.5f);
        r.rideAway();
        const int before = r.coins();
        r.rideInto(r.part(kCash, "CashBag/Cash"));
        r.city.frames(3);
        EXPECT_TRUE(CitySession::shown(r.hud().missionCompletePanel));
        EXPECT_GT(r.coins(), before);
        SelectRandomMissionLocation::nextLayout.reset();
        if (layout + 1 >= int(r.picker(kCash).randomLocation.size())) break;
    }
}

// The picker draws the layout again while the bike stands parked on its goal: the
// goal that appears round the bike counts only once the bike has left it and come back.
struct ParkedCase {
    const char* name;
    int mission;
    const char* goal;
    bool bagFirst;  // the delivery point: the bag is picked up, then the bike parks on the drop
};

class ParkedOnTheGoal : public testing::TestWithParam<ParkedCase> {};

TEST_P(ParkedOnTheGoal, CountsOnlyAfterTheBikeHasLeftIt) {
    const ParkedCase c = GetParam();
    Ride r;
    r.accept(c.mission);
    const int wanted = r.picker(c.mission).random;
    ASSERT_NE(r.part(c.mission, c.goal), nullptr);
    const Vec3 spot = r.part(c.mission, c.goal)->transform().position();
    // Given up, the bike parked where the goal was, the mission picked until that layout comes again.
    r.hud().CancelMission();
    r.place(spot);
    for (int tries = 0; tries < 40; ++tries) {
        r.accept(c.mission);
        if (r.picker(c.mission).random == wanted) break;
        r.hud().CancelMission();
        r.city.frames(1);
    }
    ASSERT_EQ(r.picker(c.mission).random, wanted);
    SceneObject* goal = r.part(c.mission, c.goal);
    if (c.bagFirst) {
        r.city.frames(2);  // a physics step with the bike out of the bag's reach
        r.rideInto(r.part(c.mission, "MoneyBag"));
        ASSERT_FALSE(r.part(c.mission, "MoneyBag")->activeInHierarchy()) << "the bag is taken";
        ASSERT_NE(r.city.button("OkayButton"), nullptr);
        r.city.button("OkayButton")->click();
        // The drop appears round the parked bike: the bag was taken from the drop's own spot.
        goal->setActive(false);
        r.place(spot);
        goal->setActive(true);
    }
    ASSERT_TRUE(goal->activeInHierarchy());
    const int before = r.coins();
    r.city.frames(10);
    EXPECT_FALSE(r.mission(c.mission).isMissionComplete) << "completed under the parked bike";
    EXPECT_FALSE(CitySession::shown(r.hud().missionCompletePanel));
    EXPECT_EQ(r.coins(), before);
    if (c.mission == kBomb) { EXPECT_FALSE(panelOf(goal)->activeInHierarchy()) << "no defuse panel yet"; }
    if (c.mission == kBag && !c.bagFirst) { EXPECT_TRUE(goal->activeInHierarchy()) << "the bag stays"; }

    r.rideAway();
    r.rideInto(goal);
    if (c.mission == kBomb) {
        EXPECT_TRUE(panelOf(goal)->activeInHierarchy()) << "riding in again reaches the bomb";
    } else if (c.mission == kBag && !c.bagFirst) {
        EXPECT_FALSE(goal->activeInHierarchy()) << "riding in again picks the bag up";
    } else {
        r.city.frames(3);
        EXPECT_TRUE(CitySession::shown(r.hud().missionCompletePanel)) << "riding in again counts";
        EXPECT_GT(r.coins(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Objectives, ParkedOnTheGoal,
                         testing::Values(ParkedCase{"Cash", kCash, "CashBag/Cash", false},
                                         ParkedCase{"Bomb", kBomb, "Bomb", false},
                                         ParkedCase{"Bag", kBag, "MoneyBag", false},
                                         ParkedCase{"Delivery", kBag, "DeliveryPoint", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- bomb

struct DefuseCase {
    const char* name;
    bool byKey;          // E on the keyboard, or the pointer on the panel's button
    bool leaveBetween;   // ride out of the zone (the panel hides) between the two holds
    // The second hold of 0.55 takes two halves to 1.05, a little past the whole, so rounding to
    // frames cannot leave the bomb just short. The sum of 0.9 stays clearly below it.
    float firstHold, secondHold;  // parts of diffuseTime
    bool defused;
};

class Defuse : public testing::TestWithParam<DefuseCase> {};

TEST_P(Defuse, HoldingTheButton) {
    const DefuseCase c = GetParam();
    Ride r;
    r.accept(kBomb);
    CanvasManager& hud = r.hud();
    SceneObject* bomb = r.part(kBomb, "Bomb");
    ASSERT_NE(bomb, nullptr);
    ASSERT_TRUE(bomb->activeInHierarchy());
    // Available although the panel is still hidden, so its first appearance can be checked.
    SceneObject* panel = panelOf(bomb);
    ASSERT_NE(panel, nullptr);
    BombDiffuseScript* diffuse = panel->component<BombDiffuseScript>();
    ASSERT_NE(diffuse, nullptr);
    // The ring counts down: 1 is untouched and 0 is defused.
    UiImage& fill = *diffuse->diffuseImageScale;
    EXPECT_FALSE(panel->activeInHierarchy()) << "no panel before the bomb is reached";

    r.rideInto(bomb);
    ASSERT_TRUE(panel->activeInHierarchy());
    EXPECT_EQ(fill.fillAmount(), 1);
    Button* button = UiInspector::findButton("DiffuseButton");
    ASSERT_NE(button, nullptr);
    const Vec2 at = UiInspector::pressPoint(*button);
    // Holds the chosen control for a share of the script's own defuse time, so the cases survive a
    // change of that time. The frame after the release lets the panel notice that the control was
    // let go.
    auto hold = [&](float part) {
        if (c.byKey) r.city.engine.input().setKey(Key::E, true);
        else r.city.engine.input().pointerDown(0, at);
        r.city.seconds(part * diffuse->diffuseTime);
        if (c.byKey) r.city.engine.input().setKey(Key::E, false);
        else r.city.engine.input().pointerUp(0, at);
        r.city.frames(1);
    };
    hold(c.firstHold);
    // The hold is made of whole frames, so the fill may miss the exact share by a small step.
    EXPECT_NEAR(fill.fillAmount(), 1 - c.firstHold, 0.03f);
    EXPECT_FALSE(r.mission(kBomb).isMissionComplete);
    r.city.seconds(1);
    EXPECT_NEAR(fill.fillAmount(), 1 - c.firstHold, 0.03f) << "letting go keeps the fill";
    if (c.leaveBetween) {
        r.rideAway();
        // Leaving the zone throws away the progress: after a first hold of 0.5 the ring is back at
        // 1, so a second of 0.55 falls short and 1.05 is needed.
        EXPECT_FALSE(panel->activeInHierarchy());
        EXPECT_EQ(fill.fillAmount(), 1) << "a hidden panel starts again";
        r.rideInto(bomb);
        ASSERT_TRUE(panel->activeInHierarchy());
    }
    hold(c.secondHold);
    // The mission's flag is checked straight after the hold; the result panel gets three more
    // frames to appear.
    EXPECT_EQ(r.mission(kBomb).isMissionComplete, c.defused);
    r.city.frames(3);
    EXPECT_EQ(CitySession::shown(hud.missionCompletePanel), c.defused);
    if (c.defused) { EXPECT_FALSE(panel->activeInHierarchy()) << "the panel goes with the mission"; }
}

// Key and pointer must give the same result. Two holds of 0.5 and 0.55 defuse the bomb if the
// panel stays up, but not if it was hidden in between, as the second hold then starts from a full
// ring.
INSTANTIATE_TEST_SUITE_P(
    Halves, Defuse,
    testing::Values(DefuseCase{"TwoHalvesByKey", true, false, 0.5f, 0.55f, true},
                    DefuseCase{"TwoHalvesByPointer", false, false, 0.5f, 0.55f, true},
                    DefuseCase{"ShortOfTheWhole", true, false, 0.5f, 0.4f, false},
                    DefuseCase{"PanelHiddenBetween", true, true, 0.5f, 0.55f, false},
                    DefuseCase{"PanelHiddenThenWhole", false, true, 0.5f, 1.05f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ObjectiveMissions, ACancelledDefuseLeavesNoPanelAndAFullRing) {
    Ride r;
    r.accept(kBomb);
    r.rideInto(r.part(kBomb, "Bomb"));
    SceneObject* panel = panelOf(r.part(kBomb, "Bomb"));
    ASSERT_TRUE(panel && panel->activeInHierarchy());
    // The key stays down across the cancel, so hiding the panel must refill the ring even while
    // the button is being held. Releasing first would test an easier case.
    r.city.engine.input().setKey(Key::E, true);
    r.city.seconds(1);
    r.hud().CancelMission();
    r.city.engine.input().setKey(Key::E, false);
    r.city.frames(1);
    EXPECT_FALSE(panel->activeInHierarchy());
    EXPECT_EQ(panel->component<BombDiffuseScript>()->diffuseImageScale->fillAmount(), 1);
    EXPECT_FALSE(r.gm().missionInProgress);
}

// ---------------------------------------------------------------- money bag

TEST(ObjectiveMissions, TheMoneyBagIsPickedUpThenDelivered) {
    Ride r;
    // Found before the mission is accepted, so the search has to reach objects that are switched
    // off. The same hint is checked in both runs, whichever layout is drawn.
    SceneObject* hint = r.mission(kBag).mission->componentInChildren<CollectMoneyBag>(true)->descriptionImage.get();
    ASSERT_NE(hint, nullptr);
    for (int run = 0; run < 2; ++run) {
        r.accept(kBag);
        SceneObject* bag = r.part(kBag, "MoneyBag");
        SceneObject* drop = r.part(kBag, "DeliveryPoint");
        ASSERT_TRUE(bag && drop);
        EXPECT_TRUE(bag->activeInHierarchy()) << run;
        EXPECT_FALSE(drop->activeInHierarchy()) << run;
        EXPECT_FALSE(hint->activeInHierarchy()) << run;

        // The drop-off is still switched off, but its position is known: riding over it without
        // the bag must not finish the mission.
        r.rideInto(drop);
        EXPECT_FALSE(r.mission(kBag).isMissionComplete) << "no delivery without the bag";
        r.rideInto(bag);
        EXPECT_FALSE(bag->activeInHierarchy());
        EXPECT_TRUE(drop->activeInHierarchy());
        EXPECT_TRUE(hint->activeInHierarchy());
        EXPECT_FALSE(r.mission(kBag).isMissionComplete);
        // The first run is broken off with the bag in hand, the state in which a leftover would do
        // most harm: the second run must begin with the bag on the street, the drop-off off and
        // the hint hidden.
        if (run == 0) {
            // Given up half-way: the next run starts with the bag again.
            r.hud().CancelMission();
            EXPECT_FALSE(hint->activeInHierarchy());
            // Takes the bike off the bag's spot, so that the next run does not begin with the bike
            // already standing on a bag.
            r.rideAway();
            continue;
        }
        // Closes the hint by its own button. The delivery is still open afterwards and is finished
        // by the ride below.
        r.city.button("OkayButton")->click();
        EXPECT_FALSE(hint->activeInHierarchy());
        r.rideAway();
        r.rideInto(drop);
        EXPECT_TRUE(r.mission(kBag).isMissionComplete);
        EXPECT_FALSE(drop->activeInHierarchy());
        r.city.frames(3);
        EXPECT_TRUE(CitySession::shown(r.hud().missionCompletePanel));
    }
}

// Beside the timer an arrow and a distance lead to the next goal of the running mission.
TEST(ObjectiveMissions, ThePointerLeadsToTheNextGoal) {
    Ride r;
    SceneObject* host = r.city.engine.find("ObjectivePointerHost");
    ASSERT_NE(host, nullptr);
    auto* pointer = host->component<content::ObjectivePointer>();
    ASSERT_NE(pointer, nullptr);
    SceneObject& panel = *pointer->panel;
    r.city.frames(2);
    EXPECT_FALSE(panel.activeInHierarchy()) << "no mission, no pointer";

    r.accept(kBag);
    r.gm().RestartMission();  // the bike at the layout's start, facing north
    ASSERT_TRUE(panel.activeInHierarchy());
    // Compares the pointer with a distance and an angle worked out from the positions of bike and
    // goal. It assumes the bike faces north, as the restart and place() leave it.
    auto check = [&](SceneObject* goal, const char* what) {
        r.city.seconds(1.5f);  // the chase camera settles behind the bike
        const Vec3 ahead = r.gm().bikeCam->transform().rotation() * Vec3(0, 0, 1);
        // The y of this Vec2 is the world's z. A value above 0.99 puts the camera within about 8
        // degrees of north, which matches the tolerance on the arrow below.
        ASSERT_GT(glm::normalize(Vec2(ahead.x, ahead.z)).y, 0.99f) << what << ": the camera looks north behind the bike";
        // Height is left out further down: the text shows the flat distance, rounded to whole
        // metres.
        const Vec3 to = goal->transform().position() - r.city.bike().transform().position();
        EXPECT_EQ(CitySession::text(pointer->distanceText),
                  std::to_string(int(std::lround(glm::length(Vec2(to.x, to.z))))) + " m")
            << what;
        // Seen from behind a bike heading north: a goal to the east turns the arrow clockwise.
        const float expected = -std::atan2(to.x, to.z) * 180 / math::kPi;
        float roll = pointer->arrow->transform().localEulerAngles().z;
        // The engine may report the angle as 0 to 360 while the expected one runs from -180 to
        // 180. For a goal due east the expected angle is -90; a reading of 270 is folded to the
        // same value.
        if (roll > 180) roll -= 360;
        EXPECT_NEAR(roll, expected, 8) << what;
    };
    check(r.part(kBag, "MoneyBag"), "the bag");
    SceneObject* drop = r.part(kBag, "DeliveryPoint");
    r.rideInto(r.part(kBag, "MoneyBag"));
    // Placed 40 units south of the bag, facing north again, so the second check starts from a
    // known heading and a position away from the pick-up.
    r.place(r.city.bike().transform().position() - Vec3(0, 0, 40));
    check(drop, "the drop-off");
    r.hud().CancelMission();
    r.city.frames(2);
    EXPECT_FALSE(panel.activeInHierarchy()) << "a cancelled mission points nowhere";
}

// The cash case and the bag turn about their own z axis, which points up.
TEST(ObjectiveMissions, PickUpsSpinAboutTheVertical) {
    Ride r;
    r.accept(kCash);
    SceneObject* spinner = r.part(kCash, "CashBag/Cash/Spinner");
    ASSERT_NE(spinner, nullptr);
    // The model's own z axis in world space; it has to point up for a turn about it to look like
    // spinning on the spot.
    const Vec3 up = spinner->transform().rotation() * Vec3(0, 0, 1);
    EXPECT_GT(up.y, 0.99f);
    const Vec3 side0 = spinner->transform().rotation() * Vec3(1, 0, 0);
    // Half a second at 120 degrees a second is 60 degrees. Keep the wait short: the angle from
    // acos ends at 180, so from 1.5 seconds on the result would no longer be the full turn.
    r.city.seconds(0.5f);
    const Vec3 side1 = spinner->transform().rotation() * Vec3(1, 0, 0);
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives no
    // number, hence the clamp.
    const float turned = std::acos(std::clamp(glm::dot(side0, side1), -1.0f, 1.0f)) * 180 / math::kPi;
    EXPECT_NEAR(turned, 60, 3) << "120 degrees a second";
}

}  // namespace
