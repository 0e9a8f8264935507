// Every level ridden to its target by the level bot, and every career mission
// ridden by the mission bot. Slow, so each level and each mission runs as a ctest
// entry of its own (label "levels") with QF_LEVELS=1 or QF_MISSIONS=1 and the
// index in QF_LEVEL_ARGS or QF_MISSION_ARGS; elsewhere they are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ui/GarageUI.h"
#include "validation/LevelValidator.h"
#include "world/LevelBuilder.h"

namespace {

using qf::content::LevelValidator;

// The build makes one ride entry per index up to these counts: a level or mission
// added to the game without its entry would never be ridden.
TEST(RideEntries, CoverEveryLevelAndCareerMission) {
    EXPECT_EQ(QF_RIDE_ENTRIES_PARKING, qf::content::LevelBuilder::kParkingLevels);
    EXPECT_EQ(QF_RIDE_ENTRIES_STUNT, qf::content::LevelBuilder::kStuntLevels);
    EXPECT_EQ(QF_RIDE_ENTRIES_MISSIONS, GarageUI::CareerModeTotalLevels);
}

TEST(LevelValidation, EveryLevelIsFinishedInTimeWithoutTouchingWaterOrDeath) {
    const char* on = std::getenv("QF_LEVELS");
    if (!on || std::string(on) != "1") GTEST_SKIP() << "set QF_LEVELS=1 to ride every level";
    // QF_LEVEL_ARGS narrows the run, e.g. "--mode 2 --level 3 --level-report out.json".
    std::vector<std::string> words{"validate-levels"};
    if (const char* extra = std::getenv("QF_LEVEL_ARGS")) {
        std::istringstream in(extra);
        for (std::string w; in >> w;) words.push_back(w);
    }
    std::vector<const char*> argv;
    for (auto& w : words) argv.push_back(w.c_str());
    EXPECT_EQ(LevelValidator::main(int(argv.size()), argv.data()), 0);
}

TEST(LevelValidation, EveryCareerMissionIsCompletedInTimeByTheMissionBot) {
    const char* on = std::getenv("QF_MISSIONS");
    if (!on || std::string(on) != "1") GTEST_SKIP() << "set QF_MISSIONS=1 to ride every career mission";
    // QF_MISSION_ARGS narrows the run, e.g. "--missions 5,7" or "--level 7 --trace".
    std::vector<std::string> words{"validate-levels", "--mode", "0"};
    if (const char* extra = std::getenv("QF_MISSION_ARGS")) {
        std::istringstream in(extra);
        for (std::string w; in >> w;) words.push_back(w);
    }
    std::vector<const char*> argv;
    for (auto& w : words) argv.push_back(w.c_str());
    EXPECT_EQ(LevelValidator::main(int(argv.size()), argv.data()), 0);
}

}  // namespace
