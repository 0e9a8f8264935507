// What a ride shows as it starts: the key help on the first ride only, and the
// level's mode, number and name on parking levels and stunt tracks.
#include <gtest/gtest.h>

#include "ui/FirstRideHelp.h"
#include "ui/KeyBindings.h"
#include "tests/scenario/CitySession.h"

namespace {

using namespace qf;
using namespace qf::test;

// A missing object counts as not shown, so false covers both an object that was never made and one
// that is inactive, itself or through a parent.
bool shownNamed(Engine& e, const char* name) {
    SceneObject* o = e.find(name);
    return o && o->activeInHierarchy();
}

TEST(RideIntro, KeyHelpShowsOverTheFirstRideOnlyAndAlwaysOnThePausePanel) {
    CitySession city;
    FirstRideHelp* help = city.engine.find("GameplayHUD")->component<FirstRideHelp>();
    ASSERT_NE(help, nullptr);
    // The ride runs 1 s, pauses for 5 s, runs 1.5 s and then 2.5 s more. At 2.5 s of riding the
    // help is still up, and at 5 s it is past the limit; were the pause counted, 7.5 s would have
    // hidden it at the third look.
    help->showSeconds = 3;
    EXPECT_TRUE(shownNamed(city.engine, "FirstRideKeyHelp"));
    // The mark is stored while the help is still up, not when it goes.
    EXPECT_EQ(city.engine.store().getInt(FirstRideHelp::kSeenKey, 0), 1);
    city.seconds(1);
    EXPECT_TRUE(shownNamed(city.engine, "FirstRideKeyHelp")) << "still there a while into the ride";
    city.hud().GotoPausePanel();
    city.seconds(5);
    city.hud().GotoGamePlay();
    city.seconds(1.5f);
    EXPECT_TRUE(shownNamed(city.engine, "FirstRideKeyHelp")) << "paused time does not count";
    city.seconds(2.5f);
    EXPECT_FALSE(shownNamed(city.engine, "FirstRideKeyHelp")) << "gone once the first ride is under way";

    // The same engine and store live on through the load, so the mark left by the first ride is
    // what holds the help back here.
    ASSERT_TRUE(city.engine.loadSceneNow("City 1"));
    city.frames(3);
    EXPECT_FALSE(shownNamed(city.engine, "FirstRideKeyHelp")) << "the next ride goes without it";
    EXPECT_FALSE(shownNamed(city.engine, "KeyHelp"));
    city.hud().GotoPausePanel();
    EXPECT_TRUE(shownNamed(city.engine, "KeyHelp")) << "the pause panel always has it";
}

// The key help names the keys the player bound, and picks up a binding made since it was last shown.
TEST(RideIntro, KeyHelpNamesTheBoundKeys) {
    CitySession city({FreeMode, 0, 1, 0}, [] {
        Engine::current().store().setString("KeyThrottle", "I");
        Engine::current().store().setString("KeyCamera", "V");
    });
    auto row = [&](int i) {
        SceneObject* help = city.engine.find("KeyHelp");
        SceneObject* key = help ? help->findChild("Key " + std::to_string(i)) : nullptr;
        Text* t = key ? key->component<Text>() : nullptr;
        return t ? t->text : std::string("<none>");
    };
    city.hud().GotoPausePanel();
    // Only the throttle's half of the row changes; the brake key and the arrows keep their
    // defaults.
    EXPECT_EQ(row(1), "I / S  or  \u2191 \u2193");
    EXPECT_EQ(row(2), "A / D  or  \u2190 \u2192") << "default keys keep their own text";
    EXPECT_EQ(row(3), "Space");
    EXPECT_EQ(row(5), "V");
    city.hud().GotoGamePlay();
    KeyBindings::bind("Camera", Key::B);
    city.hud().GotoPausePanel();
    EXPECT_EQ(row(5), "B");
}

// Levels go in counted from 0 and are shown counted from 1, so level 4 reads "LEVEL 5". The banner
// has to outlast 2 s and be gone by 5 s.
TEST(RideIntro, ParkingLevelsAndStuntTracksShowTheirModeNumberAndNameForAMoment) {
    struct Case {
        int mode, level;
        const char* modeLine;
        const char* name;
    } cases[] = {{ParkingMode, 4, "PARKING  \u00b7  LEVEL 5", "Right at the Junction"},
                 {ImpossibleTracksMode, 8, "STUNT TRACK  \u00b7  LEVEL 9", "High Wire"},
                 {ImpossibleTracksMode, 2, "STUNT TRACK  \u00b7  LEVEL 3", "Beam Walk"}};
    for (const Case& c : cases) {
        CitySession city({c.mode, c.level});
        city.frames(2);
        ASSERT_TRUE(shownNamed(city.engine, "LevelBanner")) << c.name;
        EXPECT_EQ(city.engine.find("LevelMode")->component<Text>()->text, c.modeLine);
        EXPECT_EQ(city.engine.find("LevelName")->component<Text>()->text, c.name);
        city.seconds(2);
        EXPECT_TRUE(shownNamed(city.engine, "LevelBanner")) << c.name;
        city.seconds(3);
        EXPECT_FALSE(shownNamed(city.engine, "LevelBanner")) << c.name << ": only for a moment";
    }
    // One second is well inside the time a banner stays up, so its absence here cannot mean that
    // it has already gone.
    for (int mode : {FreeMode, CareerMode}) {
        CitySession city({mode, 0});
        city.seconds(1);
        EXPECT_FALSE(shownNamed(city.engine, "LevelBanner")) << "mode " << mode << " has no level to name";
    }
}

}  // namespace
