// The game as launched: a plain start opens the menu, buttons pressed from the
// command line lead into a ride, settings persist to the next launch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/store/KeyValueStore.h"
#include "tests/scenario/GameLaunch.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every launch has its consent answered already, so the scene flow runs on into the menu.
class MenuLaunch : public qf::test::GameLaunch {
protected:
    // What the latest launch left behind. Each call of launch() overwrites both fields, so has(),
    // text() and err speak of the last launch alone, and a check on an earlier one must come
    // before the next.
    json ui;
    std::string err;

    // Returns the exit code, 0 on success. The consent setting goes in front of the caller's own
    // arguments, and storing err lets a failed assertion print what the game reported.
    int launch(const std::string& args) {
        const qf::test::Launched r = launchGame("--set Bool=1 " + args);
        ui = r.ui;
        err = r.err;
        return r.code;
    }
    bool has(const std::string& path) const { return qf::test::hasObject(ui, path); }
    std::string text(const std::string& path) const { return qf::test::textOf(ui, path); }
};

TEST_F(MenuLaunch, APlainStartShowsTheLoadingScreenThenTheMainMenu) {
    ASSERT_EQ(launch("--seconds 1"), 0) << err;
    EXPECT_EQ(ui["scene"], "Garage 1");
    EXPECT_TRUE(has("Menu Canvas/Loading Panel"));
    EXPECT_FALSE(has("Menu Canvas/Main Menu Panel"));
    // A second launch, not a continuation: its 2.5 seconds count from a new start. Loading must
    // still be up after 1 second and gone by 2.5.
    ASSERT_EQ(launch("--seconds 2.5"), 0) << err;
    EXPECT_FALSE(has("Menu Canvas/Loading Panel"));
    EXPECT_TRUE(has("Menu Canvas/Main Menu Panel/Play Button"));
    EXPECT_EQ(text("Menu Canvas/Score/Score Text"), "100");
}

TEST_F(MenuLaunch, AModeOnTheCommandLineRidesAtOnceAndTheNextPlainStartIsTheMenuAgain) {
    ASSERT_EQ(launch("--mode 1 --level 4 --frames 5"), 0) << err;
    EXPECT_EQ(ui["scene"], "City 1");
    // The ride before it stored a mode and a level, yet a launch without --mode must still open
    // the garage scene.
    ASSERT_EQ(launch("--seconds 1"), 0) << err;
    EXPECT_EQ(ui["scene"], "Garage 1");
}

TEST_F(MenuLaunch, ARideFromTheCommandLineIsTheFirstStartSoTheMenuKeepsWhatItEarned) {
    ASSERT_EQ(launch("--mode 1 --level 3 --frames 5"), 0) << err;
    EXPECT_EQ(stored("IsFirstTime"), 1);
    EXPECT_EQ(stored("TotalScore"), 100) << "a first start's coins";
    EXPECT_EQ(stored("1TotalLevelCleared"), 0);
    EXPECT_EQ(stored("CurrentGameMode"), 1) << "the ride asked for stays";
    EXPECT_EQ(stored("CurrentLevel"), 3);
    // What the ride earned (here written in its place) survives the next menu start.
    ASSERT_EQ(launch("--set TotalScore=4321 --set 1TotalLevelCleared=4 --seconds 3"), 0) << err;
    EXPECT_EQ(ui["scene"], "Garage 1");
    EXPECT_EQ(stored("TotalScore"), 4321);
    EXPECT_EQ(stored("1TotalLevelCleared"), 4);
    // The label groups thousands with a comma while the store keeps the plain number, so 4321
    // reads "4,321".
    EXPECT_EQ(text("Menu Canvas/Score/Score Text"), "4,321");
}

// The README's example of a low-memory machine, run as written: it gets the low preset.
TEST_F(MenuLaunch, TheReadmesLowMemoryExamplePicksTheLowPreset) {
    const std::string readme = qf::test::slurp(QF_README_PATH);
    // The search for the option begins at this sentence, so an earlier mention of --memory-mb in
    // the README cannot be picked up by mistake.
    const size_t says = readme.find("so the menu picks the low graphics preset");
    ASSERT_NE(says, std::string::npos);
    const size_t option = readme.find("--memory-mb ", says);
    ASSERT_NE(option, std::string::npos);
    // 12 is the length of "--memory-mb " with its trailing space. stoi stops at the first
    // character that is no digit, so whatever follows the number does no harm.
    const int mb = std::stoi(readme.substr(option + 12));
    ASSERT_EQ(launch("--memory-mb " + std::to_string(mb) + " --seconds 3"), 0) << err;
    EXPECT_EQ(stored("GameQualityLevel"), 0) << mb << " MB";
}

TEST_F(MenuLaunch, ThePlayersWayFromTheMenuIntoAParkingLevel) {
    // IsFirstTime=1 makes this a returning player, so the seeded values are kept. The first Play
    // Button leads from the main menu to the garage, the second onwards to the mode choice.
    ASSERT_EQ(launch("--seconds 9 --set 1TotalLevelCleared=2 --set IsFirstTime=1 --set TotalScore=50"
                     " --press 'Play Button' --press 'Play Button' --press 'Parking Mode Button' --press 'Level Button'"),
              0)
        << err;
    EXPECT_EQ(ui["scene"], "City 1");
    EXPECT_EQ(stored("CurrentGameMode"), 1);
    EXPECT_EQ(stored("CurrentLevel"), 0) << "the first level button, a done level";
}

TEST_F(MenuLaunch, TheMemoryOptionPicksThePresetAndSettingsPersistToTheNextLaunch) {
    // 2047 MB must give preset 0 and 6144 MB preset 3. The second launch also shows that the
    // preset follows the memory given now, not the one stored before.
    ASSERT_EQ(launch("--memory-mb 2047 --seconds 0.5"), 0) << err;
    EXPECT_EQ(stored("GameQualityLevel"), 0);
    EXPECT_EQ(stored("IsHighEnd"), 0);
    ASSERT_EQ(launch("--memory-mb 6144 --seconds 5 --press 'Settings Button' --press 'Music Down Button'"
                     " --press 'Left Hand Button'"),
              0)
        << err;
    EXPECT_EQ(stored("GameQualityLevel"), 3);
    EXPECT_EQ(stored("IsHighEnd"), 1);
    EXPECT_EQ(stored("Controls"), 1);
    EXPECT_NEAR(storedFloat("musicVolume"), 0.5f, 1e-5);
    // A value that is no number must end in a non-zero exit code instead of a run with some
    // default.
    EXPECT_NE(launch("--memory-mb zero --frames 1"), 0);
}

}  // namespace
