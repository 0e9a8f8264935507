/*
 * Finds the pair of keys around t and blends their values and slopes with cubic Hermite weights.
 */
#include "engine/anim/EasingCurve.h"

#include <cstddef>

float EasingCurve::evaluate(float t) const {
    if (keys_.empty()) return t;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    std::size_t i = 1;
    while (keys_[i].time < t) ++i;
    const Key& a = keys_[i - 1];
    const Key& b = keys_[i];
    const float span = b.time - a.time;
    const float u = (t - a.time) / span;
    const float u2 = u * u, u3 = u2 * u;
    // Slopes are per unit of time while u runs 0 to 1, so span rescales them.
    return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * span * a.outTangent + (-2 * u3 + 3 * u2) * b.value +
           (u3 - u2) * span * b.inTangent;
}
