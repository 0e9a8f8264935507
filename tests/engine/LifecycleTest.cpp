/*
 * Drives a real engine frame by frame and checks which component hooks run, in what order, and
 * when objects die. Many tests build a small scene, call advanceFrame and compare a log of
 * "id:hook" strings with an exact list, often clearing the log after setup so that just the step
 * under study is compared. The hooks write to the fixture's vector through one file-wide pointer.
 * Destruction waits for the end of a frame, so its results are read after another advanceFrame and
 * through Ref handles, because plain references dangle by then. The module test at the end uses an
 * engine of its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace qf;

namespace {

// Borrowed, not owned. The fixture points it at its own vector, so a hook that logs may run only
// while a LifecycleTest is alive.
std::vector<std::string>* gLog = nullptr;

// Logs its hooks as id, colon, short name: with id "a", onFirstFrame appends "a:first". It leaves
// onInterfacePass alone, so that pass adds nothing to the log for a Recorder.
struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string i) : id(std::move(i)) {}
    void log(const char* what) { gLog->push_back(id + ":" + what); }
    void onWake() override { log("wake"); }
    void onEnable() override { log("enable"); }
    void onFirstFrame() override { log("first"); }
    void onFrame() override { log("frame"); }
    void onPhysicsStep() override { log("physics"); }
    void onLateFrame() override { log("late"); }
    void onDisable() override { log("disable"); }
    void onDestroy() override { log("destroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    std::vector<std::string> log;
    // The bool exists so that its initializer runs: the comma expression sets gLog, then yields
    // true. Members are built in declaration order and destroyed in reverse, so the engine goes
    // first while the vector is still alive. Reordering these three members breaks that.
    bool hooked = (gLog = &log, true);  // before the engine, which logs as it shuts down
    Engine engine;
};

TEST_F(LifecycleTest, FrameOrderOfANewComponent) {
    // Wake and enable happen inside addComponent, before any frame. The other four entries come
    // from the single frame.
    createObject("a").addComponent<Recorder>("a");
    // 0.02 is one fixed step, so exactly one physics entry is due. A shorter frame could log none,
    // a longer one several.
    engine.advanceFrame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:wake", "a:enable", "a:first", "a:physics", "a:frame", "a:late"}));
}

// Components with only some of the per-frame hooks, one under another's subclass,
// mixed with idle ones, some made while the frames run and some destroyed: every hook
// a component has runs every frame, in creation order.
TEST_F(LifecycleTest, EachPerFrameHookRunsOnEveryComponentThatHasIt) {
    struct OnlyFrame : Component {
        std::string id;
        explicit OnlyFrame(std::string i) : id(std::move(i)) {}
        void onFrame() override { gLog->push_back(id + ":frame"); }
    };
    struct OnlyLate : Component {
        void onLateFrame() override { gLog->push_back("late:late"); }
    };
    struct OnlyInterface : Component {
        void onInterfacePass() override { gLog->push_back("ui:ui"); }
    };
    struct Idle : Component {};
    // Overrides no hook itself; it gets them all from Recorder. This catches hook detection that
    // looks only at the most derived class.
    struct Below : Recorder {
        Below() : Recorder("below") {}
    };
    for (int i = 0; i < 3; ++i) createObject("idle").addComponent<Idle>();
    createObject("f").addComponent<OnlyFrame>("f");
    createObject("late").addComponent<OnlyLate>();
    SceneObject& gone = createObject("gone");
    gone.addComponent<OnlyFrame>("gone");
    createObject("ui").addComponent<OnlyInterface>();
    createObject("below").addComponent<Below>();
    engine.advanceFrame(0.02f);
    // The first frame also logs wake, enable and first entries, so it is dropped and the next
    // frame shows the steady state.
    log.clear();
    engine.advanceFrame(0.02f);
    // Entries are grouped by pass, not by object: physics, frame, late, then interface. Within a
    // pass they follow creation order, which is why gone sits between f and below.
    const std::vector<std::string> frame = {"below:physics", "f:frame", "gone:frame", "below:frame",
                                            "late:late", "below:late", "ui:ui"};
    EXPECT_EQ(log, frame);
    // Removes an entry from the middle of the frame pass while new components are added at the
    // end, so the order of the remaining ones is tested as well. g must come after below.
    destroy(gone);
    createObject("idle").addComponent<Idle>();
    createObject("g").addComponent<OnlyFrame>("g");
    engine.advanceFrame(0.02f);  // g starts
    log.clear();
    engine.advanceFrame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"below:physics", "f:frame", "below:frame", "g:frame", "late:late",
                                             "below:late", "ui:ui"}));
}

// What one component's hook does to those after it counts in the same pass: one
// switched on there runs, one switched off does not.
TEST_F(LifecycleTest, AComponentSwitchedOnOrOffByAnEarlierOneCountsInTheSamePass) {
    // Acts once per arming, then disarms itself. Both pointers must be set before armed becomes
    // true, since onFrame uses them unchecked.
    struct Switcher : Component {
        Component* on = nullptr;
        Component* off = nullptr;
        bool armed = false;
        void onFrame() override {
            if (!armed) return;
            gLog->push_back("switch:frame");
            on->setEnabled(true);
            off->setEnabled(false);
            armed = false;
        }
    };
    // Creation order matters: s comes first, so its onFrame runs before those of later and gone in
    // the same pass.
    Switcher& s = createObject("s").addComponent<Switcher>();
    Recorder& later = createObject("later").addComponent<Recorder>("later");
    Recorder& gone = createObject("gone").addComponent<Recorder>("gone");
    s.on = &later;
    s.off = &gone;
    engine.advanceFrame(0.02f);
    // It has already had its first frame by now, so switching it on again logs later:enable
    // without later:first.
    later.setEnabled(false);
    engine.advanceFrame(0.02f);  // the passes settle without it
    engine.advanceFrame(0.02f);
    log.clear();
    s.armed = true;
    engine.advanceFrame(0.02f);
    // The switch happens in the frame pass, after physics. So gone still has its physics entry but
    // no frame entry, while later missed physics and gets both frame and late.
    EXPECT_EQ(log, (std::vector<std::string>{"gone:physics", "switch:frame", "later:enable", "gone:disable",
                                             "later:frame", "later:late"}));
}

TEST_F(LifecycleTest, ReactivationEnablesAgainButNeverWakesOrStartsAgain) {
    SceneObject& o = createObject("a");
    o.addComponent<Recorder>("a");
    // A 0.01 frame is half a fixed step. The second one completes a step while the object is
    // inactive, and the third has none due, so the expected list holds no physics entry.
    engine.advanceFrame(0.01f);
    log.clear();
    o.setActive(false);
    engine.advanceFrame(0.01f);
    o.setActive(true);
    engine.advanceFrame(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:disable", "a:enable", "a:frame", "a:late"}));
}

TEST_F(LifecycleTest, TemplateWakesWholeHierarchyOnlyOnceBuilt) {
    // A component that looks up its sibling when it wakes finds it, because the
    // template is finished before anything wakes.
    struct Finder : Component {
        bool sawSibling = false;
        void onWake() override { sawSibling = object().component<Recorder>() != nullptr; }
    };
    // Filled in by the template when it runs, so it must not be read before instantiate returns.
    Finder* finder = nullptr;
    Template t = [&]() -> SceneObject& {
        SceneObject& root = createObject("root");
        // Added ahead of its sibling on purpose. If components woke as they were added, the lookup
        // would find no Recorder and sawSibling would stay false.
        finder = &root.addComponent<Finder>();
        root.addComponent<Recorder>("root");
        createObject("child", &root).addComponent<Recorder>("child");
        return root;
    };
    SceneObject& parent = createObject("parent");
    SceneObject& made = instantiate(t, &parent, Vec3(1, 2, 3), Quat(1, 0, 0, 0));
    EXPECT_TRUE(finder->sawSibling);
    // The parent object comes before its child, and an object is both woken and enabled before the
    // next one wakes. It is not all wakes followed by all enables. No frame has been advanced, so
    // this happens inside instantiate.
    EXPECT_EQ(log, (std::vector<std::string>{"root:wake", "root:enable", "child:wake", "child:enable"}));
    EXPECT_EQ(made.transform().position(), Vec3(1, 2, 3));
    EXPECT_EQ(made.parent(), &parent);
}

TEST_F(LifecycleTest, InactiveChildWakesOnlyWhenActivated) {
    SceneObject& parent = createObject("p");
    SceneObject& child = createObject("c", &parent);
    // Must come before addComponent, which would otherwise wake the Recorder at once.
    child.setActive(false);
    child.addComponent<Recorder>("c");
    engine.advanceFrame(0.01f);
    EXPECT_TRUE(log.empty());
    child.setActive(true);
    engine.advanceFrame(0.01f);
    EXPECT_EQ(log.front(), "c:wake");
    // Switching off the parent disables the child's component immediately, without a frame, yet
    // leaves the child's own flag set. activeSelf and activeInHierarchy therefore differ here.
    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(log.back(), "c:disable");
}

TEST_F(LifecycleTest, DisabledComponentWakesButNeitherEnablesNorUpdates) {
    SceneObject& o = createObject("a");
    Recorder& r = o.addComponent<Recorder>("a");
    // Drops the wake and enable entries that addComponent has just logged.
    log.clear();
    r.setEnabled(false);
    engine.advanceFrame(0.02f);
    // onDisable runs straight from setEnabled, and the frame that follows adds nothing. The
    // first-frame hook is held back, not lost: it appears below once the component is enabled
    // again.
    EXPECT_EQ(log, (std::vector<std::string>{"a:disable"}));
    log.clear();
    r.setEnabled(true);
    engine.advanceFrame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:enable", "a:first", "a:physics", "a:frame", "a:late"}));
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrameAndEmptiesHandles) {
    SceneObject& o = createObject("a");
    SceneObject& child = createObject("child", &o);
    Recorder& r = o.addComponent<Recorder>("a");
    // Handles turn false when their target dies. After the second frame o, child and r dangle, so
    // only these may be tested.
    Ref<SceneObject> handle(&o);
    Ref<SceneObject> childHandle(&child);
    Ref<Recorder> compHandle(&r);
    engine.advanceFrame(0.02f);
    log.clear();
    destroy(o);
    EXPECT_TRUE(handle);  // still there until the frame ends
    engine.advanceFrame(0.02f);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(childHandle);
    EXPECT_FALSE(compHandle);
    // The object still takes part in the physics, frame and late passes of the frame that destroys
    // it. Disable and destroy come after them.
    EXPECT_EQ(log, (std::vector<std::string>{"a:physics", "a:frame", "a:late", "a:disable", "a:destroy"}));
    EXPECT_EQ(engine.find("a"), nullptr);
}

// Runs a callback when its object is destroyed.
struct OnDestroy : Component {
    // May be left empty, in which case destruction does nothing extra. What it captures by
    // reference must outlive the object.
    std::function<void()> fn;
    void onDestroy() override {
        if (fn) fn();
    }
};

TEST_F(LifecycleTest, WhatOnDestroyDoesToTheHierarchyDecidesWhatDiesWithIt) {
    struct Case {
        const char* what;
        // Runs inside the dying object's onDestroy, changes the hierarchy there and returns the
        // object whose fate is checked.
        std::function<SceneObject&(SceneObject& dying, SceneObject& child, SceneObject& outsider)> act;
        bool survives;
    } cases[] = {
        {"a child detached lives on as a root",
         [](SceneObject&, SceneObject& child, SceneObject&) -> SceneObject& {
             child.transform().setParent(nullptr);
             return child;
         },
         true},
        {"a child made under the dying object dies with it",
         [](SceneObject& dying, SceneObject&, SceneObject&) -> SceneObject& { return createObject("late", &dying); },
         false},
        {"an object moved under the dying object dies with it",
         [](SceneObject& dying, SceneObject&, SceneObject& outsider) -> SceneObject& {
             outsider.transform().setParent(&dying.transform());
             return outsider;
         },
         false},
    };
    for (const Case& c : cases) {
        SceneObject& dying = createObject("dying");
        SceneObject& child = createObject("child", &dying);
        SceneObject& outsider = createObject("outsider");
        // A handle, not a pointer, because in two of the three cases the object is gone when it is
        // checked. Its name is copied inside the hook for the same reason.
        Ref<SceneObject> target;
        std::string name;
        dying.addComponent<OnDestroy>().fn = [&] {
            target = &c.act(dying, child, outsider);
            name = target->name;
        };
        engine.advanceFrame(0.02f);
        destroy(dying);
        engine.advanceFrame(0.02f);
        // Proves that the hook ran. Without it, an empty target would pass the two cases that
        // expect death.
        ASSERT_FALSE(name.empty()) << c.what;
        EXPECT_EQ(bool(target), c.survives) << c.what;
        // Holds for both outcomes: a survivor is found under its name, and for a dead one both
        // sides are null.
        EXPECT_EQ(engine.find(name), target.get()) << c.what;
        if (target) {
            EXPECT_TRUE(target->activeInHierarchy()) << c.what;
        }
        // Clears survivors such as the detached child or an unmoved outsider, since the next case
        // reuses their names. Destruction is deferred, so the list of roots does not change under
        // the loop.
        for (SceneObject* r : engine.activeScene()->roots()) destroy(*r);
        engine.advanceFrame(0.02f);
        EXPECT_TRUE(engine.activeScene()->roots().empty()) << c.what;
    }
}

TEST_F(LifecycleTest, ADestroyAskedForInOnDestroyHappensInTheSameFrame) {
    SceneObject& a = createObject("a");
    SceneObject& b = createObject("b");
    SceneObject& c = createObject("c");
    // Forms a chain: the end of a asks for b, whose end asks for c. A single pass over the objects
    // queued at the start would miss the last two, and one advanceFrame has to finish all three.
    a.addComponent<OnDestroy>().fn = [&] { destroy(b); };
    b.addComponent<OnDestroy>().fn = [&] { destroy(c); };
    Ref<SceneObject> hb(&b), hc(&c);
    engine.advanceFrame(0.02f);
    destroy(a);
    engine.advanceFrame(0.02f);
    EXPECT_FALSE(hb);
    EXPECT_FALSE(hc);
}

TEST_F(LifecycleTest, DestroyWithDelayWaitsScaledTime) {
    SceneObject& o = createObject("a");
    Ref<SceneObject> h(&o);
    destroy(o, 1.0f);
    // Nine frames of 0.1 add up to about 0.9, short of the delay.
    for (int i = 0; i < 9; ++i) engine.advanceFrame(0.1f);
    EXPECT_TRUE(h);
    // The tenth frame lands at about 1.0, where float rounding could fall either way. The eleventh
    // reaches about 1.1, clearly past the delay.
    engine.advanceFrame(0.1f);
    engine.advanceFrame(0.1f);
    EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, LookupsSeeActiveObjectsOnly) {
    SceneObject& a = createObject("car");
    a.tag = "Player";
    SceneObject& b = createObject("wheel", &a);
    b.addComponent<Recorder>("w");
    EXPECT_EQ(engine.find("car"), &a);
    EXPECT_EQ(engine.find("car/wheel"), &b);
    EXPECT_EQ(engine.findWithTag("Player"), &a);
    EXPECT_EQ(engine.findObjectOfType<Recorder>(), b.component<Recorder>());
    // The wheel's own flag stays on, but it now sits under an inactive car, so default lookups
    // skip its Recorder too. Passing true includes inactive objects.
    a.setActive(false);
    EXPECT_EQ(engine.find("car"), nullptr);
    EXPECT_EQ(engine.findWithTag("Player"), nullptr);
    EXPECT_EQ(engine.findObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(engine.findObjectOfType<Recorder>(true), nullptr);
    EXPECT_EQ(a.componentInChildren<Recorder>(), nullptr);
    EXPECT_NE(a.componentInChildren<Recorder>(true), nullptr);
}

// Depth first, skipping what is inactive in the hierarchy (an active object under an
// inactive one too) unless asked for, and components being destroyed; from an object
// and from the scene's roots.
TEST_F(LifecycleTest, ComponentsInChildrenWalkDepthFirstOverWhatIsActive) {
    // The tree is root with children a, b and c; a holds off, which holds under; b holds b1; c
    // holds cOff and cOn.
    SceneObject& root = createObject("root");
    SceneObject& a = createObject("a", &root);
    SceneObject& off = createObject("off", &a);
    SceneObject& under = createObject("under", &off);
    SceneObject& b = createObject("b", &root);
    SceneObject& b1 = createObject("b1", &b);
    SceneObject& c = createObject("c", &root);  // none of its own
    SceneObject& cOff = createObject("cOff", &c);
    SceneObject& cOn = createObject("cOn", &c);
    // c is left out, so a search starting there has to go on to its children.
    for (SceneObject* o : {&root, &a, &off, &under, &b, &b1, &cOff, &cOn}) o->addComponent<Recorder>(o->name);
    // A second Recorder on b1, so skipping the dying one must not hide the other.
    Recorder& dying = b1.addComponent<Recorder>("dying");
    engine.advanceFrame(0.02f);
    off.setActive(false);
    cOff.setActive(false);
    // No frame follows, so the component still exists during the lookups and has to be skipped
    // because it is marked, even when inactive objects are included.
    destroy(dying);
    // Puts a space after each id, which is why the expected strings end in one and an empty result
    // gives "".
    auto ids = [](const std::vector<Recorder*>& found) {
        std::string s;
        for (Recorder* r : found) s += r->id + " ";
        return s;
    };
    struct Case {
        SceneObject* from;
        bool includeInactive;
        const char* all;
        const char* first;
    } cases[] = {
        {&root, false, "root a b b1 cOn ", "root"}, {&root, true, "root a off under b b1 cOff cOn ", "root"},
        {&c, false, "cOn ", "cOn"},               {&c, true, "cOff cOn ", "cOff"},
        {&off, false, "", ""},                   {&under, false, "", ""},
        {&under, true, "under ", "under"},       {&b, false, "b b1 ", "b"},
    };
    // This c hides the scene object of the same name until the loop ends; the last check below
    // uses the object again.
    for (const Case& c : cases) {
        EXPECT_EQ(ids(c.from->componentsInChildren<Recorder>(c.includeInactive)), c.all) << c.from->name;
        Recorder* first = c.from->componentInChildren<Recorder>(c.includeInactive);
        EXPECT_EQ(first ? first->id : "", c.first) << c.from->name;
    }
    EXPECT_EQ(off.componentInChildren<Recorder>(true)->id, "off");
    // The engine's lookups walk the same way from the scene's roots.
    EXPECT_EQ(ids(engine.findObjectsOfType<Recorder>()), "root a b b1 cOn ");
    EXPECT_EQ(ids(engine.findObjectsOfType<Recorder>(true)), "root a off under b b1 cOff cOn ");
    root.setActive(false);
    EXPECT_EQ(engine.findObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(engine.findObjectOfType<Recorder>(true)->id, "root");
    EXPECT_EQ(ids(c.componentsInChildren<Recorder>()), "");
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTimeAndStopAtTimeScaleZero) {
    struct Counter : Component {
        int steps = 0;
        void onPhysicsStep() override { ++steps; }
    };
    Counter& c = createObject("c").addComponent<Counter>();
    // Sixty frames of 1/60 make one second, and 50 steps in it means 0.02 per step. The count is
    // exact, so a step lost or gained through rounding fails.
    for (int i = 0; i < 60; ++i) engine.advanceFrame(1.0f / 60.0f);
    EXPECT_EQ(c.steps, 50);
    engine.time().timeScale = 0;
    for (int i = 0; i < 60; ++i) engine.advanceFrame(1.0f / 60.0f);
    EXPECT_EQ(c.steps, 50);
    engine.time().timeScale = 1;
    engine.advanceFrame(1.0f);  // a long frame is capped at eight steps
    // One second would need 50 steps; the cap allows 8, and 50 + 8 = 58.
    EXPECT_EQ(c.steps, 58);
}

}  // namespace

namespace {

struct Counting : EngineModule {
    int frames = 0;
    void endFrame() override { ++frames; }
};

// Adds a module the first time it is called, as a lazily created subsystem does.
struct Spawning : EngineModule {
    // Not owned: the engine takes the unique_ptr, and this pointer stays usable only while the
    // engine lives.
    Counting* added = nullptr;
    void beginFrame() override {
        if (!added) added = &Engine::current().addModule(std::make_unique<Counting>());
    }
};

struct Bystander : EngineModule {
    int frames = 0;
    void beginFrame() override { ++frames; }
};

TEST(EngineModules, AModuleAddedWhileModulesRunJoinsTheFrame) {
    Engine engine;
    Spawning& spawner = engine.addModule(std::make_unique<Spawning>());
    // Registered after the spawner, so its beginFrame comes after the module list has grown in the
    // middle of the loop.
    Bystander& after = engine.addModule(std::make_unique<Bystander>());  // still called after the list grew
    engine.advanceFrame(0.02f);
    engine.advanceFrame(0.02f);
    ASSERT_NE(spawner.added, nullptr);
    EXPECT_EQ(engine.module<Counting>(), spawner.added);
    // Added during the first frame's beginFrame, it still gets that frame's endFrame, so two
    // frames give 2 and not 1.
    EXPECT_EQ(spawner.added->frames, 2);
    EXPECT_EQ(after.frames, 2);
}

}  // namespace
