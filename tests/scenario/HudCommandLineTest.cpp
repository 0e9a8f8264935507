// The ride's HUD driven from outside through the executable: presses on the
// pause panel and what the UI report shows of coins, fuel and the panels.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/scenario/GameLaunch.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Each test launches the executable with a command line and judges it by the JSON report of its
// UI: the scene, the time scale, the audio pause and a list of named objects. run() returns that
// report and leaves the exit code and error text in the fixture, so a test asserts the code first
// and prints the error when the launch failed. named() then looks up single objects, and a panel
// that is closed is expected to be absent from the list.
class HudCommandLine : public qf::test::GameLaunch {
protected:
    int code = -1;
    std::string err;

    json run(const std::string& args) {
        qf::test::Launched r = launchGame(args);
        code = r.code;
        err = r.err;
        return r.ui;
    }
    // The result points into the report passed in, so it is good only while that json lives and is
    // not assigned again. When names repeat, the first entry wins.
    static const json* named(const json& ui, const std::string& name) {
        for (const auto& o : ui["objects"])
            if (o["name"] == name) return &o;
        return nullptr;
    }
};

TEST_F(HudCommandLine, ARideShowsCoinsAndFuelAndThePauseButtonPauses) {
    json ui = run("--set TotalScore=1234567 --mode 3 --press PauseButton --seconds 3");
    ASSERT_EQ(code, 0) << err;
    EXPECT_EQ(ui["scene"], "City 1");
    EXPECT_EQ(ui["timeScale"], 0.0);
    EXPECT_EQ(ui["audioPaused"], true);
    const json* coins = named(ui, "totalScore");
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ((*coins)["text"], "1,234,567");
    const json* fuel = named(ui, "fuelImageScale");
    ASSERT_NE(fuel, nullptr);
    // The pause stops the burn, so the tank must still be all but full.
    EXPECT_GT((*fuel)["fill"].get<double>(), 0.99);
    EXPECT_NE(named(ui, "pausePanel"), nullptr);
    EXPECT_NE(named(ui, "ResumeButton"), nullptr);
}

TEST_F(HudCommandLine, ResumeAfterPausePlaysOn) {
    json ui = run("--mode 3 --press PauseButton --press ResumeButton --seconds 4");
    ASSERT_EQ(code, 0) << err;
    EXPECT_EQ(ui["timeScale"], 1.0);
    EXPECT_EQ(ui["audioPaused"], false);
    EXPECT_EQ(named(ui, "pausePanel"), nullptr);
    EXPECT_NE(named(ui, "PauseButton"), nullptr);
}

TEST_F(HudCommandLine, TheStartingFuelComesFromTheCommandLine) {
    // The refill has to run while the time scale is 0, and three seconds leave it time to finish
    // and show the continue button.
    json ui = run("--mode 3 --fuel 0 --seconds 3");
    ASSERT_EQ(code, 0) << err;
    EXPECT_NE(named(ui, "fuelPanel"), nullptr);
    EXPECT_NE(named(ui, "continueFuelButton"), nullptr) << "the refill is over after about a second";
    EXPECT_EQ(ui["timeScale"], 0.0);
    ui = run("--mode 3 --fuel 0.5 --seconds 3");
    ASSERT_EQ(code, 0) << err;
    EXPECT_EQ(named(ui, "fuelPanel"), nullptr);
    const json* fuel = named(ui, "fuelImageScale");
    ASSERT_NE(fuel, nullptr);
    // The margin of 0.01 covers what three seconds of riding burn.
    EXPECT_NEAR((*fuel)["fill"].get<double>(), 0.5, 0.01);
}

TEST_F(HudCommandLine, ARideStraightOnFromTheSpawnPicksUpTheCoinsAhead) {
    for (const char* seed : {"1", "2"}) {
        fs::remove_all(dir / "data");  // each ride from a fresh profile
        json ui = run(std::string("--seed ") + seed + " --mode 3 --autopilot full-throttle --seconds 6");
        ASSERT_EQ(code, 0) << err;
        const json* coins = named(ui, "totalScore");
        ASSERT_NE(coins, nullptr);
        // A first start's 100 coins and the 500 of the pick-up.
        EXPECT_EQ((*coins)["text"], "600") << "seed " << seed;
        EXPECT_NE(named(ui, "Claim5xRewardButton"), nullptr) << "seed " << seed;
    }
}

}  // namespace
