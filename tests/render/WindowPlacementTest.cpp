// Where the window opens: sized to the display, or where the player left it.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <ostream>

#include "engine/render/WindowPlacement.h"
#include "engine/store/KeyValueStore.h"
#include "tests/render/RenderTestSupport.h"

namespace qf {

// GoogleTest finds this printer by argument-dependent lookup, so it has to sit in the namespace of
// WindowPlacement and not in the unnamed one below. A failed comparison then prints, for example,
// {102, 154, 819x460}.
void PrintTo(const WindowPlacement& p, std::ostream* os) {
    *os << "{" << p.rect.x << ", " << p.rect.y << ", " << p.rect.w << "x" << p.rect.h << (p.fullScreen ? ", full screen}" : "}");
}

namespace {

TEST(WindowPlacement, OpensWhereTheDisplaysAndTheProfileAllow) {
    // The second display starts at x 1024, where the small one ends, so a window can straddle the
    // two.
    const ScreenRect small{0, 0, 1024, 768}, uhd{0, 0, 3840, 2160}, second{1024, 0, 1920, 1080};
    struct Case {
        const char* name;
        std::vector<ScreenRect> usable;
        std::optional<WindowPlacement> remembered;
        WindowPlacement expected;
    };
    // For the small display 80 % of 1024 is 819, the height is 819 * 9 / 16 = 460, and centring
    // gives (102, 154). In the wide area 2048 px of width would need 1152 of height, so 80 % of
    // 900 rules: 1280x720. A remembered window that fits but lies off or across displays keeps its
    // size and is centred on the first one. One that is too big gets the default size but keeps
    // its full-screen flag.
    const Case cases[] = {
        // 80 % of the width, 16:9, centred in the usable area.
        {"small display", {small}, std::nullopt, {{102, 154, 819, 460}, false}},
        {"4K display", {uhd}, std::nullopt, {{384, 216, 3072, 1728}, false}},
        // A usable area short of 16:9 (a tall panel) is bound by its height.
        {"wide usable area", {{0, 30, 2560, 900}}, std::nullopt, {{640, 120, 1280, 720}, false}},
        {"remembered on the display", {small}, WindowPlacement{{50, 60, 800, 450}, false}, {{50, 60, 800, 450}, false}},
        {"remembered on the second display", {small, second}, WindowPlacement{{1100, 40, 1600, 900}, true},
         {{1100, 40, 1600, 900}, true}},
        {"remembered bigger than the display", {small}, WindowPlacement{{0, 0, 2560, 1440}, true},
         {{102, 154, 819, 460}, true}},
        {"remembered off every display", {small}, WindowPlacement{{5000, -3000, 800, 450}, false},
         {{112, 159, 800, 450}, false}},
        {"remembered across two displays", {small, second}, WindowPlacement{{900, 0, 400, 300}, false},
         {{312, 234, 400, 300}, false}},
        {"remembered too small to use", {small}, WindowPlacement{{10, 10, 0, 0}, false}, {{102, 154, 819, 460}, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(placeWindow(c.usable, c.remembered), c.expected) << c.name;
}

TEST(WindowPlacement, TheProfileKeepsTheWindow) {
    KeyValueStore store;
    EXPECT_FALSE(rememberedWindow(store));
    // The negative x stands for a display left of the main one, and it has to survive the store
    // unchanged.
    const WindowPlacement p{{-200, 40, 900, 500}, true};
    rememberWindow(store, p);
    EXPECT_EQ(rememberedWindow(store), p);
}

// The test command's virtual display is 1280x720: the game's window fits in it.
TEST(WindowPlacement, TheGameWindowFitsTheDisplay) {
    RendererOptions o;
    o.hidden = true;
    o.vsync = false;
    o.fitDisplay = true;
    // Larger than the display, so the default size has to be used in place of the remembered one.
    o.remembered = WindowPlacement{{0, 0, 4000, 3000}, false};
    std::string error;
    auto r = GLRenderer::open(o, error);
    ASSERT_TRUE(r) << error;
    SDL_Rect usable;
    // SDL can answer this only while its video subsystem runs, hence after the window is open.
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(r->window(), &x, &y);
    r->windowSize(w, h);
    EXPECT_GE(x, usable.x);
    EXPECT_GE(y, usable.y);
    EXPECT_LE(x + w, usable.x + usable.w);
    EXPECT_LE(y + h, usable.y + usable.h);
    EXPECT_NEAR(w, usable.w * 0.8, 2);
    // One pixel of height weighs 16 here, so the height may be one pixel off from rounding when
    // the width is exact.
    EXPECT_NEAR(w * 9, h * 16, 16);
}

}  // namespace
}  // namespace qf
