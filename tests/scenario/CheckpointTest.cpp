// Checkpoint missions on a real "City 1": chains, the HUD counter, reset
// checkpoints and traps, the reset button, restarts, and the courses' data.
#include <gtest/gtest.h>

#include "bike/BikeCamera.h"
#include "missions/CheckpointCourses.h"
#include "world/CityBuilder.h"
#include "missions/MissionCatalog.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/CollectCheckpoints.h"
#include "gameplay/CountDownTimerScript.h"
#include "gameplay/DetectCheckPoint.h"
#include "gameplay/ResetCheckPointScript.h"
#include "gameplay/ResetCheckPointsParentScript.h"
#include "gameplay/RespawnCheckingScript.h"
#include "gameplay/SelectRandomMissionLocation.h"
#include "tests/scenario/CitySession.h"

namespace {

using namespace qf;
using namespace qf::test;
using content::CheckpointCourses;

// Rides the bike into a trigger: placed inside it, then a few physics steps.
void rideInto(CitySession& city, SceneObject& o) {
    // The target is the collider's centre taken to world space, which may lie off the object's own
    // origin. An object with no box falls back to that origin. The bike goes 1.5 below the point,
    // and the frames that follow give the trigger time to notice it.
    auto* box = o.component<BoxCollider>();
    city.bike().transform().setPosition(o.transform().transformPoint(box ? box->center() : Vec3(0.0f)) - Vec3(0, 1.5f, 0));
    city.frames(3);
}
// Moving out and running frames matters between two rides: the trigger sees the bike leave, so the
// next rideInto counts as a fresh entry.
void rideAway(CitySession& city, Vec3 to) {
    city.bike().transform().setPosition(to);
    city.frames(3);
}

// Takes the first chain found under the mission's object. That suits courses with one layout; the
// tests of mission 0 go through its picker instead, because several chains hang under that root.
CollectCheckpoints& chainOf(GameManager& gm, int n) {
    auto* chain = gm.allMissions[size_t(n)].mission->componentInChildren<CollectCheckpoints>();
    EXPECT_NE(chain, nullptr) << n;
    return *chain;
}

// Indices of the chain's checkpoints shown now.
std::vector<int> shownCheckpoints(const CollectCheckpoints& chain) {
    // An empty result means that no checkpoint shows, which is what a cancelled mission should
    // give.
    std::vector<int> out;
    for (size_t i = 0; i < chain.checkPoints.size(); ++i)
        if (CitySession::shown(chain.checkPoints[i])) out.push_back(int(i));
    return out;
}

// Selecting comes before accepting because AcceptMission is given no number and relies on the
// choice already made. The two frames let the started mission settle before a test looks at it.
void start(CitySession& city, int n) {
    city.hud().SelectMission(n);
    city.hud().AcceptMission();
    city.frames(2);
}

const Vec3 kAway(-60, 0.5f, -300);  // a street far from every course start

TEST(Checkpoints, AChainOfThreeCountsEachCheckpointAndCompletesOnTheLast) {
    CitySession city;
    GameManager& gm = city.gm();
    // Mission 9 with a course of three gates on one street.
    SceneObject& root = createObject("Short Course");
    // The root is switched off before the course is built under it, so the gates stay idle until
    // the mission is started.
    root.setActive(false);
    // Sixteen entries cover mission numbers 0 to 15. Entry 9 is the one filled in, as build looks
    // up the root for its course by mission number.
    std::vector<Missions> list(16);
    list[9].mission = root;
    CheckpointCourses::Layout layout;
    // The gates stand 40 apart along z, each with a yaw of 0, no reset and no traps, so nothing
    // but the chain itself can move the bike or the counter.
    for (float z : {-300.0f, -260.0f, -220.0f}) layout.checkpoints.push_back({Vec3(2.3f, 0.5f, z), 0, false, {}});
    CheckpointCourses::build(list, {{9, {layout}}});
    // Swapping the root alone puts the short course in place of the city's own mission 9; the rest
    // of that mission's entry stays as it was.
    gm.allMissions[9].mission = root;
    start(city, 9);
    CollectCheckpoints& chain = chainOf(gm, 9);
    ASSERT_EQ(chain.checkPoints.size(), 3u);
    EXPECT_EQ(CitySession::text(city.hud().checkpointsCountText), "0 /3");
    EXPECT_EQ(shownCheckpoints(chain), std::vector<int>{0});

    // One row per gate: the index to ride into, then the counter text, the gates shown and the
    // completion expected afterwards.
    struct Step {
        int take;
        const char* counter;
        std::vector<int> shown;
        bool complete;
    };
    // Taking gate 0 moves nextCheckpoint to 1, so the counter reads "1 /3" and gate 1 shows. The
    // last row's empty list is not compared, since the loop skips that check once the course is
    // complete.
    const Step steps[] = {{0, "1 /3", {1}, false}, {1, "2 /3", {2}, false}, {2, "3 /3", {}, true}};
    for (const Step& s : steps) {
        rideInto(city, *chain.checkPoints[size_t(s.take)]);
        EXPECT_EQ(CitySession::text(city.hud().checkpointsCountText), s.counter) << s.take;
        EXPECT_EQ(chain.nextCheckpoint, s.take + 1);
        // The collected flag is demanded for the first two gates. On the last one s.complete
        // satisfies the check whatever the flag says, because finishing may already have changed
        // the chain.
        EXPECT_TRUE(chain.checkPoints[size_t(s.take)]->component<DetectCheckPoint>()->isCollect || s.complete);
        if (!s.complete) {
            EXPECT_EQ(shownCheckpoints(chain), s.shown) << s.take;
            EXPECT_FALSE(gm.allMissions[9].isMissionComplete) << s.take;
            EXPECT_TRUE(gm.missionInProgress);
        }
        rideAway(city, kAway);
    }
    EXPECT_TRUE(gm.allMissions[9].isMissionComplete);
    EXPECT_FALSE(gm.missionInProgress);
    // The chain's own flag is tested here, not the state of its parents, so hiding the mission
    // root alone would not pass.
    EXPECT_FALSE(chain.object().activeSelf()) << "a finished chain hides";
    city.frames(2);
    EXPECT_TRUE(CitySession::shown(city.hud().missionCompletePanel)) << "the countdown reports the success";

    // Ridden again after its completion, the chain is back from its first checkpoint.
    city.hud().GotoGamePlay();
    // The same chain object is started a second time, so any progress kept from the first run
    // would show up in the counter or in the gates.
    start(city, 9);
    // This needs every parent active as well, which proves that the mission root came back along
    // with the chain.
    EXPECT_TRUE(chain.object().activeInHierarchy());
    EXPECT_EQ(shownCheckpoints(chain), std::vector<int>{0});
    EXPECT_EQ(CitySession::text(city.hud().checkpointsCountText), "0 /3");
    rideInto(city, *chain.checkPoints[0]);
    EXPECT_EQ(CitySession::text(city.hud().checkpointsCountText), "1 /3");
}

TEST(Checkpoints, ATrapSendsTheBikeBackOnlyBeforeItsCheckpointIsTaken) {
    // Each run builds a new city, so the collected gate of the second run cannot depend on the
    // first. The two runs differ in one thing: whether checkpoint index 1 was taken before the
    // trap is hit.
    for (bool taken : {false, true}) {
        CitySession city;
        GameManager& gm = city.gm();
        start(city, 9);
        CollectCheckpoints& chain = chainOf(gm, 9);
        rideInto(city, *chain.checkPoints[0]);  // a reset checkpoint too
        rideAway(city, kAway);
        if (taken) {
            rideInto(city, *chain.checkPoints[1]);
            rideAway(city, kAway);
        }
        // A trap beside the course, watching checkpoint 2.
        SceneObject& trap = createObject("Test Trap", gm.allMissions[9].mission.get());
        // The trap shares its x with kAway but lies 100 units along z from it, so a bike parked
        // there does not touch the box before the test rides in.
        trap.transform().setPosition(Vec3(-60, 0.5f, -200));
        trap.addComponent<BoxCollider>(Vec3(14, 6, 3)).setTrigger(true);
        // The trap is tied to index 1, the second gate. While that gate is untaken the trap sends
        // the bike to the last reset checkpoint reached, index 0; once it is taken the trap does
        // nothing.
        trap.addComponent<RespawnCheckingScript>().cpOjbect = chain.checkPoints[1];
        city.frames(2);
        city.engine.findObjectOfType<BikeCamera>()->restTime = 0;
        rideInto(city, trap);
        const Vec3 p = city.bike().transform().position();
        const Vec3 reset = chain.checkPoints[0]->transform().position();
        // Comparing the two booleans covers both runs in one line: near the reset gate when not
        // taken, and not near it when taken. Height is left out, as the bike need not rest at the
        // gate's own height.
        EXPECT_EQ(glm::length(Vec2(p.x - reset.x, p.z - reset.z)) < 1.0f, !taken) << taken;
        // Adding 60 and 200 subtracts the trap's position of (-60, -200), so this asks whether the
        // bike is still where it was put.
        EXPECT_EQ(glm::length(Vec2(p.x + 60, p.z + 200)) < 2.0f, taken) << taken;
    }
}

TEST(Checkpoints, ResetButtonRespawnsInMissionThirteenButNotTwelve) {
    // Both missions get the same ride. Mission 12 has no reset checkpoints in its course data, so
    // the button has nowhere to send the bike.
    for (int n : {12, 13}) {
        CitySession city;
        GameManager& gm = city.gm();
        start(city, n);
        CollectCheckpoints& chain = chainOf(gm, n);
        // Three gates are taken so that mission 13 has passed a later reset checkpoint than its
        // first. Going back to index 0 would then fail the test.
        for (int k = 0; k < 3; ++k) {
            rideInto(city, *chain.checkPoints[size_t(k)]);
            rideAway(city, kAway);
        }
        city.seconds(2.5f);  // past the cool-down of any earlier reset
        // Read after the wait, so that any settling of the bike during those seconds is not
        // mistaken for a respawn.
        const Vec3 before = city.bike().transform().position();
        city.press(Key::R);
        const Vec3 p = city.bike().transform().position();
        const Vec3 latest = chain.checkPoints[2]->transform().position();  // every second one resets
        EXPECT_EQ(glm::length(Vec2(p.x - latest.x, p.z - latest.z)) < 1.0f, n == 13) << n;
        EXPECT_EQ(glm::length(Vec2(p.x - before.x, p.z - before.z)) < 1.0f, n == 12) << n;
    }
}

TEST(Checkpoints, RestartAfterTwoCheckpointsShowsTheFirstAgainWithACountOfNought) {
    CitySession city;
    GameManager& gm = city.gm();
    start(city, 9);
    CollectCheckpoints& chain = chainOf(gm, 9);
    auto* resets = gm.allMissions[9].mission->componentInChildren<ResetCheckPointsParentScript>();
    ASSERT_NE(resets, nullptr);
    for (int k = 0; k < 2; ++k) {
        rideInto(city, *chain.checkPoints[size_t(k)]);
        rideAway(city, kAway);
    }
    EXPECT_EQ(CitySession::text(city.hud().checkpointsCountText), "2 /9");
    // The flag has to be set before the restart; otherwise the later check that it is clear would
    // prove nothing.
    ASSERT_TRUE(resets->ResetCheckPoints[0]->HasPlayerReached);
    // Gathered before the restart so that the very same objects are checked after it. The
    // following assertion stops the later loop from passing on an empty list.
    std::vector<RespawnCheckingScript*> traps = gm.allMissions[9].mission->componentsInChildren<RespawnCheckingScript>(true);
    ASSERT_FALSE(traps.empty());

    gm.RestartMission();
    // No frame runs between the restart and these checks, so the chain, the counter and the bike
    // must all be put back within the call itself.
    EXPECT_EQ(shownCheckpoints(chain), std::vector<int>{0});
    EXPECT_EQ(chain.nextCheckpoint, 0);
    EXPECT_EQ(CitySession::text(city.hud().checkpointsCountText), "0 /9");
    for (auto& c : chain.checkPoints) EXPECT_FALSE(c->component<DetectCheckPoint>()->isCollect);
    for (auto& r : resets->ResetCheckPoints) EXPECT_FALSE(r->HasPlayerReached);
    for (RespawnCheckingScript* t : traps) EXPECT_TRUE(t->object().activeSelf()) << "traps stay armed";
    EXPECT_TRUE(resets->object().activeSelf());
    const Vec3 p = city.bike().transform().position();
    // Index 0 is the start of the course's single layout. Height counts here, since no physics
    // step has moved the bike since it was placed.
    EXPECT_LT(glm::length(p - gm.allMissions[9].bikeResetPosition[0]), 0.1f);
}

TEST(Checkpoints, AMissionAcceptedAgainCountsFromNought) {
    CitySession city;
    start(city, 10);
    CollectCheckpoints& chain = chainOf(city.gm(), 10);
    rideInto(city, *chain.checkPoints[0]);
    rideAway(city, kAway);
    EXPECT_EQ(CitySession::text(city.hud().checkpointsCountText), "1 /10");
    city.hud().CancelMission();
    // Cancelling must hide even the gate that was next, index 1, and not merely stop the count.
    EXPECT_EQ(shownCheckpoints(chain), std::vector<int>{});
    start(city, 10);
    EXPECT_EQ(CitySession::text(city.hud().checkpointsCountText), "0 /10");
    EXPECT_EQ(shownCheckpoints(chain), std::vector<int>{0});
}

TEST(Checkpoints, TheFirstCourseRidesOneOfItsChainsAndCompletesOnIt) {
    CitySession city;
    GameManager& gm = city.gm();
    start(city, 0);
    SceneObject& root = *gm.allMissions[0].mission;
    auto* picker = root.component<SelectRandomMissionLocation>();
    ASSERT_NE(picker, nullptr);
    std::vector<CollectCheckpoints*> all = root.componentsInChildren<CollectCheckpoints>(true);
    // With at least two chains under the root there is a real choice to make, which the picker's
    // index then settles.
    ASSERT_GE(all.size(), 2u);
    // The search begins at the picked layout and not at the root, where the first chain found
    // might belong to a layout that is not being ridden.
    CollectCheckpoints* chain = picker->randomLocation[size_t(picker->random)]->componentInChildren<CollectCheckpoints>();
    ASSERT_NE(chain, nullptr);
    // The length is read from the picked chain, so the test holds whichever layout comes up and
    // however long it is.
    const int n = int(chain->checkPoints.size());
    EXPECT_EQ(CitySession::text(city.hud().checkpointsCountText), "0 /" + std::to_string(n));
    for (int k = 0; k < n; ++k) {
        rideInto(city, *chain->checkPoints[size_t(k)]);
        rideAway(city, kAway);
    }
    EXPECT_TRUE(gm.allMissions[0].isMissionComplete);
}

TEST(Checkpoints, RestartOfTheFirstCourseTakesItsChainBackToTheStart) {
    CitySession city;
    GameManager& gm = city.gm();
    start(city, 0);
    auto* picker = gm.allMissions[0].mission->component<SelectRandomMissionLocation>();
    ASSERT_NE(picker, nullptr);
    // Kept from before the restart, both to see that the pick does not change and to find the
    // matching start position below.
    const int layout = picker->random;
    CollectCheckpoints* chain = picker->randomLocation[size_t(layout)]->componentInChildren<CollectCheckpoints>();
    ASSERT_NE(chain, nullptr);
    const std::string length = std::to_string(chain->checkPoints.size());
    for (int k = 0; k < 2; ++k) {
        rideInto(city, *chain->checkPoints[size_t(k)]);
        rideAway(city, kAway);
    }
    EXPECT_EQ(CitySession::text(city.hud().checkpointsCountText), "2 /" + length);
    gm.RestartMission();
    EXPECT_EQ(picker->random, layout) << "a running course keeps its layout";
    EXPECT_EQ(chain->nextCheckpoint, 0);
    EXPECT_EQ(shownCheckpoints(*chain), std::vector<int>{0});
    EXPECT_EQ(CitySession::text(city.hud().checkpointsCountText), "0 /" + length);
    const Vec3 p = city.bike().transform().position();
    // Start positions run parallel to the layouts, so the layout's index also selects where the
    // bike must stand.
    EXPECT_LT(glm::length(p - gm.allMissions[0].bikeResetPosition[size_t(layout)]), 0.1f);
}

// ---- the course data

TEST(CheckpointCourses, EveryCourseLiesOnTheRoadsWithItsCheckpointsAndTraps) {
    auto roads = content::CityBuilder::roadGraph();
    const auto& catalogue = content::MissionCatalog::standard();
    std::vector<int> missions;
    for (const auto& course : CheckpointCourses::standard()) {
        missions.push_back(course.mission);
        const Missions& m = catalogue[size_t(course.mission)];
        EXPECT_EQ(m.bikeResetPosition.size(), course.layouts.size()) << course.mission;
        // Outside mission 0, a course has as many checkpoints as its mission number: mission 9 has
        // nine, mission 15 has fifteen.
        if (course.mission == 0) EXPECT_GE(course.layouts.size(), 2u);
        else EXPECT_EQ(int(course.layouts.front().checkpoints.size()), course.mission);
        // Both flags gather over every layout and checkpoint of one course and start afresh for
        // the next.
        bool anyTrap = false, anyReset = false;
        for (size_t l = 0; l < course.layouts.size(); ++l) {
            const auto& cps = course.layouts[l].checkpoints;
            EXPECT_TRUE(roads->onRoad(m.bikeResetPosition[l])) << course.mission;
            for (size_t i = 0; i < cps.size(); ++i) {
                EXPECT_TRUE(roads->onRoad(cps[i].position)) << course.mission << " checkpoint " << i;
                anyReset = anyReset || cps[i].reset;
                for (const auto& t : cps[i].traps) {
                    EXPECT_TRUE(roads->onRoad(t.position)) << course.mission << " trap of " << i;
                    anyTrap = true;
                }
                // Neighbours a street apart: no gate hides behind another.
                if (i > 0) { EXPECT_GT(glm::length(cps[i].position - cps[i - 1].position), 60) << course.mission << " " << i; }
            }
        }
        // True for missions 8, 9, 10, 11 and 13. The equalities below work both ways, so the other
        // courses must have no traps and no reset checkpoints at all.
        const bool respawns = course.mission >= 8 && course.mission <= 13 && course.mission != 12;
        EXPECT_EQ(anyTrap, respawns) << course.mission;
        EXPECT_EQ(anyReset, respawns) << course.mission;
        // With a reset at the very first gate, a trap met later on already has a place to send the
        // bike.
        if (respawns) { EXPECT_TRUE(course.layouts.front().checkpoints.front().reset) << course.mission; }
    }
    // Fixes the order as well as the set, and fails if the loop above had no courses to go
    // through.
    EXPECT_EQ(missions, (std::vector<int>{0, 8, 9, 10, 11, 12, 13, 14, 15}));
}

TEST(CheckpointCourses, RewardsGrowWithTheLengthOfTheCourse) {
    const auto& catalogue = content::MissionCatalog::standard();
    // Each reward is compared with the one before it, from 9 against 8 up to 15 against 14, and an
    // equal reward fails.
    for (int n = 9; n <= 15; ++n) EXPECT_GT(catalogue[size_t(n)].missionReward, catalogue[size_t(n - 1)].missionReward) << n;
    for (int n = 8; n <= 15; ++n) EXPECT_TRUE(catalogue[size_t(n)].isTimeDependent) << n;
}

TEST(CheckpointCourses, OnlyTheNextCheckpointShowsAndTheLastGlowsRed) {
    CitySession city;
    // The shortest and the longest of the numbered courses share one city, so the first is
    // cancelled before the second starts.
    for (int n : {8, 15}) {
        start(city, n);
        CollectCheckpoints& chain = chainOf(city.gm(), n);
        EXPECT_EQ(shownCheckpoints(chain), std::vector<int>{0});
        for (size_t i = 0; i < chain.checkPoints.size(); ++i) {
            SceneObject& c = *chain.checkPoints[i];
            auto* glow = c.component<MeshRenderer>();
            auto* sparks = c.component<ParticleSystem>();
            ASSERT_TRUE(glow && sparks) << n << " " << i;
            // A gate counts as red when its glow and its sparks both carry exactly this colour.
            const bool red = glow->color() == Color(1, 0, 0, 1) && sparks->startColor == Color(1, 0, 0, 1);
            EXPECT_EQ(red, i + 1 == chain.checkPoints.size()) << n << " " << i;
        }
        city.hud().CancelMission();
    }
}

TEST(CheckpointCourses, TheReaderRefusesBadCoursesNamingThePlace) {
    // A smallest complete course that the reader accepts. It is parsed unchanged first, so each
    // refusal below can be put down to the one edit made to it.
    const std::string good =
        R"({"courses": [{"mission": 8, "layouts": [{"checkpoints": [{"position": [1, 0.5, 2], "yaw": 90, "reset": true,
            "traps": [{"position": [3, 0.5, 4], "yaw": 0}]}]}]}]})";
    auto courses = CheckpointCourses::parse(good);
    ASSERT_EQ(courses.size(), 1u);
    EXPECT_TRUE(courses[0].layouts[0].checkpoints[0].reset);
    EXPECT_EQ(courses[0].layouts[0].checkpoints[0].traps.size(), 1u);
    // The text to find, its replacement, and the part of the error message that must name the
    // place. The first text has to occur in the good course, or replace would throw.
    struct Case {
        std::string from, to, where;
    } cases[] = {
        {R"("mission": 8)", R"("mission": 16)", "courses[0].mission"},
        {R"("yaw": 90)", R"("yw": 90)", "courses[0].layouts[0].checkpoints[0]"},
        {R"([{"position": [1, 0.5, 2])", R"([], "x": [{"position": [1, 0.5, 2])", "courses[0].layouts[0]"},
        {R"("position": [3, 0.5, 4])", R"("position": [3, 0.5])", "traps[0].position"},
    };
    // The edits are a mission number one past 15, a misspelt key, an empty checkpoint list with
    // the real one moved under an unknown key, and a trap position of two numbers instead of
    // three.
    for (const Case& c : cases) {
        std::string text = good;
        text.replace(text.find(c.from), c.from.size(), c.to);
        // Reaching the line after parse means the bad text was accepted. An exception of another
        // type is not caught here and fails the test too.
        try {
            CheckpointCourses::parse(text);
            ADD_FAILURE() << "accepted " << c.to;
        } catch (const CheckpointCourses::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
        }
    }
}

}  // namespace
