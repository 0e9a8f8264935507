#include "engine/core/Random.h"

#include "engine/core/Engine.h"

namespace qf {

float Random::value() {
    // 2^24 + 1 equally likely steps so both 0 and 1 can come out exactly.
    constexpr uint64_t kSteps = 1u << 24;
    std::uniform_int_distribution<uint64_t> d(0, kSteps);
    return float(double(d(gen_)) / double(kSteps));
}

int Random::range(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    std::uniform_int_distribution<int> d(lo, hiExclusive - 1);
    return d(gen_);
}

float Random::range(float lo, float hi) { return lo + (hi - lo) * value(); }

Random& Random::global() { return Engine::current().random(); }

}  // namespace qf
