#pragma once
#include <vector>

// A curve authored as keys (time, value, in and out slopes), cubic Hermite between
// them; before the first key and after the last it holds their values.
class EasingCurve {
public:
    struct Key {
        float time = 0, value = 0, inTangent = 0, outTangent = 0;
    };
    EasingCurve() = default;
    explicit EasingCurve(std::vector<Key> keys) : keys_(std::move(keys)) {}

    float evaluate(float t) const;
    const std::vector<Key>& keys() const { return keys_; }

private:
    std::vector<Key> keys_;  // times strictly increasing
};
