// The small parts missions are built from: the layout picker, the switch-on and
// switch-off components, the briefcase spin and the goals reached by riding in.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/UiImage.h"
#include "gameplay/BombDiffuseScript.h"
#include "gameplay/BriefCaseRotation.h"
#include "gameplay/CollectCashScript.h"
#include "gameplay/GameManager.h"
#include "gameplay/OnEnableBike.h"
#include "gameplay/OnEnableDisable.h"
#include "gameplay/OnEnableDisableBombPlant.h"
#include "gameplay/OnEnableDisableBuildingCheckp.h"
#include "gameplay/OnEnableDisableCashBag.h"
#include "gameplay/OnEnableDisableCollectCashDeliever.h"
#include "gameplay/OnEnableDisableDestination.h"
#include "gameplay/OnEnableDisableStunts.h"
#include "gameplay/RandomSpeedTrackers.h"
#include "gameplay/ReachedDistination.h"
#include "gameplay/SelectRandomMissionLocation.h"

namespace {

using namespace qf;

// Fifty of these frames make one second, which the briefcase test counts on.
constexpr float kDt = 0.02f;

// Googletest builds a new fixture for each test, so no objects or modules carry over from one to
// the next. The physics module goes in before the test body creates its first collider.
class ObjectiveParts : public ::testing::Test {
protected:
    Engine engine;
    ObjectiveParts() { engine.addModule(std::make_unique<PhysicsWorld>()); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.advanceFrame(kDt);
    }
};

TEST_F(ObjectiveParts, ThePickerShowsOneLayoutAndHidesTheOthers) {
    SceneObject& root = createObject("Mission");
    // The root is off while the picker is filled in, so its first enable already finds all three
    // layouts and the panel.
    root.setActive(false);
    auto& picker = root.addComponent<SelectRandomMissionLocation>();
    for (int k = 0; k < 3; ++k) {
        SceneObject& layout = createObject("Layout " + std::to_string(k + 1), &root);
        layout.setActive(false);
        picker.randomLocation.push_back(layout);
    }
    SceneObject& panel = createObject("Panel");
    auto& bds = panel.addComponent<BombDiffuseScript>();
    picker.BDS = bds;
    std::vector<int> chosen(3, 0);
    // Each switch-on draws again. If the draws are even, the chance that 30 runs miss one of the
    // three layouts is about 3 * (2/3)^30, or 1 in 60,000.
    for (int run = 0; run < 30; ++run) {
        // Set again before each run, so that finding it false afterwards proves this enable
        // cleared it.
        bds.isHold = true;
        root.setActive(true);
        EXPECT_FALSE(bds.isHold) << "a new run never starts held";
        // These two stop the test on failure, because the index is used to write into chosen on
        // the next line.
        ASSERT_GE(picker.random, 0);
        ASSERT_LT(picker.random, 3);
        ++chosen[size_t(picker.random)];
        // Checks the hidden layouts as well as the shown one, so a layout left on from an earlier
        // run is caught. It has to happen while the root is on, since activeInHierarchy also
        // depends on the parents.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(picker.randomLocation[size_t(k)]->activeInHierarchy(), k == picker.random) << run << "/" << k;
        root.setActive(false);
    }
    for (int k = 0; k < 3; ++k) EXPECT_GT(chosen[size_t(k)], 0) << "layout " << k << " never chosen";
}

// Each case: a parent that is switched on and then off, with the component under it.
struct SwitchCase {
    const char* name;
    // Adds the component to the holder while the parent is still off, and lists the objects to
    // check in the order of the two flag lists.
    std::function<void(SceneObject& holder, std::vector<SceneObject*>& watched)> build;
    // Both lists need one entry for each watched object. As these are own flags, a child under a
    // hidden parent can still be expected true.
    std::vector<bool> whenOn, whenOff;  // the watched objects' own active flags
};

class Switches : public ObjectiveParts, public testing::WithParamInterface<SwitchCase> {};

// Only the parent is switched, never the holder. A holder whose own flag turns false was therefore
// switched off by its component and not by the parent.
TEST_P(Switches, OnAndOff) {
    const SwitchCase& c = GetParam();
    SceneObject& parent = createObject("Parent");
    parent.setActive(false);
    SceneObject& holder = createObject("Holder", &parent);
    std::vector<SceneObject*> watched;
    c.build(holder, watched);
    parent.setActive(true);
    // Stops before the loops if a case lists too few or too many flags, since they index by
    // position.
    ASSERT_EQ(watched.size(), c.whenOn.size());
    for (size_t i = 0; i < watched.size(); ++i) EXPECT_EQ(watched[i]->activeSelf(), c.whenOn[i]) << "on " << i;
    parent.setActive(false);
    for (size_t i = 0; i < watched.size(); ++i) EXPECT_EQ(watched[i]->activeSelf(), c.whenOff[i]) << "off " << i;
}

// Starting switched off means that a true flag seen later must come from the component under test.
SceneObject& hidden(const char* name, SceneObject* parent = nullptr) {
    SceneObject& o = createObject(name, parent);
    o.setActive(false);
    return o;
}

INSTANTIATE_TEST_SUITE_P(
    Components, Switches,
    testing::Values(
        SwitchCase{"BombPlantHidesItself",
                   [](SceneObject& h, auto& w) {
                       h.addComponent<OnEnableDisableBombPlant>();
                       // The holder watches itself. Its own flag ends false, so switching the
                       // parent on again would not bring it back by itself.
                       w = {&h};
                   },
                   {true}, {false}},
        SwitchCase{"BuildingCheckpShowsAndLeaves",
                   [](SceneObject& h, auto& w) {
                       // Made outside the parent and holder, so the parent's switching cannot
                       // reach it; the component turns it on and leaves it on.
                       SceneObject& cps = hidden("Checkpoints");
                       h.addComponent<OnEnableDisableBuildingCheckp>().checkpoints = cps;
                       w = {&cps};
                   },
                   {true}, {true}},
        SwitchCase{"StuntsShowAndHide",
                   [](SceneObject& h, auto& w) {
                       // Same set-up as the case before, but here the object must be hidden again
                       // when the holder goes off.
                       SceneObject& cps = hidden("Checkpoints");
                       h.addComponent<OnEnableDisableStunts>().checkpoints = cps;
                       w = {&cps};
                   },
                   {true}, {false}},
        SwitchCase{"CashBagHidesItsList",
                   [](SceneObject& h, auto& w) {
                       SceneObject& a = createObject("A");
                       SceneObject& b = createObject("B");
                       h.addComponent<OnEnableDisableCashBag>().obj = {a, b};
                       // The holder is watched too, to show that the component hides its list and
                       // leaves its own object's flag alone.
                       w = {&a, &b, &h};
                   },
                   {true, true, true}, {false, false, true}},
        SwitchCase{"CollectCashDelieverShowsTheGrandchild",
                   [](SceneObject& h, auto& w) {
                       SceneObject& box = createObject("Box", &h);
                       // Pick hangs under Box, the holder's first child, and must be switched on,
                       // while Second, directly under the holder, stays hidden. When the parent
                       // goes off only the holder's own flag is cleared; Box and Pick keep theirs.
                       SceneObject& pick = hidden("Pick", &box);
                       SceneObject& second = hidden("Second", &h);
                       h.addComponent<OnEnableDisableCollectCashDeliever>();
                       w = {&h, &box, &pick, &second};
                   },
                   {true, true, true, false}, {false, true, true, false}},
        SwitchCase{"DestinationShowsTheFirstChild",
                   [](SceneObject& h, auto& w) {
                       // First is created ahead of Second and only First may be switched on. It
                       // keeps its flag afterwards, when the holder loses its own.
                       SceneObject& first = hidden("First", &h);
                       SceneObject& second = hidden("Second", &h);
                       h.addComponent<OnEnableDisableDestination>();
                       w = {&h, &first, &second};
                   },
                   {true, true, false}, {false, true, false}},
        SwitchCase{"OnEnableDisableRunsItsLists",
                   [](SceneObject& h, auto& w) {
                       SceneObject& a = hidden("ShownOnEnable");
                       SceneObject& b = createObject("HiddenOnDisable");
                       auto& s = h.addComponent<OnEnableDisable>();
                       // The events fire after this function has returned, so the lambdas keep
                       // their own copies of the handles instead of references to these locals.
                       Ref<SceneObject> ra(&a), rb(&b);
                       s.OnEnableEvents.add([ra] { ra->setActive(true); });
                       s.OnDisableEvents.add([rb] { rb->setActive(false); });
                       w = {&a, &b};
                   },
                   {true, true}, {true, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// The radar's quick look for the speed traps finds what the scene lookup finds: none,
// one shown or hidden or under an object being destroyed, and the first of two.
TEST_F(ObjectiveParts, TheSpeedTrapsAreFoundAsTheSceneLookupFindsThem) {
    // Compares the quick look with the engine's full lookup at each stage, so the two have to
    // agree on which component they return and not just on whether there is one.
    auto same = [&](const char* what) {
        EXPECT_EQ(RandomSpeedTrackers::findActive(), engine.findObjectOfType<RandomSpeedTrackers>()) << what;
    };
    same("none");
    SceneObject& city = createObject("City");
    SceneObject& group = createObject("SpeedTraps", &city);
    RandomSpeedTrackers& traps = group.addComponent<RandomSpeedTrackers>();
    engine.advanceFrame(kDt);
    same("one");
    EXPECT_EQ(RandomSpeedTrackers::findActive(), &traps);
    // Hides the traps through their grandparent level: the group's own flag stays on, yet they
    // must no longer be found.
    city.setActive(false);
    same("under a hidden object");
    EXPECT_EQ(RandomSpeedTrackers::findActive(), nullptr);
    city.setActive(true);
    SceneObject& other = createObject("Other");
    other.addComponent<RandomSpeedTrackers>();
    engine.advanceFrame(kDt);
    same("two");
    destroy(other);
    engine.advanceFrame(kDt);
    same("one again");
    destroy(city);
    // No frame has run since the destroy call, so the object is still waiting to be removed and
    // must already count as gone. The check after the next frame covers the state once that frame
    // has passed.
    same("under an object being destroyed");
    EXPECT_EQ(RandomSpeedTrackers::findActive(), nullptr);
    engine.advanceFrame(kDt);
    same("gone");
}

TEST_F(ObjectiveParts, Clim5xButtonOffHidesItsOwnObject) {
    SceneObject& button = createObject("Claim5xRewardButton");
    auto& s = button.addComponent<OnEnableDisable>();
    // The button has been on since its creation, so this call alone can turn its flag off.
    s.Clim5xButtonOff();
    EXPECT_FALSE(button.activeSelf());
    s.BannerOn();  // no ad orchestrator in this scene: nothing to show, nothing breaks
}

TEST_F(ObjectiveParts, OnEnableBikeGoesBackToItsPlaceEitherWay) {
    SceneObject& parent = createObject("Parent");
    SceneObject& o = createObject("Thing", &parent);
    auto& s = o.addComponent<OnEnableBike>();
    s.DefaultPosition = Vec3(4, 1, -9);
    o.transform().setPosition(Vec3(50, 0, 50));
    parent.setActive(false);
    EXPECT_EQ(o.transform().position(), s.DefaultPosition);
    // Moved away a second time, as otherwise the check after the switch-on would pass on the
    // position left by the switch-off.
    o.transform().setPosition(Vec3(-20, 3, 7));
    parent.setActive(true);
    EXPECT_EQ(o.transform().position(), s.DefaultPosition);
}

TEST_F(ObjectiveParts, TheBriefcaseTurnsAboutItsOwnZ) {
    SceneObject& o = createObject("Briefcase");
    o.transform().setLocalRotation(math::euler(-90, 30, 0));
    const Quat start = o.transform().localRotation();
    o.addComponent<BriefCaseRotation>().speed = 45;
    frames(50);  // one second
    // Multiplying on the right turns about the briefcase's own axis; on the left it would be the
    // parent's Z, which differs because of the starting tilt. 50 frames of 0.02 s at 45 degrees a
    // second give the 45.
    const Quat expected = start * math::euler(0, 0, 45);
    // A quaternion and its negative are the same rotation, hence the absolute value. A dot product
    // of 0.9999 allows about 1.6 degrees of error, a little under two frames of turning at 0.9
    // degrees each.
    EXPECT_GT(std::abs(glm::dot(o.transform().localRotation(), expected)), 0.9999f);
}

// The bike (tagged "Bike") rides into a goal; anything else is ignored.
struct GoalCase {
    const char* name;
    std::function<void(SceneObject& goal, SceneObject& container)> add;
    // Whether reaching the goal also switches off the container around it; the goal itself must go
    // off in either case.
    bool containerHides;
};

class Goals : public ObjectiveParts, public testing::WithParamInterface<GoalCase> {};

TEST_P(Goals, OnlyTheBikeReachesThem) {
    const GoalCase& c = GetParam();
    SceneObject& gmObject = createObject("GameManager");
    // Kept off until its missions and current index are set, so the manager first becomes active
    // with a mission under way.
    gmObject.setActive(false);
    GameManager& gm = gmObject.addComponent<GameManager>();
    gm.allMissions.resize(4);
    gm.randomMission = 2;
    gm.missionInProgress = true;
    gmObject.setActive(true);

    SceneObject& container = createObject("Container");
    SceneObject& goal = createObject("Goal", &container);
    goal.transform().setPosition(Vec3(0, 1, 0));
    // The trigger spans 2 m either way in x and z and from 0 to 2 in height, so both visitors are
    // created inside it and need no driving.
    goal.addComponent<BoxCollider>(Vec3(4, 2, 4)).setTrigger(true);
    c.add(goal, container);

    auto visitor = [&](const char* tag, Vec3 at) -> SceneObject& {
        SceneObject& v = createObject(std::string("Visitor ") + tag);
        v.tag = tag;
        v.transform().setPosition(at);
        v.addComponent<SphereCollider>(0.4f);
        // Without gravity the visitor does not drop out of the trigger during the frames that
        // follow.
        v.addComponent<Rigidbody>().setUseGravity(false);
        return v;
    };
    // The wrong visitor has to come first: once the bike has reached the goal it is switched off
    // and could no longer show that others are ignored.
    visitor("Player", Vec3(0, 1, 0));
    frames(3);
    EXPECT_TRUE(goal.activeSelf()) << "a car is not the bike";
    EXPECT_FALSE(gm.allMissions[2].isMissionComplete);
    visitor("Bike", Vec3(0.5f, 1, 0));
    frames(3);
    EXPECT_FALSE(goal.activeSelf());
    EXPECT_EQ(container.activeSelf(), !c.containerHides);
    EXPECT_TRUE(gm.allMissions[2].isMissionComplete);
    EXPECT_FALSE(gm.allMissions[1].isMissionComplete) << "only the current mission";
    EXPECT_FALSE(gm.missionInProgress);
}

INSTANTIATE_TEST_SUITE_P(Reached, Goals,
                         testing::Values(GoalCase{"Destination",
                                                  [](SceneObject& g, SceneObject&) { g.addComponent<ReachedDistination>(); },
                                                  false},
                                         GoalCase{"Cash",
                                                  [](SceneObject& g, SceneObject& box) {
                                                      // The container is handed over as parentObj, which
                                                      // is why this case expects it to be hidden together
                                                      // with the goal.
                                                      g.addComponent<CollectCashScript>().parentObj = box;
                                                  },
                                                  true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
