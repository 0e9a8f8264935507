/*
 * Draws the random parts of a completion's payout, words coin amounts and works out per-mode
 * progress. Progress goes in and comes back by value, so nothing is stored here.
 */
#include "ui/LevelRewards.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Random.h"
#include "ui/GarageUI.h"

namespace LevelRewards {

Breakdown draw(Source source, float max, qf::Random& random) {
    Breakdown b;
    switch (source) {
        case Source::ParkingLevel: b.level = int(std::trunc(random.range(1.0f, max))); break;
        case Source::StuntLevel: b.level = int(std::trunc(random.range(0.0f, max))); break;
        case Source::CityMission: b.level = random.range(0, int(max)); break;
    }
    b.bonus = random.range(1, 5000);
    b.time = random.range(1, 5000);
    return b;
}

std::string coinsText(int amount) { return qf::format::money(amount) + " Coins"; }
std::string plainCoinsText(int amount) { return std::to_string(amount) + " Coins"; }

Progress advance(Progress p, int count) {
    if (count <= 0) return p;
    // With count 10, completing level 9 at cleared 9 gives cleared 10 and current 9: the index may
    // reach count, the level to play may not.
    const int level = std::clamp(p.current, 0, count - 1);
    if (level < shownCleared(p.cleared, count)) return p;
    p.cleared = std::min(level + 1, count);
    p.current = std::min(level + 1, count - 1);
    return p;
}

// std::clamp needs an upper bound no lower than its lower one, so a negative count is taken as 0.
int shownCleared(int cleared, int count) { return std::clamp(cleared, 0, std::max(count, 0)); }

int nextLevel(int current, int mode) {
    const int count = GarageUI::levelCount(mode);
    if (count > 0 && current >= count) return count - 1;
    return current;
}

}  // namespace LevelRewards
