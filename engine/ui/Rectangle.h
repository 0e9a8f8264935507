#pragma once
#include <algorithm>

#include "engine/core/Math.h"

namespace qf {

// An axis-aligned rectangle: (x, y) is its minimum corner. Layout rects are in
// window pixels with the origin at the bottom left; immediate-mode label rects
// use the top-left origin with y growing downwards (see Gui).
struct Rectangle {
    float x = 0, y = 0, width = 0, height = 0;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 size() const { return {width, height}; }
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    float area() const { return std::max(0.0f, width) * std::max(0.0f, height); }
    bool operator==(const Rectangle&) const = default;

    static Rectangle fromMinMax(Vec2 lo, Vec2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
    // The overlap of two rectangles; empty (zero size) when they do not meet.
    static Rectangle intersect(const Rectangle& a, const Rectangle& b) {
        float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
};

}  // namespace qf
