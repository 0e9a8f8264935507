// The ride-test scene: its on-screen controls and its scripted riders with their reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "scenes/RideTestScene.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Button.h"

namespace {

using namespace qf;
using nlohmann::json;

// Runs the ride-test scene in an engine stepped by hand, once through its on-screen buttons and
// once per scripted rider. SceneRun sets the scene's options, loads the scene and finds the camera
// and, through it, the bike. The button test invokes callbacks and reads the bike's fields; the
// autopilot test steps frames until the engine is asked to quit, writes the report and checks its
// JSON. The options live outside the engine, so they are set before loading and emptied again when
// the run ends.
struct SceneRun {
    Engine engine;
    BikeCamera* cam = nullptr;
    BikeControl* bike = nullptr;

    SceneRun(const std::string& autopilot, const std::string& report) {
        engine.addModule(std::make_unique<PhysicsWorld>());
        engine.addModule(std::make_unique<AnimationSystem>());
        EXPECT_TRUE(content::setRideTestOptions(autopilot, report));
        engine.registerScene(50, "ride-test", content::buildRideTestScene);
        engine.loadSceneNow("ride-test");
        cam = engine.findObjectOfType<BikeCamera>();
        // Non-null only when the camera was found too, so a test that asserts on bike may also use
        // cam.
        bike = cam ? cam->bikeScript.get() : nullptr;
    }
    ~SceneRun() { content::setRideTestOptions("", ""); }
    // Headless frames as the game runs them, until the autopilot quits.
    int runToQuit(int maxFrames) {
        // Reaching the limit also ends the loop, so callers tell a finished ride by
        // quitRequested(), not by this count.
        int n = 0;
        while (!engine.quitRequested() && n < maxFrames) {
            engine.advanceFrame(1.0f / 60);
            ++n;
        }
        return n;
    }
};

// A missing report reads as an empty string, which json::parse rejects by throwing, so the test
// fails there.
json readReport(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return json::parse(s.str());
}

TEST(RideScene, OnScreenControlsDriveTheCameraOperations) {
    SceneRun run("", "");
    ASSERT_NE(run.bike, nullptr);
    EXPECT_EQ(run.bike->controlMode, ControlMode::touch);
    EXPECT_TRUE(run.bike->activeControl);
    auto button = [&](const char* name) {
        SceneObject* o = run.engine.find(name);
        return o ? o->component<Button>() : nullptr;
    };
    struct Case {
        const char* button;
        // A function, not a value, since the same field is read after the press and again after
        // the release. No frame runs in between, so the callbacks themselves must change it.
        std::function<float()> read;
        float pressed;
    };
    BikeControl& b = *run.bike;
    const Case cases[] = {
        {"Throttle", [&] { return b.accelFwd; }, 1},
        {"Brake Pedal", [&] { return b.accelBack; }, -1},
        {"Steer Left", [&] { return b.steerAmount; }, -1},
        {"Steer Right", [&] { return b.steerAmount; }, 1},
        {"Hand Brake", [&] { return b.brake ? 1.0f : 0.0f; }, 1},
        {"Nitro", [&] { return b.shift ? 1.0f : 0.0f; }, 1},
    };
    for (const Case& c : cases) {
        Button* btn = button(c.button);
        ASSERT_NE(btn, nullptr) << c.button;
        btn->onPress.invoke();
        EXPECT_EQ(c.read(), c.pressed) << c.button;
        btn->onRelease.invoke();
        EXPECT_EQ(c.read(), 0) << c.button;
    }
    ASSERT_NE(button("Camera Switch"), nullptr);
    button("Camera Switch")->onClick.invoke();
    EXPECT_EQ(run.cam->Switch, 1);
    // The gauges are wired to the rig.
    EXPECT_TRUE(run.cam->BikeUI.speedText && run.cam->BikeUI.GearText && run.cam->BikeUI.tachometerNeedle &&
                run.cam->BikeUI.barShiftGUI);
}

TEST(RideScene, UnknownAutopilotOrBikeIsRefused) {
    EXPECT_FALSE(content::setRideTestOptions("sunday-drive", ""));
    // SceneRun relies on empty strings being accepted, so here only the 99 can cause the refusal.
    EXPECT_FALSE(content::setRideTestOptions("", "", 99));
    EXPECT_EQ(content::autopilotNames(), "full-throttle, brake-test, wall-crash");
}

struct PilotCase {
    // Serves as the autopilot option, as part of the report's file name and, with hyphens
    // replaced, as the test's name.
    const char* name;
    std::function<void(const json&)> check;
};

class RideSceneAutopilot : public testing::TestWithParam<PilotCase> {};

TEST_P(RideSceneAutopilot, RunsToItsEndAndReports) {
    const PilotCase& c = GetParam();
    std::string path = testing::TempDir() + "ride-" + c.name + ".json";
    // A report left by an earlier run would otherwise be read as this one's.
    std::remove(path.c_str());
    {
        SceneRun run(c.name, path);
        // 60 * 150 = 9000 frames of 1/60 s, so a ride gets 150 simulated seconds.
        int frames = run.runToQuit(60 * 150);
        EXPECT_TRUE(run.engine.quitRequested()) << "still riding after " << frames << " frames";
        // As the game does at exit, before the engine goes.
        ASSERT_TRUE(content::writeRideReport());
    }
    json r = readReport(path);
    EXPECT_EQ(r["autopilot"], c.name);
    EXPECT_TRUE(r["finished"].get<bool>());
    for (const char* key : {"top_speed", "distance_m", "crashes", "gear_max", "skid_sections"})
        EXPECT_TRUE(r.contains(key)) << key;
    c.check(r);
}

INSTANTIATE_TEST_SUITE_P(
    Pilots, RideSceneAutopilot,
    testing::Values(
        PilotCase{"full-throttle",
                  [](const json& r) {
                      EXPECT_GE(r["top_speed"].get<float>(), 100);
                      EXPECT_GE(r["gear_max"].get<int>(), 4);
                      EXPECT_EQ(r["crashes"].get<int>(), 0);
                      EXPECT_GT(r["distance_m"].get<float>(), 200);
                  }},
        PilotCase{"brake-test",
                  [](const json& r) {
                      // This key is not among those checked for every pilot, and looking up a
                      // missing key in a const json is undefined, so the lambda stops here without
                      // it.
                      ASSERT_TRUE(r.contains("brake_distance_m"));
                      EXPECT_GT(r["brake_distance_m"].get<float>(), 1);
                      EXPECT_LT(r["brake_distance_m"].get<float>(), 60);
                      EXPECT_GT(r["skid_sections"].get<int>(), 0);
                      EXPECT_GE(r["top_speed"].get<float>(), 100);
                  }},
        PilotCase{"wall-crash",
                  [](const json& r) {
                      EXPECT_GE(r["crashes"].get<int>(), 1);
                      EXPECT_GT(r["top_speed"].get<float>(), 180);
                  }}),
    [](const testing::TestParamInfo<PilotCase>& info) {
        // GoogleTest allows only letters, digits and underscores here: "full-throttle" becomes
        // "full_throttle".
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == '-') ch = '_';
        return n;
    });

}  // namespace
