#pragma once
#include <string>

namespace qf {
class Random;
}

// The coins of one paid completion and the per-mode level progress: pure rules,
// shared by the result screens and their tests.
namespace LevelRewards {

enum class Source { ParkingLevel, StuntLevel, CityMission };

struct Breakdown {
    int level = 0;
    int bonus = 0;
    int time = 0;
    int total() const { return level + bonus + time; }
};

// level: parking 1..max and stunt 0..max (real, truncated), a mission 0..max-1;
// bonus and time: 1..4999 each.
Breakdown draw(Source source, float max, qf::Random& random);

// "#,#" followed by " Coins": 7500 gives "7,500 Coins", 0 gives " Coins".
std::string coinsText(int amount);
// Plain digits followed by " Coins": "15000 Coins".
std::string plainCoinsText(int amount);

struct Progress {
    int cleared = 0;  // levels below it are done, it is the current one
    int current = 0;  // the stored level to play
};
// Completing level `current` at or above the cleared index clears every level up to
// it (the index reaches `count` with the last one) and makes the one after it the
// level to play; a level below the index changes neither.
Progress advance(Progress p, int count);

// The cleared index as the level list and the mode bars read it: 0..count.
int shownCleared(int cleared, int count);

// The stored level after Next, clamped to the mode's last level (free ride: not clamped).
int nextLevel(int current, int mode);

}  // namespace LevelRewards
