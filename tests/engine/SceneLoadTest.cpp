/*
 * Drives the engine's scene loading frame by frame and checks what is alive after each step. The
 * fixture registers two small scenes whose components count their wakes and destructions, and the
 * tests then load them at once, at the end of a frame, or asynchronously. Ref handles show whether
 * an object has died, because they turn empty with it. Names, progress values and the
 * AsyncOperation flags show how far a load has come.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/store/KeyValueStore.h"

using namespace qf;

namespace {

// The counters are static and therefore shared by all markers in all scenes; SetUp clears them so
// that one test does not count another's objects.
struct Marker : Component {
    static inline int woken = 0;
    static inline int destroyed = 0;
    void onWake() override { ++woken; }
    void onDestroy() override { ++destroyed; }
};

// The first one to wake registers itself and later ones leave it alone. Since the Ref turns empty
// when its target is destroyed, the controller of the next scene can take the place, provided the
// old one dies before the new one wakes.
struct Singleton : Component {
    static inline Ref<Singleton> instance;
    void onWake() override {
        if (!instance) instance = this;
    }
};

class SceneLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        Marker::woken = Marker::destroyed = 0;
        // A scene can be asked for by its build index or by its name. The builder runs when the
        // scene is loaded, not here.
        engine.registerScene(1, "Garage 1", [](Scene&) {
            createObject("garage").addComponent<Marker>();
            createObject("ctrl").addComponent<Singleton>();
        });
        engine.registerScene(2, "City 1", [](Scene&) {
            SceneObject& city = createObject("city");
            city.addComponent<Marker>();
            createObject("ctrl").addComponent<Singleton>();
            // Nothing built into a scene wakes before the scene is activated.
            EXPECT_FALSE(city.activeInHierarchy());
        });
    }
    Engine engine;
};

TEST_F(SceneLoadTest, AsyncLoadProgressClimbsAndOldSceneGoesPersistentStays) {
    ASSERT_TRUE(engine.loadSceneNow("Garage 1"));
    SceneObject* garage = engine.find("garage");
    ASSERT_NE(garage, nullptr);
    // Created while the garage is the active scene, so only keepAcrossLoads saves it from going
    // with that scene.
    SceneObject& keeper = createObject("ads");
    keeper.addComponent<Marker>();
    engine.keepAcrossLoads(keeper);
    // The raw garage pointer is useless after the switch; the Refs can still be asked.
    Ref<SceneObject> garageRef(garage), keeperRef(&keeper);
    // A copy that goes on following the old controller after the static Ref has been given to the
    // new one.
    Ref<Singleton> oldSingleton = Singleton::instance;

    auto op = engine.loadSceneAsync(2);
    ASSERT_TRUE(op);
    std::vector<float> progress{op->progress};
    // The frame limit turns a load that never finishes into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 5 && !op->isDone; ++i) {
        engine.advanceFrame(0.016f);
        progress.push_back(op->progress);
    }
    ASSERT_TRUE(op->isDone);
    for (size_t i = 0; i < progress.size(); ++i) {
        EXPECT_GE(progress[i], 0.0f);
        EXPECT_LE(progress[i], 1.0f);
        if (i) {
            EXPECT_GE(progress[i], progress[i - 1]);
        }
    }
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_FALSE(garageRef);
    EXPECT_TRUE(keeperRef);
    EXPECT_NE(engine.find("city"), nullptr);
    EXPECT_EQ(engine.activeScene()->name(), "City 1");
    EXPECT_EQ(engine.activeScene()->buildIndex(), 2);
    EXPECT_EQ(Marker::destroyed, 1);  // the garage marker, not the kept one
    // The old controller died with its scene, so the new one registered itself.
    EXPECT_FALSE(oldSingleton);
    ASSERT_TRUE(Singleton::instance);
    EXPECT_EQ(&Singleton::instance->object(), engine.find("ctrl"));
    // The level clock starts at the switch, and the frame that made the switch adds no time to it.
    EXPECT_DOUBLE_EQ(Time::timeSinceLevelLoad(), 0.0);
}

// loadScene only asks for the switch: the city is still found and the store still unsaved until
// the frame ends. loadSceneNow, used for the setup, switches before it returns.
TEST_F(SceneLoadTest, SyncLoadSwitchesAtTheEndOfTheFrameAndSavesTheStore) {
    engine.loadSceneNow("City 1");
    engine.store().setInt("CurrentLevel", 4);
    ASSERT_TRUE(engine.loadScene("Garage 1"));
    EXPECT_NE(engine.find("city"), nullptr);
    EXPECT_TRUE(engine.store().hasUnsavedChanges());
    engine.advanceFrame(0.016f);
    EXPECT_EQ(engine.find("city"), nullptr);
    EXPECT_NE(engine.find("garage"), nullptr);
    EXPECT_FALSE(engine.store().hasUnsavedChanges());
}

TEST_F(SceneLoadTest, ALaterLoadCancelsAPendingOneAndFreesWhatItBuilt) {
    Ref<SceneObject> lot;
    engine.registerScene(3, "Parking", [&](Scene&) { lot = &createObject("lot"); });
    struct Case {
        const char* what;
        bool firstBuilt;  // the first load has built its scene when the second comes
        bool async;
    } cases[] = {
        {"async after the first was built", true, true},
        {"sync after the first was built", true, false},
        {"async in the same frame", false, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(engine.loadSceneNow("City 1"));
        // Cleared in each round, so a set Ref proves that this round's builder ran.
        lot.reset();
        auto first = engine.loadSceneAsync("Parking");
        // Holds the first load back after its build, so it is still pending when the second one
        // arrives.
        first->allowSceneActivation = false;
        if (c.firstBuilt) {
            engine.advanceFrame(0.016f);  // the frame with the loading screen
            engine.advanceFrame(0.016f);  // the build
            ASSERT_TRUE(lot) << c.what;
        }
        std::shared_ptr<AsyncOperation> second;
        if (c.async) second = engine.loadSceneAsync("Garage 1");
        else ASSERT_TRUE(engine.loadScene("Garage 1"));
        // A cancelled load also counts as done, so code waiting on isDone does not wait forever.
        // It is told from a finished one by the cancelled flag and by progress that stays below 1.
        EXPECT_TRUE(first->isDone) << c.what;
        EXPECT_TRUE(first->cancelled) << c.what;
        // The built objects are freed by the second request itself, before another frame runs.
        EXPECT_FALSE(lot) << c.what;
        // Three frames cover the longest case, an asynchronous load without parts: the drawn
        // frame, the build and the switch.
        for (int i = 0; i < 3; ++i) engine.advanceFrame(0.016f);
        EXPECT_EQ(engine.activeScene()->name(), "Garage 1") << c.what;
        EXPECT_FALSE(lot) << c.what;
        EXPECT_LT(first->progress, 1.0f) << c.what;
        if (second) {
            EXPECT_TRUE(second->isDone) << c.what;
            EXPECT_FALSE(second->cancelled) << c.what;
        }
    }
}

// An asynchronous load draws a frame first (its loading screen), then builds the
// builder and each part it added in a frame of their own, the progress climbing
// with each; a synchronous load builds every part at once.
TEST_F(SceneLoadTest, ABuildInPartsRunsOnePartAFrameBehindTheFirstDrawnFrame) {
    std::vector<std::string> built;
    engine.registerScene(4, "Parts", [&](Scene& scene) {
        built.push_back("builder");
        createObject("base");
        // Each part takes its own copy of i, because the loop is over by the time the part runs.
        // The log is captured by reference and outlives the load.
        for (int i = 0; i < 3; ++i)
            scene.buildLater([&, i] {
                built.push_back("part " + std::to_string(i));
                createObject("part " + std::to_string(i)).addComponent<Marker>();
                if (i == 1) Engine::current().activeScene();  // parts run with the old scene live
            });
    });
    ASSERT_TRUE(engine.loadSceneNow("Garage 1"));
    auto op = engine.loadSceneAsync("Parts");
    ASSERT_TRUE(op);
    std::vector<float> progress;
    std::vector<size_t> partsSeen;
    for (int i = 0; i < 8 && !op->isDone; ++i) {
        engine.advanceFrame(0.016f);
        progress.push_back(op->progress);
        partsSeen.push_back(built.size());
        if (!op->isDone) {
            EXPECT_EQ(engine.activeScene()->name(), "Garage 1");
            EXPECT_EQ(engine.find("base"), nullptr) << "nothing of the new scene is live before the switch";
        }
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_EQ(built, (std::vector<std::string>{"builder", "part 0", "part 1", "part 2"}));
    ASSERT_EQ(partsSeen.size(), 6u) << "drawn, builder, three parts, switch";
    // Log length after each frame: nothing in the drawn frame, the builder in the second, then one
    // part a frame up to 4. The last frame only switches, so the count stays at 4.
    EXPECT_EQ(partsSeen, (std::vector<size_t>{0, 1, 2, 3, 4, 4}));
    // Stops before the last entry; the two checks below cover the final step from under 1 to
    // exactly 1.
    for (size_t i = 1; i + 1 < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]) << i;
    EXPECT_LT(progress[progress.size() - 2], 1.0f);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_NE(engine.find("part 2"), nullptr);
    EXPECT_EQ(engine.activeScene()->name(), "Parts");

    // Every load runs the builder again, so the emptied log must fill with all four entries within
    // one call.
    built.clear();
    ASSERT_TRUE(engine.loadSceneNow("Parts"));
    EXPECT_EQ(built.size(), 4u) << "a load now builds every part";
    EXPECT_NE(engine.find("part 2"), nullptr);
}

// A refused asynchronous load gives a null pointer, not an operation that has failed, so callers
// must test it. The last check shows that a number given as text is matched against the build
// index: 2 is City 1.
TEST_F(SceneLoadTest, UnknownScenesAreRefused) {
    EXPECT_FALSE(engine.loadScene("Nowhere"));
    EXPECT_FALSE(engine.loadScene(9));
    EXPECT_EQ(engine.loadSceneAsync("Nowhere"), nullptr);
    EXPECT_TRUE(engine.hasScene("2"));
}

}  // namespace
