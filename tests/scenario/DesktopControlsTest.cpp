// The desktop's ways in: the mouse wheel through the level list with its scroll
// bar, and the on-screen riding controls that step aside while keys drive.
#include <gtest/gtest.h>

#include <string>

#include "bike/BikeCamera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiRect.h"
#include "tests/scenario/CitySession.h"
#include "tests/scenario/MenuRun.h"
#include "ui/KeyBindings.h"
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


// The frame rate is a setting kept in the profile: the display's own (vertical
// sync, no cap) by default, 30 or 60 when chosen, in the menu and in a ride.
TEST(DesktopControls, TheFrameRateSettingIsKeptAndRidesAtIt) {
    {
        MenuRun run([](KeyValueStore& s) { s.setInt("Is2ndTime", 1); });
        run.pastLoading();
        EXPECT_EQ(Time::targetFrameRate(), 0);
        EXPECT_TRUE(run.engine.time().vSync);
        run.press("Menu Canvas/Main Menu Panel/Settings Button");
        const std::string box = "Menu Canvas/Settings Panel/Settings Box/";
        struct Case {
            const char* button;
            int fps;
        } cases[] = {{"Frame Rate 30 Button", 30}, {"Frame Rate 60 Button", 60}, {"Frame Rate Display Button", 0}};
        for (const Case& c : cases) {
            run.press(box + c.button);
            EXPECT_EQ(run.engine.store().getInt("FrameRate", -1), c.fps) << c.button;
            EXPECT_EQ(Time::targetFrameRate(), c.fps) << c.button;
            EXPECT_TRUE(run.shown(box + c.button + "/Selected")) << c.button;
        }
    }
    CitySession city({FreeMode, 0, 1, 0}, [] { GarageUI::setFrameRate(60); Time::setTargetFrameRate(45); });
    EXPECT_EQ(Time::targetFrameRate(), 60) << "a ride starts at the stored rate, not a phone's 30";
    EXPECT_TRUE(city.engine.time().vSync);
}

// The Keys page: choose an action, press a key, it is bound and kept; a key in
// use swaps; Reset keys brings the defaults back; a bound key drives a ride.
TEST(DesktopControls, KeysRebindSwapResetAndDriveARide) {
    {
        MenuRun run([](KeyValueStore& s) { s.setInt("Is2ndTime", 1); });
        run.pastLoading();
        run.press("Menu Canvas/Main Menu Panel/Settings Button");
        run.press("Menu Canvas/Settings Panel/Settings Box/Keys Button");
        const std::string page = "Menu Canvas/Settings Panel/Keys Page/Keys Box/";
        ASSERT_TRUE(run.shown(page + "Key Throttle Button"));
        EXPECT_EQ(run.text(page + "Key Throttle Button/Label"), "W");
        // The keys that cannot move are listed too, so the page names every key of the game.
        EXPECT_EQ(run.text(page + "Key FullScreen Fixed"), "F11");
        EXPECT_EQ(run.text(page + "Key Pause Fixed"), "Escape");
        auto bind = [&](const std::string& id, Key k) {
            run.press(page + "Key " + id + " Button");
            EXPECT_EQ(run.text(page + "Key " + id + " Button/Label"), "press a key");
            run.engine.input().setKey(k, true);
            run.frames(1);
            run.engine.input().setKey(k, false);
            run.frames(1);
        };
        bind("Throttle", Key::I);
        EXPECT_EQ(run.text(page + "Key Throttle Button/Label"), "I");
        EXPECT_EQ(run.engine.store().getString("KeyThrottle", ""), "I");
        // D belongs to Steer right: Steer left takes it, Steer right takes A.
        bind("SteerLeft", Key::D);
        EXPECT_EQ(run.text(page + "Key SteerLeft Button/Label"), "D");
        EXPECT_EQ(run.text(page + "Key SteerRight Button/Label"), "A");
        EXPECT_EQ(KeyBindings::key("SteerRight"), Key::A);
        run.press(page + "Reset Keys Button");
        EXPECT_EQ(run.text(page + "Key Throttle Button/Label"), "W");
        EXPECT_EQ(run.text(page + "Key SteerLeft Button/Label"), "A");
        EXPECT_FALSE(run.engine.store().hasKey("KeyThrottle"));
        // Escape leaves the page for the settings.
        run.engine.input().setKey(Key::Escape, true);
        run.frames(1);
        run.engine.input().setKey(Key::Escape, false);
        run.frames(2);
        EXPECT_FALSE(run.shown("Menu Canvas/Settings Panel/Keys Page"));
        EXPECT_TRUE(run.shown("Menu Canvas/Settings Panel"));
    }
    // A profile with a bound throttle rides with it, and the old key does nothing.
    CitySession city({FreeMode, 0, 1, 0}, [] { Engine::current().store().setString("KeyThrottle", "I"); });
    BikeControl& bike = city.bike();
    city.engine.input().setKey(Key::W, true);
    city.frames(3);
    EXPECT_EQ(bike.accelFwd, 0) << "W is no longer the throttle";
    city.engine.input().setKey(Key::W, false);
    city.engine.input().setKey(Key::I, true);
    city.frames(3);
    EXPECT_EQ(bike.accelFwd, 1) << "I is";
    city.engine.input().setKey(Key::I, false);
    city.frames(2);
    EXPECT_EQ(bike.accelFwd, 0);
}
}  // namespace

// The camera key steps the view once a press in a ride, not once for the chase
// camera and again for the keyboard's riding controls.
TEST(DesktopControls, TheCameraKeyStepsTheViewOncePerPress) {
    CitySession city({FreeMode, 0, 1, 0});
    BikeCamera& cam = *city.gm().bikeCam;
    const int views = int(cam.cameraSwitchView.size()) + 1;  // the chase view and the viewpoints
    ASSERT_GE(views, 3);
    EXPECT_EQ(cam.Switch, 0);
    city.press(Key::C);
    EXPECT_EQ(cam.Switch, 1);
    city.press(Key::C);
    EXPECT_EQ(cam.Switch, 2);
}
