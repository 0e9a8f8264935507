// Keys and gamepad through every panel: Escape goes back, Enter takes the way on,
// arrows and Tab move a focus ring among the buttons of the topmost panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/UiNavigator.h"
#include "engine/ui/UiRect.h"
#include "tests/scenario/CitySession.h"
#include "tests/scenario/GameLaunch.h"
#include "tests/scenario/MenuRun.h"

namespace {

using namespace qf;
using qf::test::CitySession;

void tap(Engine& engine, Key k, const std::function<void(int)>& frames) {
    engine.input().setKey(k, true);
    frames(1);
    engine.input().setKey(k, false);
    frames(1);
}

UiNavigator& navigator(Engine& engine) { return engine.module<UiSystem>()->navigator(); }

std::string focusedName(Engine& engine) {
    Button* b = navigator(engine).focused();
    return b ? b->object().name : "";
}

// One table for the menu: where the player is, the key, where it leads.
TEST(KeyNavigation, EscapeAndEnterThroughEveryMenuPanel) {
    const std::string main = "Menu Canvas/Main Menu Panel", garage = "Menu Canvas/Garage Panel",
                      modes = "Menu Canvas/Mode Selection Panel", levels = "Menu Canvas/Level Selection Panel",
                      quit = "Menu Canvas/Exit Panel", settings = "Menu Canvas/Settings Panel";
    struct Case {
        std::vector<std::string> presses;  // buttons clicked first, from the main menu
        Key key;
        std::string from, to;
    } cases[] = {
        {{}, Key::Escape, main, quit},
        {{main + "/Exit Button"}, Key::Escape, quit, main},
        {{}, Key::Return, main, garage},
        {{main + "/Play Button"}, Key::Escape, garage, main},
        {{main + "/Play Button"}, Key::Return, garage, modes},
        {{main + "/Play Button", garage + "/Play Button"}, Key::Escape, modes, garage},
        {{main + "/Play Button", garage + "/Play Button", modes + "/Parking Mode Button"}, Key::Escape, levels, modes},
        {{main + "/Settings Button"}, Key::Escape, settings, main},
    };
    for (const Case& c : cases) {
        MenuRun run([](KeyValueStore& s) { s.setInt("Is2ndTime", 1); });
        run.pastLoading();
        for (const std::string& p : c.presses) {
            run.press(p);
            run.seconds(0.6f);
        }
        ASSERT_TRUE(run.shown(c.from)) << c.from;
        tap(run.engine, c.key, [&](int n) { run.frames(n); });
        run.seconds(0.6f);
        EXPECT_TRUE(run.shown(c.to)) << c.from << " + key " << int(c.key) << " should show " << c.to;
        EXPECT_FALSE(run.shown(c.from)) << c.from << " + key " << int(c.key);
    }
}

// The gamepad's east and south buttons do what Escape and Enter do.
TEST(KeyNavigation, GamepadEastGoesBackAndSouthGoesOn) {
    MenuRun run([](KeyValueStore& s) { s.setInt("Is2ndTime", 1); });
    run.pastLoading();
    auto pad = [&](PadButton b) {
        run.engine.input().setPadButton(b, true);
        run.frames(1);
        run.engine.input().setPadButton(b, false);
        run.seconds(0.6f);
    };
    pad(PadButton::South);
    EXPECT_TRUE(run.shown("Menu Canvas/Garage Panel"));
    pad(PadButton::East);
    EXPECT_TRUE(run.shown("Menu Canvas/Main Menu Panel"));
    // The d-pad moves the ring.
    pad(PadButton::DPadDown);
    EXPECT_FALSE(focusedName(run.engine).empty());
}

// In a ride Escape pauses and resumes as before; on a panel over the pause panel
// it goes back to the pause panel and play stays paused, and Enter resumes.
TEST(KeyNavigation, EscapeAndEnterThroughTheRidePanels) {
    struct Case {
        const char* name;
        std::function<void(CitySession&)> before;
        Key key;
        bool pausedAfter;
        const char* shownAfter;  // a panel that must show after the key, or null
    } cases[] = {
        {"riding, Escape", [](CitySession&) {}, Key::Escape, true, "pausePanel"},
        {"riding, Enter", [](CitySession&) {}, Key::Return, false, nullptr},
        {"paused, Escape", [](CitySession& c) { c.hud().GotoPausePanel(); }, Key::Escape, false, nullptr},
        {"paused, Enter", [](CitySession& c) { c.hud().GotoPausePanel(); }, Key::Return, false, nullptr},
        {"pause settings, Escape",
         [](CitySession& c) {
             c.hud().GotoPausePanel();
             c.button("SettingsButton")->click();
         },
         Key::Escape, true, "pausePanel"},
        {"mission list, Escape", [](CitySession& c) { c.button("selectMissionButton")->click(); }, Key::Escape, false,
         nullptr},
    };
    for (const Case& c : cases) {
        CitySession city;
        c.before(city);
        city.frames(2);
        tap(city.engine, c.key, [&](int n) { city.frames(n); });
        city.frames(2);
        EXPECT_EQ(Time::timeScale() == 0, c.pausedAfter) << c.name;
        if (c.shownAfter) {
            SceneObject* o = city.engine.find(c.shownAfter);
            EXPECT_TRUE(o && o->activeInHierarchy()) << c.name << ": " << c.shownAfter;
        }
        SceneObject* list = city.engine.find("selectMissionPanel");
        EXPECT_FALSE(list && list->activeInHierarchy()) << c.name;
    }
}

// Arrows steer in a ride: the riding buttons never take the ring.
TEST(KeyNavigation, ArrowsInARideMoveNoRing) {
    CitySession city;
    tap(city.engine, Key::Left, [&](int n) { city.frames(n); });
    tap(city.engine, Key::Up, [&](int n) { city.frames(n); });
    EXPECT_EQ(focusedName(city.engine), "");
    city.hud().GotoPausePanel();
    city.frames(1);
    tap(city.engine, Key::Down, [&](int n) { city.frames(n); });
    EXPECT_EQ(focusedName(city.engine), "ResumeButton") << "the first move lands on the default button";
}

// Tab walks the main menu in screen order (rows from the top, then left to right)
// and comes round again; arrows go to the nearest button that way; the ring is
// drawn round the focused button and a mouse press hides it.
TEST(KeyNavigation, FocusFollowsScreenOrderAndTheRingIsDrawn) {
    MenuRun run([](KeyValueStore& s) { s.setInt("Is2ndTime", 1); });
    run.pastLoading();
    std::vector<std::string> order;
    for (int i = 0; i < 12; ++i) {
        tap(run.engine, Key::Tab, [&](int n) { run.frames(n); });
        order.push_back(focusedName(run.engine));
    }
    // The first Tab shows the ring on the default button; the rest step on from it.
    ASSERT_EQ(order.front(), "Play Button");
    const std::vector<UiNavigator::Target> targets =
        navigator(run.engine).targets({float(run.engine.screen().width), float(run.engine.screen().height)});
    ASSERT_GE(targets.size(), 8u);
    for (size_t i = 1; i < targets.size(); ++i) {
        const Vec2 a = targets[i - 1].rect.center(), b = targets[i].rect.center();
        EXPECT_TRUE(a.y > b.y + 3 || (std::abs(a.y - b.y) <= 3 && a.x < b.x))
            << targets[i - 1].button->object().name << " before " << targets[i].button->object().name;
    }
    const auto play = std::find_if(targets.begin(), targets.end(),
                                   [](const UiNavigator::Target& t) { return t.button->object().name == "Play Button"; });
    ASSERT_NE(play, targets.end());
    for (size_t i = 1; i < order.size(); ++i) {
        const size_t k = (size_t(play - targets.begin()) + i) % targets.size();
        EXPECT_EQ(order[i], targets[k].button->object().name) << "tab " << i;
    }
    // Only the main menu's buttons: nothing behind it or on a hidden panel.
    for (const UiNavigator::Target& t : targets) {
        bool inMain = false;
        for (const SceneObject* o = &t.button->object(); o; o = o->parent()) inMain = inMain || o->name == "Main Menu Panel";
        EXPECT_TRUE(inMain) << t.button->object().name;
    }

    // From Exit (bottom right) Up goes to the button right above it.
    navigator(run.engine).focus(run.find("Menu Canvas/Main Menu Panel/Exit Button")->component<Button>());
    tap(run.engine, Key::Up, [&](int n) { run.frames(n); });
    EXPECT_EQ(focusedName(run.engine), "More Games Button");

    // The ring: quads drawn just outside the focused button's rectangle.
    Button* focused = navigator(run.engine).focused();
    ASSERT_TRUE(focused);
    const Rectangle r = UiRect::frameOf(focused->object()).rect;
    auto ringDrawn = [&] {
        run.frames(1);
        const DrawList2D& list = run.engine.module<UiSystem>()->drawList();
        return std::any_of(list.vertices.begin(), list.vertices.end(), [&](const Vertex2D& v) {
            return std::abs(v.position.x - (r.x - 7)) < 0.5f && std::abs(v.position.y - (r.y - 7)) < 0.5f;
        });
    };
    EXPECT_TRUE(ringDrawn());
    run.engine.input().pointerDown(0, {5, 5});
    run.frames(1);
    run.engine.input().pointerUp(0, {5, 5});
    EXPECT_FALSE(ringDrawn()) << "a mouse press hides the ring";
    EXPECT_EQ(navigator(run.engine).focused(), nullptr);
}

// --key drives the same path from the command line.
class KeyLaunch : public qf::test::GameLaunch {};

TEST_F(KeyLaunch, KeysFromTheCommandLineGoThroughTheMenu) {
    qf::test::Launched r = launchGame("--set Is2ndTime=1 --scene 'Garage 1' --key Return@3 --key Escape --key Escape --key Down "
                            "--seconds 6");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(qf::test::hasObject(r.ui, "Menu Canvas/Exit Panel/Box/No Button")) << "Return, Escape, Escape: the quit dialog";
    bool focused = false;
    for (const auto& o : r.ui["objects"])
        if (o.value("focused", false)) focused = o["name"] == "No Button" || o["name"] == "Yes Button";
    EXPECT_TRUE(focused) << "Down shows the ring in the dialog";

    r = launchGame("--scene 'Garage 1' --key NoSuchKey --seconds 1");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("NoSuchKey"), std::string::npos);
    r = launchGame("--scene 'Garage 1' --key Escape@9 --seconds 1");
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("--key Escape never happened"), std::string::npos) << r.err;
}

}  // namespace
