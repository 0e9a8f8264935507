#include "gameplay/Coins.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "gameplay/Constants.h"

int Coins::balance() { return qf::Engine::current().store().getInt(Constants::TotalScore, 0); }

void Coins::add(int delta) {
    // A rich player's balance stops at the largest int instead of wrapping to a debt.
    const int64_t sum = int64_t(balance()) + int64_t(delta);
    qf::Engine::current().store().setInt(Constants::TotalScore, int(std::clamp<int64_t>(sum, INT_MIN, INT_MAX)));
}
