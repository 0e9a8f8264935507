// The coins of a paid completion and the per-mode level progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "engine/core/Random.h"
#include "gameplay/GameMode.h"
#include "ui/LevelRewards.h"

namespace {

using LevelRewards::Source;

struct Seen {
    int lo = INT_MAX, hi = INT_MIN;
    void add(int v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
};

TEST(LevelRewards, EachPartStaysInItsBoundsAndReachesThem) {
    struct Case {
        Source source;
        float max;
        int lo, hi;
    } cases[] = {
        {Source::ParkingLevel, 40, 1, 40},  // a real number truncated: the top is reached only exactly
        {Source::ParkingLevel, 1, 1, 1},
        {Source::StuntLevel, 0, 0, 0},
        {Source::StuntLevel, 30, 0, 30},
        {Source::CityMission, 50, 0, 49},
    };
    for (const Case& c : cases) {
        qf::Random random(11);
        Seen level, bonus, time;
        for (int i = 0; i < 60000; ++i) {
            const LevelRewards::Breakdown b = LevelRewards::draw(c.source, c.max, random);
            level.add(b.level);
            bonus.add(b.bonus);
            time.add(b.time);
            ASSERT_EQ(b.total(), b.level + b.bonus + b.time);
        }
        EXPECT_EQ(level.lo, c.lo) << c.max;
        // Truncation makes the very top a single point: it may not be drawn.
        EXPECT_GE(level.hi, c.hi - (c.source == Source::CityMission ? 0 : 1)) << c.max;
        EXPECT_LE(level.hi, c.hi) << c.max;
        EXPECT_EQ(bonus.lo, 1);
        EXPECT_EQ(bonus.hi, 4999);
        EXPECT_EQ(time.lo, 1);
        EXPECT_EQ(time.hi, 4999);
    }
}

TEST(LevelRewards, MoneyTextsGroupThousandsAndDoubleTextsDoNot) {
    EXPECT_EQ(LevelRewards::coinsText(7500), "7,500 Coins");
    EXPECT_EQ(LevelRewards::coinsText(0), " Coins");
    EXPECT_EQ(LevelRewards::coinsText(1234567), "1,234,567 Coins");
    EXPECT_EQ(LevelRewards::plainCoinsText(15000), "15000 Coins");
}

TEST(LevelRewards, CompletingALevelAtOrAboveTheClearedIndexClearsItAndOffersTheNext) {
    struct Case {
        int cleared, current, count;
        int clearedAfter, currentAfter;
    } cases[] = {
        {0, 0, 25, 1, 1},     // the first level from a new profile
        {1, 1, 25, 2, 2},     // the current level, reached from the level list
        {3, 4, 25, 5, 5},     // a level above the index (Next from a replay)
        {3, 1, 25, 3, 1},     // a done level changes nothing
        {23, 23, 25, 24, 24},
        {24, 24, 25, 25, 24}, // the last level: every level done, it stays the one to play
        {25, 24, 25, 25, 24}, // and completing it again changes nothing
        {25, 3, 25, 25, 3},
        {9, 9, 10, 10, 9},
        {12, 13, 14, 14, 13},
        {40, 24, 25, 40, 24}, // a stored index above the count is read as the count and kept
        {-3, 0, 25, 1, 1},    // one below 0 is read as 0
        {-3, 2, 25, 3, 3},
        {5, 30, 10, 10, 9},   // a stored level past the last is the last one
    };
    for (const Case& c : cases) {
        const LevelRewards::Progress p = LevelRewards::advance({c.cleared, c.current}, c.count);
        EXPECT_EQ(p.cleared, c.clearedAfter) << c.cleared << " " << c.current << " " << c.count;
        EXPECT_EQ(p.current, c.currentAfter) << c.cleared << " " << c.current << " " << c.count;
    }
}

TEST(LevelRewards, TheShownClearedIndexStaysWithinTheMode) {
    struct Case {
        int cleared, count, shown;
    } cases[] = {{-1, 25, 0}, {0, 25, 0}, {24, 25, 24}, {25, 25, 25}, {99, 25, 25}, {11, 10, 10}, {3, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(LevelRewards::shownCleared(c.cleared, c.count), c.shown) << c.cleared;
}

TEST(LevelRewards, NextIsClampedToTheModesLastLevel) {
    struct Case {
        int level, mode, stored;
    } cases[] = {{10, ImpossibleTracksMode, 9}, {9, ImpossibleTracksMode, 9}, {25, ParkingMode, 24},
                 {5, ParkingMode, 5},           {14, CareerMode, 13},          {7, FreeMode, 7}};
    for (const Case& c : cases) EXPECT_EQ(LevelRewards::nextLevel(c.level, c.mode), c.stored) << c.level << " " << c.mode;
}

}  // namespace
