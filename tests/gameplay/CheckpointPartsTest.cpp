// The parts of a checkpoint course on their own: the latest reset checkpoint and
// the counter text.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "gameplay/CollectCheckpoints.h"
#include "gameplay/ResetCheckPointScript.h"
#include "gameplay/ResetCheckPointsParentScript.h"

namespace {

using namespace qf;

// The result depends on how many checkpoints are reached, not which: the index is the count minus
// one, but at least 0. Reaching only index 2 gives 1 - 1 = 0, and reaching none also gives 0, so a
// non-empty list has a checkpoint to return from the start.
TEST(CheckpointParts, TheLatestResetCheckpointIsCountedNotSearched) {
    struct Case {
        std::vector<int> reached;
        int latest;
    };
    // Reached out of order, two of three still send the bike to index 1.
    const Case cases[] = {{{}, 0}, {{0}, 0}, {{0, 1}, 1}, {{2, 0}, 1}, {{2}, 0}, {{0, 1, 2}, 2}};
    for (const Case& c : cases) {
        Engine engine;
        SceneObject& root = engine.createObject("ResetCheckpoints");
        auto& list = root.addComponent<ResetCheckPointsParentScript>();
        for (int i = 0; i < 3; ++i)
            list.ResetCheckPoints.push_back(engine.createObject("Reset " + std::to_string(i), &root).addComponent<ResetCheckPointScript>());
        for (int i : c.reached) list.ResetCheckPoints[size_t(i)]->HasPlayerReached = true;
        SceneObject* latest = list.GetLatestCheckPointPosition();
        ASSERT_NE(latest, nullptr);
        EXPECT_EQ(latest->name, "Reset " + std::to_string(c.latest)) << c.reached.size();
        // Reset clears the flags on all three, including those the case did not set.
        list.Reset();
        for (auto& r : list.ResetCheckPoints) EXPECT_FALSE(r->HasPlayerReached);
    }
    // With no checkpoints in the list there is nothing to fall back on, so callers must expect
    // null.
    Engine engine;
    auto& empty = engine.createObject("None").addComponent<ResetCheckPointsParentScript>();
    EXPECT_EQ(empty.GetLatestCheckPointPosition(), nullptr);
}

// The text has a space before the slash and none after it.
TEST(CheckpointParts, TheCounterReadsTakenSlashLength) {
    EXPECT_EQ(CollectCheckpoints::countText(3, 10), "3 /10");
    EXPECT_EQ(CollectCheckpoints::countText(0, 9), "0 /9");
}

}  // namespace
