// The quality stored in the profile decides what the renderer draws in a ride
// launched straight from the command line; "very high" (3) draws with the high
// tier, as the menu's mapping of quality to the engine's level has it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

TEST(QualityLaunch, TheStoredQualityLevelSetsTheRenderTierOfTheRide) {
    const fs::path dir = fs::temp_directory_path() / ("qf-quality-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const int expectedTier[] = {0, 1, 2, 2};
    for (int quality = 0; quality <= 3; ++quality) {
        SCOPED_TRACE(quality);
        const fs::path data = dir / std::to_string(quality), dump = dir / (std::to_string(quality) + ".json");
        const std::string cmd = std::string("timeout -k 10 300 '") + QF_GAME_EXE + "' --headless --data-dir '" + data.string() +
                                "' --set GameQualityLevel=" + std::to_string(quality) +
                                " --mode 3 --seconds 1 --ui-dump '" + dump.string() + "' >/dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
        std::ifstream in(dump);
        const nlohmann::json ui = nlohmann::json::parse(in);
        EXPECT_EQ(ui["scene"], "City 1");
        EXPECT_EQ(ui.value("renderTier", -1), expectedTier[quality]);
    }
    fs::remove_all(dir);
}

}  // namespace
