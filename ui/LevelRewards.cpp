/*
 * Draws the random coin parts of a completion and steps the level progress, passing results by
 * value and storing nothing itself.
 */
#include "ui/LevelRewards.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Random.h"
#include "ui/GarageUI.h"

namespace LevelRewards {

Breakdown draw(Source source, float max, qf::Random& random) {
    Breakdown b;
    switch (source) {
        // Truncation drops the fraction: a draw of 7.9 pays 7.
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

// With 14 levels, cleared 3 and current 4 give 4 and 4; cleared 13 and current 14 stay at index
// 13.
Progress advance(Progress p, int count) {
    if (p.current <= p.cleared) return p;
    p.cleared += 1;
    if (p.cleared >= count) p.cleared = count - 1;
    p.current = p.cleared;
    return p;
}

int nextLevel(int current, int mode) {
    // A count of 0 marks a mode without levels, so current passes unchanged.
    const int count = GarageUI::levelCount(mode);
    if (count > 0 && current >= count) return count - 1;
    return current;
}

}  // namespace LevelRewards
