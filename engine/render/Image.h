#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace qf {

// CPU-side RGBA8 pixels, row 0 at the top. Renderers upload it as a texture and
// re-upload when `version` changes.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4
    uint64_t version = 1;
    // Scene textures seen from afar (ground, facades) ask for mipmaps, so they
    // average out instead of sparkling.
    bool mipmaps = false;

    Image() = default;
    Image(int w, int h, Color fill = Color::white());
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color c);
    void touch() { ++version; }
};

using ImagePtr = std::shared_ptr<const Image>;

// A region of an image drawn as one picture (UI images, cursor, particles).
struct Sprite {
    ImagePtr image;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // texture rectangle, v downwards
};

}  // namespace qf
