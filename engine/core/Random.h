#pragma once
#include <cstdint>
#include <random>

namespace qf {

// The engine's seedable generator.
class Random {
public:
    explicit Random(uint64_t seed = 5489u) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }
    // Uniform in [0, 1], both ends possible.
    float value();
    // Uniform integer in [lo, hiExclusive); lo when the range is empty.
    int range(int lo, int hiExclusive);
    // Uniform real in [lo, hi], both ends included.
    float range(float lo, float hi);

    // The running engine's generator.
    static Random& global();

private:
    std::mt19937_64 gen_;
};

}  // namespace qf
