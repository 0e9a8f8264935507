// Every level ridden to its target by the level bot. Slow, so it runs as its own
// ctest entry (label "levels") with QF_LEVELS=1; elsewhere it is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "content/LevelValidator.h"

namespace {

using qf::content::LevelValidator;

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

}  // namespace
