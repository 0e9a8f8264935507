// The executable driven from outside, as a script would: the UI report, scripted
// presses, profile seeding and the unscaled time limit, against the "ui-test"
// scene (two canvases, a covered button, a late button, a pause button).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/BikeCatalog.h"
#include "engine/core/Format.h"
#include "engine/store/KeyValueStore.h"
#include "tests/scenario/GameLaunch.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using Outcome = qf::test::Launched;
using qf::test::slurp;
using qf::test::textOf;

class CommandLine : public qf::test::GameLaunch {
protected:
    // Outcome carries the exit code, the printed output and error text, and the UI report as JSON.
    // Runs are headless unless the last argument says otherwise.
    Outcome run(const std::string& args, const std::string& env = "", bool headless = true) {
        return launchGame(args, env, headless);
    }
};

TEST_F(CommandLine, UiDumpListsTheActiveObjectsInDrawingOrder) {
    Outcome r = run("--scene ui-test --frames 3");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.ui["scene"], "ui-test");
    EXPECT_EQ(r.ui["timeScale"], 1.0);
    EXPECT_EQ(r.ui["audioPaused"], false);

    struct Want {
        const char* path;
        const char* kind;
        json extra;
    };
    // The hidden panel, its child and the late button are not there yet.
    const std::vector<Want> want = {
        {"Back Canvas", "panel", {}},
        {"Back Canvas/Title", "text", {{"text", "UI test"}}},
        {"Back Canvas/Clicks", "text", {{"text", "Count 0, Covered 0, Later 0"}}},
        {"Back Canvas/Count", "button", {{"interactable", true}}},
        {"Back Canvas/Count/Label", "text", {{"text", "Count"}}},
        {"Back Canvas/Covered", "button", {{"interactable", true}}},
        {"Back Canvas/Covered/Label", "text", {{"text", "Covered"}}},
        {"Back Canvas/Pause", "button", {{"interactable", true}}},
        {"Back Canvas/Pause/Label", "text", {{"text", "Pause"}}},
        {"Back Canvas/Quit", "button", {{"interactable", true}}},
        {"Back Canvas/Quit/Label", "text", {{"text", "Quit"}}},
        {"Back Canvas/Faded", "button", {{"interactable", true}}},
        {"Back Canvas/Faded/Label", "text", {{"text", "Faded"}}},
        {"Back Canvas/Switched Off", "button", {{"interactable", false}}},
        {"Back Canvas/Switched Off/Label", "text", {{"text", "Switched Off"}}},
        {"Back Canvas/Fuel", "image", {{"fill", 0.25}}},
        {"Back Canvas/Volume", "slider", {{"value", 0.75}}},
        {"Back Canvas/Picture", "raw-image", {}},
        {"Front Canvas", "panel", {}},
        {"Front Canvas/Blocker", "panel", {}},
    };
    // The scene's own two canvases; interface that lives across scenes (an ad banner) may come on top.
    json objects = json::array();
    // rfind with position 0 looks only at the start of the path, so this is a "begins with" test.
    for (const auto& o : r.ui["objects"]) {
        const std::string path = o["path"];
        if (path.rfind("Back Canvas", 0) == 0 || path.rfind("Front Canvas", 0) == 0) objects.push_back(o);
    }
    // Must hold before the loop, which indexes both lists with the same i.
    ASSERT_EQ(objects.size(), want.size()) << r.ui["objects"].dump(1);
    for (size_t i = 0; i < want.size(); ++i) {
        // The whole object is compared, so a key the report adds beyond these fails the test as
        // well as one it leaves out.
        json expected = {{"path", want[i].path}, {"kind", want[i].kind}};
        const std::string path = want[i].path;
        // The name is the last part of the path: "Back Canvas/Count/Label" gives "Label". Without
        // a slash rfind returns npos, and npos + 1 wraps to 0, so "Back Canvas" gives itself.
        expected["name"] = path.substr(path.rfind('/') + 1);
        // An extra written as {} is a null JSON value, which update() would reject with an
        // exception.
        if (want[i].extra.is_object()) expected.update(want[i].extra);
        EXPECT_EQ(objects[i], expected) << "object " << i;
    }
}

TEST_F(CommandLine, PressesClickOnceEachInOrderAndWaitForALateButton) {
    // "Later" appears 1.5 s in; the second "Count" only comes after it.
    Outcome r = run("--scene ui-test --seconds 4 --press Count --press Later --press Count");
    // Code 0 also says that no press was left over; a run that ends with presses outstanding exits
    // with 3.
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(textOf(r.ui, "Back Canvas/Clicks"), "Count 2, Covered 0, Later 1");
}

TEST_F(CommandLine, AButtonIsPressedOnlyAfterShowingForHalfASecond) {
    // "Later" shows from 1.5 s: not pressed by 1.9 s, pressed by 2.1 s. A faded-out
    // button is not shown at all.
    EXPECT_EQ(run("--scene ui-test --seconds 1.9 --press Later").code, 3);
    // The UI report lists "Faded" as an interactable button, so being listed there does not mean
    // that a press can reach it.
    EXPECT_EQ(run("--scene ui-test --seconds 2 --press Faded").code, 3);
    Outcome r = run("--scene ui-test --seconds 2.1 --press Later");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(textOf(r.ui, "Back Canvas/Clicks"), "Count 0, Covered 0, Later 1");
}

// Windowed with --fixed-step, a frame is 1/60 s of game time however long it takes
// to draw: "Later" (shown from 1.5 s, pressable half a second on) is pressed by
// frame 126 and not by frame 114, on a fast machine or a loaded one.
TEST_F(CommandLine, AFixedStepWindowedRunCountsFramesNotWallTime) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display for a windowed run";
    // The button can be pressed from 1.5 + 0.5 = 2.0 s, which is frame 120. 114 frames are 1.9 s
    // and 126 are 2.1 s, six frames to either side.
    EXPECT_EQ(run("--fixed-step --scene ui-test --frames 114 --press Later", "", false).code, 3);
    Outcome r = run("--fixed-step --scene ui-test --frames 126 --press Later", "", false);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(textOf(r.ui, "Back Canvas/Clicks"), "Count 0, Covered 0, Later 1");
}

TEST_F(CommandLine, APressNeverFiresThroughACoveringPanel) {
    Outcome r = run("--scene ui-test --seconds 2 --press Covered");
    // The same code as for a button that never appeared; only the message tells the two apart, by
    // naming the panel in the way.
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(textOf(r.ui, "Back Canvas/Clicks"), "Count 0, Covered 0, Later 0");
    EXPECT_NE(r.err.find("--press Covered was blocked by 'Blocker'"), std::string::npos) << r.err;
}

TEST_F(CommandLine, PressesThatNeverHappenEndWithCode3AndAreNamed) {
    // The run stops at its frame limit although presses are left; the ones
    // after the missing one wait for it.
    Outcome r = run("--scene ui-test --frames 60 --press Count --press Nowhere --press Count");
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(textOf(r.ui, "Back Canvas/Clicks"), "Count 1, Covered 0, Later 0");
    const std::string countMissed = "--press Count never happened";
    EXPECT_NE(r.err.find("--press Nowhere never happened"), std::string::npos) << r.err;
    // The first "Count" was clicked and only the one queued behind "Nowhere" was missed, so the
    // message must appear exactly once: found here, then not found again from the next character
    // on.
    const size_t first = r.err.find(countMissed);
    ASSERT_NE(first, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(countMissed, first + 1), std::string::npos) << r.err;
}

TEST_F(CommandLine, AQuitWaitsForThePressesStillToCome) {
    Outcome r = run("--scene ui-test --seconds 3 --press Quit --press Nowhere");
    EXPECT_EQ(r.code, 3);
    // 3 s at 60 frames a second is 180 frames, so the run lasted to its limit: "Nowhere" was still
    // outstanding and held the quit back.
    EXPECT_NE(r.out.find("quillfarrow: 180 frames"), std::string::npos) << r.out;
    r = run("--scene ui-test --seconds 3 --press Quit");
    EXPECT_EQ(r.code, 0) << r.err;
    // With nothing left to press the quit takes effect, and the run ends before it reaches 180
    // frames.
    EXPECT_EQ(r.out.find("quillfarrow: 180 frames"), std::string::npos) << r.out;
}

TEST_F(CommandLine, SecondsCountUnscaledTimeSoAPausedRunStops) {
    // Pausing sets the time scale to 0, so a limit counted in scaled time would never be reached.
    // The frame limit is the backstop that would end such a run, and the 180 frames checked below
    // show that the seconds ended it.
    Outcome r = run("--scene ui-test --seconds 3 --frames 100000 --press Pause");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.ui["timeScale"], 0.0);
    EXPECT_EQ(r.ui["audioPaused"], true);
    EXPECT_NE(r.out.find("quillfarrow: 180 frames"), std::string::npos) << r.out;
}

TEST_F(CommandLine, SetWritesTypedProfileKeysBeforeTheScene) {
    Outcome r = run("--scene ui-test --frames 1 --set Coins=1500 --set Ratio=2.5 --set Name=Rider "
                "--set Big=1e3 --set Word=nan --set Empty=");
    ASSERT_EQ(r.code, 0) << r.err;
    // Opened once the game has exited, so this reads what was really written to disk.
    qf::KeyValueStore store(dir / "data" / "profile.db");
    EXPECT_EQ(store.getInt("Coins", -1), 1500);
    EXPECT_EQ(store.getFloat("Ratio", -1), 2.5f);
    // Reading a key as the wrong type gives the default, and that is how these checks tell which
    // type was stored.
    EXPECT_EQ(store.getInt("Ratio", -1), -1);  // a float, not an int
    EXPECT_EQ(store.getString("Name"), "Rider");
    // The exponent form is stored as a float although its value is whole, while "nan" below stays
    // text.
    EXPECT_EQ(store.getFloat("Big", -1), 1000.0f);
    EXPECT_EQ(store.getString("Word"), "nan");
    EXPECT_TRUE(store.hasKey("Empty"));
    // The default "x" tells a stored empty text from a missing key.
    EXPECT_EQ(store.getString("Empty", "x"), "");
}

// A claim time is a text of digits: --set-text stores it as text, in order with --set.
TEST_F(CommandLine, SetTextStoresDigitsAsText) {
    Outcome r = run("--scene ui-test --frames 1 --set-text LastChestOpen=638400000000000000 --set Twice=5 "
                    "--set-text Twice=6 --set-text Blank=");
    ASSERT_EQ(r.code, 0) << r.err;
    qf::KeyValueStore store(dir / "data" / "profile.db");
    EXPECT_EQ(store.getString("LastChestOpen"), "638400000000000000");
    // The later option wins and changes the type too: the int 5 is gone, so reading "Twice" as an
    // int gives the default.
    EXPECT_EQ(store.getString("Twice"), "6");
    EXPECT_EQ(store.getInt("Twice", -1), -1);
    EXPECT_EQ(store.getString("Blank", "x"), "");
    // A setting without a key name is a usage error, which exits with 2.
    EXPECT_EQ(run("--scene ui-test --frames 1 --set-text =5").code, 2);
}

TEST_F(CommandLine, LevelAutopilotRidesParkingLevel1ToItsEndInCity1) {
    // Levels are counted from 0 on the command line, so --level 0 is parking level 1.
    Outcome r = run("--mode 1 --level 0 --autopilot level --seconds 25");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("autopilot level reached the end of level 0"), std::string::npos) << r.out;
    EXPECT_EQ(r.ui["scene"], "City 1");
    // The level end takes the riding controls away; banner and stars have played by now.
    bool throttle = false, complete = false;
    // The report holds active objects only, so finding a name means it is switched on. All objects
    // are looked at, because one name must be missing and the other present.
    for (const auto& o : r.ui["objects"]) {
        throttle |= o["name"] == "Throttle";
        complete |= o["name"] == "missionCompletePanel";
    }
    EXPECT_FALSE(throttle) << r.ui.dump(1);
    EXPECT_TRUE(complete) << r.ui.dump(1);
}

// Returns the first object with that name, or null. The pointer leads into the report passed in,
// so that report must outlive it.
const json* named(const json& ui, const std::string& name) {
    for (const auto& o : ui["objects"])
        if (o["name"] == name) return &o;
    return nullptr;
}

TEST_F(CommandLine, ABotRiddenParkingLevelPaysItsBreakdownAndKeepsTheProgress) {
    // Parking level 2 (index 1) with nothing cleared: completing it clears levels 1 and 2.
    Outcome r = run("--offline --seed 3 --set TotalScore=100 --set 1TotalLevelCleared=0 --mode 1 --level 1 "
                    "--autopilot level --seconds 30");
    ASSERT_EQ(r.code, 0) << r.err;
    qf::KeyValueStore store(dir / "data" / "profile.db");
    // Only the gain over the 100 coins set at the start. If the key were missing, -1 - 100 = -101
    // would fail the lower bound.
    const int paid = store.getInt("TotalScore", -1) - 100;
    EXPECT_GE(paid, 3);
    EXPECT_LE(paid, 600 + 4999 + 4999) << "parking level 2 rewards up to 600";
    EXPECT_EQ(store.getInt("1TotalLevelCleared", -1), 2);
    // The level just finished has index 1, so the stored current level has moved on to index 2.
    EXPECT_EQ(store.getInt("CurrentLevel", -1), 2);
    const json* total = named(r.ui, "MissionTotalRewardText");
    ASSERT_NE(total, nullptr) << r.ui.dump(1);
    // The same amount has to show up in three places: the store, the total on the complete panel
    // and the printed summary.
    EXPECT_EQ((*total)["text"], qf::format::money(paid) + " Coins");
    EXPECT_NE(named(r.ui, "CompletePanel_NextButton"), nullptr);
    EXPECT_NE(r.out.find("parking level 2, time 55 s: completed after"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("coins 100 before, " + std::to_string(100 + paid) + " after"), std::string::npos) << r.out;
}

TEST_F(CommandLine, AnIdleLevelRunsOutOfTimeAndPaysNothing) {
    // The level allows 55 s; the other 1.5 s leave time for the failure to reach the screen.
    Outcome r = run("--offline --set TotalScore=100 --mode 1 --level 1 --autopilot idle --seconds 56.5");
    // Losing a level is a normal end of the run, not an error code.
    ASSERT_EQ(r.code, 0) << r.err;
    const json* warning = named(r.ui, "WarningText");
    ASSERT_NE(warning, nullptr) << r.ui.dump(1);
    EXPECT_EQ((*warning)["text"], "Time is over.");
    EXPECT_NE(named(r.ui, "missionFailedPanel"), nullptr);
    // The game stands paused by now, yet the run still ends, because --seconds counts unscaled
    // time.
    EXPECT_EQ(r.ui["timeScale"], 0.0);
    EXPECT_NE(r.out.find("parking level 2, time 55 s: failed: Time is over."), std::string::npos) << r.out;
    qf::KeyValueStore store(dir / "data" / "profile.db");
    EXPECT_EQ(store.getInt("TotalScore", -1), 100);
}

TEST_F(CommandLine, FromTheMenuTheCityBotsAreTheOnesOnOffer) {
    // Two frames are enough, as only the acceptance of the autopilot's name is tested; an unknown
    // one would exit with 2.
    EXPECT_EQ(run("--scene 'Garage 1' --autopilot level --frames 2").code, 0);
    EXPECT_EQ(run("--autopilot idle --frames 2").code, 0);  // a plain launch starts in the consent scene
}

TEST_F(CommandLine, BadChoicesExitWith2AndSayWhatThereIs) {
    struct Case {
        const char* args;
        const char* says;
    };
    // Taken from the catalogue, so adding a bike does not break the test. The expected text stops
    // before the last index for the same reason.
    const std::string bikes = std::to_string(qf::content::BikeCatalog::standard().size());
    // Held in a named string because the table below keeps only its c_str() pointer, which must
    // stay valid through the loop.
    const std::string tooFew = "--bike 99: the catalogue has " + bikes + " bikes (0 to ";
    for (const Case& c : {
             Case{"--mode 1 --autopilot nobody", "unknown autopilot 'nobody' for the scene 'City 1' (its autopilots: level, full-throttle, idle, steer-off, mission, speed-trap, marker)"},
             Case{"--scene 'Garage 1' --autopilot brake-test", "for the scene 'City 1' (its autopilots: level,"},
             Case{"--scene ride-test --autopilot level", "(its autopilots: full-throttle, brake-test, wall-crash)"},
             Case{"--scene gallery --autopilot idle", "the scene 'gallery' has no autopilots"},
             Case{"--scene ride-test --bike 99", tooFew.c_str()},
         }) {
        Outcome r = run(std::string(c.args) + " --frames 2");
        EXPECT_EQ(r.code, 2) << c.args;
        // Each text is only a part of the message, so some cases check the start of the list of
        // autopilots and others the whole of it.
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
    }
}

TEST_F(CommandLine, WithoutASoundDeviceTheGameSaysSoOnceAndTheAudioLibrariesSayNothing) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display, so the game opens its audio device";
    // ALSA without its configuration has no device to give.
    Outcome r = run("--scene ui-test --frames 10", "ALSOFT_DRIVERS=alsa ALSA_CONFIG_PATH=/nonexistent", false);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string line = "quillfarrow: no sound device; the game runs silent\n";
    // Found once and then not again from the next character on, which proves that the notice is
    // printed a single time.
    const size_t at = r.err.find(line);
    ASSERT_NE(at, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(line, at + 1), std::string::npos) << r.err;
    // These are the prefixes that ALSA and OpenAL put before their own messages, so neither
    // library may have written to the error output itself.
    EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("AL lib"), std::string::npos) << r.err;
}

}  // namespace
