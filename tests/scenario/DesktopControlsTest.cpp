// The desktop's ways in: the mouse wheel through the level list with its scroll
// bar, and the on-screen riding controls that step aside while keys drive.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiRect.h"
#include "tests/scenario/CitySession.h"
#include "tests/scenario/MenuRun.h"
#include "ui/MissionButton.h"

namespace {

using namespace qf;
using qf::test::CitySession;

bool inside(const Rectangle& inner, const Rectangle& outer) {
    return inner.x >= outer.x - 0.5f && inner.xMax() <= outer.xMax() + 0.5f && inner.y >= outer.y - 0.5f &&
           inner.yMax() <= outer.yMax() + 0.5f;
}

TEST(DesktopControls, TheWheelScrollsTheParkingListToLevelTwentyFiveAndTheBarFollows) {
    MenuRun run([](KeyValueStore& s) { s.setInt("Is2ndTime", 1); });
    run.pastLoading();
    run.press("Menu Canvas/Main Menu Panel/Play Button");
    run.press("Menu Canvas/Garage Panel/Play Button");
    run.press("Menu Canvas/Mode Selection Panel/Parking Mode Button");
    run.seconds(1.5f);
    ScrollView& view = *run.ui().levelsScollRect;
    ScrollBar* bar = run.find("Menu Canvas/Level Selection Panel/Levels/Scroll Bar")->component<ScrollBar>();
    ASSERT_TRUE(bar);
    ASSERT_EQ(run.ui().AllLevelsButtons.size(), 25u);
    const UiRect& last = *run.ui().AllLevelsButtons[24]->object().component<UiRect>();
    const Rectangle viewport = view.viewportRect();
    ASSERT_FALSE(inside(last.screenRect(), viewport)) << "level 25 starts below the list's bottom";
    float size = 0, top = 0;
    ASSERT_TRUE(bar->thumbSpan(size, top)) << "the bar shows when the levels overflow";
    EXPECT_LT(size, 1);
    EXPECT_NEAR(top, 0, 1e-3f);

    run.engine.input().setMousePosition(viewport.center());
    for (int i = 0; i < 20 && !inside(last.screenRect(), viewport); ++i) {
        run.engine.input().addScroll({0, -1});  // towards the player: further down the list
        run.frames(1);
    }
    EXPECT_TRUE(inside(last.screenRect(), viewport)) << "the wheel reaches level 25";
    for (int i = 0; i < 10; ++i) {  // on to the end of the list, which stops there
        run.engine.input().addScroll({0, -1});
        run.frames(1);
    }
    EXPECT_TRUE(inside(last.screenRect(), viewport));
    ASSERT_TRUE(bar->thumbSpan(size, top));
    EXPECT_NEAR(top + size, 1, 1e-3f) << "the thumb at the bottom of its track";
    for (int i = 0; i < 20; ++i) {
        run.engine.input().addScroll({0, 1});
        run.frames(1);
    }
    ASSERT_TRUE(bar->thumbSpan(size, top));
    EXPECT_NEAR(top, 0, 1e-3f) << "and back to the top, no further";
    // Over the panel but off the list the wheel scrolls nothing.
    run.engine.input().setMousePosition({viewport.x + 2, viewport.yMax() + 40});
    run.engine.input().addScroll({0, -3});
    run.frames(1);
    ASSERT_TRUE(bar->thumbSpan(size, top));
    EXPECT_NEAR(top, 0, 1e-3f);
}

// The pedals and steering hide at a driving key and come back at a press on the
// ride view; the profile's setting can keep them always or never.
TEST(DesktopControls, OnScreenControlsHideWhileKeysDriveAndComeBackAtAPress) {
    struct Case {
        int setting;
        bool atStart, afterKey, afterPress;
    } cases[] = {{0, true, false, true}, {1, true, true, true}, {2, false, false, false}};
    for (const Case& c : cases) {
        CitySession city({FreeMode, 0, 1, 0}, [&] { GarageUI::setOnScreenControls(c.setting); });
        CanvasGroup* group = city.engine.find("rightControls")->component<CanvasGroup>();
        ASSERT_TRUE(group);
        auto shown = [&] { return group->alpha == 1 && group->blocksRaycasts; };
        city.frames(1);
        EXPECT_EQ(shown(), c.atStart) << c.setting;
        city.press(Key::W);
        EXPECT_EQ(shown(), c.afterKey) << c.setting;
        const Vec2 middle(float(city.engine.screen().width) / 2, float(city.engine.screen().height) / 2);
        city.engine.input().pointerDown(0, middle);
        city.frames(1);
        city.engine.input().pointerUp(0, middle);
        city.frames(1);
        EXPECT_EQ(shown(), c.afterPress) << c.setting;
        EXPECT_FALSE(group->alpha > 0 && group->alpha < 1);
    }
}

}  // namespace
