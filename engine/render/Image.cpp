/*
 * Stores colours as four bytes per pixel, row after row, and converts to and from floats at the
 * edges.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <cmath>

namespace qf {
namespace {

// Clamps, then rounds to nearest: 0.5 * 255 = 127.5 becomes 128.
uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// Negative sizes become 0 and give an empty buffer.
Image::Image(int w, int h, Color fill) : width(std::max(0, w)), height(std::max(0, h)) {
    rgba.resize(size_t(width) * size_t(height) * 4);
    const uint8_t px[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
    for (size_t i = 0; i < rgba.size(); i += 4) std::copy(px, px + 4, rgba.begin() + long(i));
}

Color Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Writes outside the image are ignored. The version stays as it was, so call touch() after a group
// of edits to have the texture refreshed.
void Image::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

}  // namespace qf
