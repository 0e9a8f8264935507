#pragma once

namespace qf {

// Where a block of text sits in its rect, and how its lines line up.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// 0 left, 0.5 centre, 1 right.
inline float horizontalFraction(TextAnchor a) { return float(int(a) % 3) * 0.5f; }
// 0 top, 0.5 middle, 1 bottom.
inline float verticalFraction(TextAnchor a) { return float(int(a) / 3) * 0.5f; }

}  // namespace qf
