// A window's first picture is the loading screen, drawn before the first scene is
// built, in a frame in which no time passes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "scenes/Scenes.h"
#include "tests/scenario/GameLaunch.h"

namespace {

using namespace qf;

TEST(LaunchScreen, AWindowShowsTheLoadingScreenBeforeTheSceneAndBeforeTheSoundDeviceOpens) {
    Engine engine;
    bool headless = false;
    bool launched = false;
    Image shown;
    double unscaled = -1;
    bool deviceAtLaunch = true;
    content::installModules(engine, headless, [&] {
        launched = true;
        shown = engine.module<Renderer>()->lastFrame();
        unscaled = engine.time().unscaledTime;
        deviceAtLaunch = engine.module<AudioSystem>()->hasDevice();
    });
    if (headless) GTEST_SKIP() << "no display here";
    ASSERT_TRUE(launched);
    EXPECT_EQ(unscaled, 0.0) << "no time passes in it";
    EXPECT_FALSE(deviceAtLaunch) << "the device opens after the picture";

    // The loading screen's dark panel in the corner, the white title above the middle.
    ASSERT_GT(shown.width, 100);
    const Color corner = shown.pixel(2, 2);
    EXPECT_NEAR(corner.r, 0.03f, 0.02f);
    EXPECT_NEAR(corner.b, 0.05f, 0.02f);
    int white = 0;
    for (int y = 0; y < shown.height / 2; ++y)
        for (int x = 0; x < shown.width; ++x)
            if (const Color c = shown.pixel(x, y); c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) ++white;
    EXPECT_GT(white, 200) << "no title drawn";
    EXPECT_NE(engine.find("Launch Canvas"), nullptr);

    content::registerScenes(engine);
    ASSERT_TRUE(engine.loadSceneNow("ui-test"));
    EXPECT_EQ(engine.find("Launch Canvas"), nullptr) << "the first scene takes it away";
    engine.advanceFrame(1.0f / 60);
    EXPECT_TRUE(engine.module<Renderer>()->lastFrame().rgba != shown.rgba) << "the scene's first frame shows the scene";
}

class LaunchLines : public test::GameLaunch {};

// Scripts wait for "running" (the stop handlers are in, the first picture is up);
// the scene's own first frame follows with a line of its own.
TEST_F(LaunchLines, AWindowedRunSaysRunningAtTheLoadingScreenThenTheSceneShown) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display for a windowed run";
    test::Launched r = launchGame("--scene ui-test --frames 3", "", false);
    ASSERT_EQ(r.code, 0) << r.err;
    const size_t running = r.out.find("quillfarrow: running");
    const size_t shown = r.out.find("quillfarrow: ui-test shown");
    ASSERT_NE(running, std::string::npos) << r.out;
    ASSERT_NE(shown, std::string::npos) << r.out;
    EXPECT_LT(running, shown) << r.out;

    test::Launched h = launchGame("--scene ui-test --frames 3");
    ASSERT_EQ(h.code, 0) << h.err;
    EXPECT_NE(h.out.find("quillfarrow: running"), std::string::npos) << h.out;
    EXPECT_EQ(h.out.find("shown"), std::string::npos) << "headless, the first frame is the scene's: " << h.out;
}

}  // namespace
