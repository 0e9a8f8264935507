/*
 * Checks what the renderer factory returns when asked for headless, with a display and without
 * one.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace qf {
namespace {

TEST(RendererFactory, HeadlessGivesTheNullRenderer) {
    Engine engine;
    std::string error;
    auto r = createRenderer(true, {}, &error);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->headless());
    EXPECT_TRUE(error.empty());
}

TEST(RendererFactory, WithADisplayGivesAWindow) {
    Engine engine;
    RendererOptions o;
    o.hidden = true;
    o.width = 64, o.height = 48;
    std::string error;
    auto r = createRenderer(false, o, &error);
    ASSERT_TRUE(r) << error;
    EXPECT_FALSE(r->headless());
    // The factory is never handed the engine, yet the engine's screen takes the window's size, so
    // an Engine has to exist before the call.
    EXPECT_EQ(engine.screen().width, 64);
    EXPECT_FALSE(engine.screen().headless);
}

// Without a display there is no window: the factory says why instead of failing hard,
// so the game can go on headless.
TEST(RendererFactoryDeathTest, WithoutADisplayReturnsNullAndAReason) {
    // This style runs the statement in a newly started process, so shutting SDL down and clearing
    // the display variables cannot disturb the other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SDL_Quit();
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("SDL_VIDEODRIVER");
            Engine engine;
            std::string error;
            auto r = createRenderer(false, {}, &error);
            std::exit(!r && !error.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qf
