/*
 * Paints the world's pictures in code and hands them out through get(), which paints a kind on its
 * first request and keeps it for the rest of the run. A painter fills a Canvas through each(), in
 * some cases draws details over that, and turns the result into an Image with mipmaps. The
 * variation comes from an integer hash with fixed seeds, so a picture is the same on every run.
 * Lattice and pixel coordinates wrap, which lets noise and drawn details run across the edges when
 * a picture repeats.
 */
#include "world/WorldTextures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>

namespace qf::content {
namespace {

// The casts to unsigned make negative coordinates and overflow well defined. The shifts fold high
// bits into the low ones, which hash01() uses.
uint32_t hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Keeps 24 bits, as many as a float holds exactly, so the result runs from 0 to 1 with both ends
// possible.
float hash01(int x, int y, uint32_t seed) { return float(hash(x, y, seed) & 0xffffffu) / float(0xffffff); }

// C++'s % keeps the sign, hence the second step: -1 with period 16 gives -1, then 15. The period
// must be positive.
int wrap(int v, int period) { return ((v % period) + period) % period; }

// Value noise on a lattice of `period` cells across the picture, so it tiles.
float noise(float u, float v, int period, uint32_t seed) {
    // With period 4, u = 0.9 gives x = 3.6: cell 3, and a right-hand neighbour 4 that wraps to 0,
    // the value found at the left edge. The fraction 0.6 is eased to 0.648, so the slope is zero
    // at cell borders and no creases show.
    const float x = u * float(period), y = v * float(period);
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) { return hash01(wrap(x0 + i, period), wrap(y0 + j, period), seed); };
    const float a = at(0, 0) + (at(1, 0) - at(0, 0)) * fx;
    const float b = at(0, 1) + (at(1, 1) - at(0, 1)) * fx;
    return a + (b - a) * fy;
}

// Octaves of noise from `period` cells up, in 0..1.
float fbm(float u, float v, int period, int octaves, uint32_t seed) {
    // Each octave doubles the cells and halves the strength. Dividing by the summed weights (1.875
    // for four octaves) keeps the result in 0..1, and whole periods keep it tiling.
    float sum = 0, weight = 0, amp = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += noise(u, v, period << i, seed + uint32_t(i) * 101u) * amp;
        weight += amp;
        amp *= 0.5f;
    }
    return sum / weight;
}

float smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A picture in floating-point colours, stored row by row. at() wraps both coordinates, so details
// may be drawn past an edge; each() passes u and v at pixel centres, along with a reference the
// painter writes to.
struct Canvas {
    int w, h;
    std::vector<Color> px;
    Canvas(int w_, int h_, Color fill = Color::white()) : w(w_), h(h_), px(size_t(w_ * h_), fill) {}
    Color& at(int x, int y) { return px[size_t(wrap(y, h) * w + wrap(x, w))]; }
    // Multiplies the colour of a pixel (wrapping round the edges).
    void darken(int x, int y, float k) {
        // A factor above 1 brightens, as the stones in paintDirt() use it. Alpha is left alone.
        Color& c = at(x, y);
        c.r *= k, c.g *= k, c.b *= k;
    }
    template <class F>
    void each(F f) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) f(x, y, (float(x) + 0.5f) / float(w), (float(y) + 0.5f) / float(h), at(x, y));
    }
    ImagePtr image() const {
        auto img = std::make_shared<Image>(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img->setPixel(x, y, px[size_t(y * w + x)]);
        img->mipmaps = true;
        return img;
    }
};

Color grey(float v, float a = 1) { return {v, v, v, a}; }

// A thin dark line wandering across the picture, wrapping at its edges.
void crack(Canvas& c, uint32_t seed, int steps, float depth) {
    // Walks one pixel per step, turning by at most 0.45 radians each time, so the line bends
    // without doubling back sharply.
    float x = hash01(1, 2, seed) * float(c.w), y = hash01(3, 4, seed) * float(c.h);
    float dir = hash01(5, 6, seed) * 6.283f;
    for (int i = 0; i < steps; ++i) {
        dir += (hash01(i, 7, seed) - 0.5f) * 0.9f;
        x += std::cos(dir);
        y += std::sin(dir);
        c.darken(int(x), int(y), depth);
        // Widens about three steps in ten with a weaker mark: a depth of 0.62 becomes 0.81.
        if (hash01(i, 9, seed) < 0.3f) c.darken(int(x) + 1, int(y), 0.5f + depth * 0.5f);
    }
}

// The order counts: the first pass overwrites every pixel, so the cracks have to follow it, and
// the repair patch comes last to cover any cracks beneath it.
void asphaltBase(Canvas& c, uint32_t seed, bool lanes) {
    c.each([&](int x, int y, float u, float v, Color& p) {
        float g = 0.80f + (fbm(u, v, 16, 4, seed) - 0.5f) * 0.16f;
        g += (noise(u, v, 3, seed + 7) - 0.5f) * 0.10f;  // broad patches of older surface
        const float s = hash01(x, y, seed + 3);
        if (s < 0.05f) g -= 0.10f;
        else if (s > 0.96f) g += 0.10f;  // aggregate catching the light
        if (lanes) {
            // u runs across the street (0.5 the centre line); four lanes of a quarter each side.
            const float m = u * 14.0f - 7.0f;
            // At m = 5 the remainder is 1.5, so inLane is -0.25: a quarter of a metre from the
            // lane's centre. The wheel tracks lie 0.85 either side of it, at 2.6 and 0.9 from the
            // centre line in the first lane.
            const float inLane = std::fmod(std::abs(m), 3.5f) - 1.75f;  // from the lane's centre
            const float tyre = std::abs(std::abs(inLane) - 0.85f);
            g -= 0.07f * (1 - smooth(0.12f, 0.35f, tyre));                 // polished wheel tracks
            g -= 0.06f * (1 - smooth(0.0f, 0.3f, std::abs(inLane))) * noise(u, v, 24, seed + 9);  // drips
            g += 0.04f * (1 - smooth(0.0f, 0.4f, 7.0f - std::abs(m)));  // dust at the kerb
        }
        p = Color(g, g, g * 1.02f);
    });
    for (int i = 0; i < 7; ++i) crack(c, seed + 31u * uint32_t(i), 40 + int(hash01(i, 1, seed) * 60), 0.62f);
    // A repair patch: smoother, darker asphalt with a sealed edge.
    const int pw = c.w / 6, ph = c.h / 4, px0 = int(hash01(8, 8, seed) * float(c.w)), py0 = int(hash01(9, 9, seed) * float(c.h));
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            const bool edge = x == 0 || y == 0 || x == pw - 1 || y == ph - 1;
            Color& p = c.at(px0 + x, py0 + y);
            const float g = edge ? 0.55f : 0.70f + (hash01(x, y, seed + 77) - 0.5f) * 0.04f;
            p = Color(g, g, g * 1.02f);
        }
}

ImagePtr paintRoad() {
    Canvas c(256, 256);
    asphaltBase(c, 11, true);
    return c.image();
}

ImagePtr paintAsphalt() {
    Canvas c(256, 256);
    asphaltBase(c, 23, false);
    return c.image();
}

ImagePtr paintPaving() {
    // Four by four slabs, each a little different, with dark joints.
    Canvas c(128, 128);
    const int slab = 32;
    c.each([&](int x, int y, float u, float v, Color& p) {
        const int sx = x / slab, sy = y / slab, ix = x % slab, iy = y % slab;
        float g = 0.86f + (hash01(sx, sy, 5) - 0.5f) * 0.12f + (fbm(u, v, 16, 3, 6) - 0.5f) * 0.08f;
        // A slab draws its joint on two sides only; the neighbouring slab, or the next repeat of
        // the picture, closes the other two.
        if (ix == 0 || iy == 0) g = 0.52f;
        else if (ix == 1 || iy == 1) g *= 1.06f;        // worn edge catching the light
        else if (ix == slab - 1 || iy == slab - 1) g *= 0.9f;
        if (hash01(x, y, 8) < 0.03f) g -= 0.08f;
        p = grey(g);
    });
    return c.image();
}

ImagePtr paintConcrete() {
    Canvas c(128, 128);
    c.each([&](int x, int y, float u, float v, Color& p) {
        float g = 0.86f + (fbm(u, v, 8, 4, 41) - 0.5f) * 0.14f;
        if (hash01(x, y, 42) < 0.02f) g -= 0.12f;  // pores
        if (y % 64 == 0) g -= 0.08f;             // shuttering joints
        p = grey(g);
    });
    return c.image();
}

ImagePtr paintGrass() {
    Canvas c(256, 256);
    c.each([&](int x, int y, float u, float v, Color& p) {
        // The same noise sets both brightness and dryness, so the bleached spots fall where the
        // grass is already lighter.
        const float patch = fbm(u, v, 4, 3, 51);
        float g = 0.78f + (patch - 0.5f) * 0.35f + (noise(u, v, 64, 52) - 0.5f) * 0.14f;
        const float b = hash01(x, y, 53);
        if (b < 0.12f) g *= 0.78f;       // shadows between blades
        else if (b > 0.9f) g *= 1.15f;   // blade tips
        const float dry = smooth(0.62f, 0.8f, patch);  // sun-bleached spots
        p = Color(g * (1 + 0.35f * dry), g * (1 + 0.08f * dry), g * (1 - 0.2f * dry));
    });
    return c.image();
}

ImagePtr paintDirt() {
    Canvas c(256, 256);
    c.each([&](int x, int y, float u, float v, Color& p) {
        float g = 0.80f + (fbm(u, v, 8, 4, 61) - 0.5f) * 0.30f;
        // Two tyre ruts wandering down the picture.
        for (float lane : {0.3f, 0.7f}) {
            // Two whole waves over v make the ruts meet where the picture repeats. The lane term
            // shifts their phase so the two don't run parallel.
            const float centre = lane + 0.04f * std::sin(v * 6.283f * 2 + lane * 9);
            const float d = std::abs(u - centre);
            g -= 0.10f * (1 - smooth(0.01f, 0.05f, d));
        }
        const float h = hash01(x, y, 62);
        if (h < 0.015f) g += 0.25f;  // pebbles
        else if (h < 0.04f) g -= 0.15f;
        p = Color(g, g * 0.97f, g * 0.92f);
    });
    // Larger stones with a lit top and a shadow below.
    for (int i = 0; i < 60; ++i) {
        const int cx = int(hash01(i, 1, 63) * 256), cy = int(hash01(i, 2, 63) * 256), r = 1 + int(hash01(i, 3, 63) * 3);
        for (int dy = -r; dy <= r + 1; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                if (dx * dx + dy * dy > r * r + 1) continue;
                // Factors above 1 brighten the top. For r = 3, rows -3 to -1 get 1.25, rows 0 and
                // 1 get 1.1, and rows 2 and 3 are darkened to 0.7.
                c.darken(cx + dx, cy + dy, dy < 0 ? 1.25f : dy > r / 2 ? 0.7f : 1.1f);
            }
    }
    return c.image();
}

ImagePtr paintPlanks() {
    // Eight boards along u, with grain along v.
    Canvas c(128, 128);
    c.each([&](int x, int y, float u, float v, Color& p) {
        const int board = x / 16;
        float g = 0.78f + (hash01(board, 0, 71) - 0.5f) * 0.16f;
        g += (noise(u * 0.25f + float(board) * 0.13f, v, 32, 72) - 0.5f) * 0.18f;  // grain
        if (x % 16 == 0) g = 0.35f;
        // The 37 staggers the ends, one to a board: board 0 ends at row 0, board 1 at row 91,
        // board 2 at row 54.
        if ((y + board * 37) % 128 == 0) g = 0.45f;  // board ends
        p = Color(g, g * 0.92f, g * 0.82f);
    });
    return c.image();
}

ImagePtr paintWindows() {
    // One bay of one storey, drawn top row first: wall, lintel, glass, frame, sill.
    Canvas c(64, 64);
    // The parts are painted in layers, each test replacing the colour set before it, so the order
    // of the tests decides what lies on top.
    c.each([&](int x, int y, float u, float v, Color& p) {
        float g = 0.92f + (fbm(u, v, 8, 3, 81) - 0.5f) * 0.08f;
        if (y >= 62) g = 0.78f;  // floor band
        Color col = grey(g);
        const int wx0 = 17, wx1 = 47, wy0 = 12, wy1 = 46;
        if (x >= wx0 - 2 && x < wx1 + 2 && y >= wy0 - 3 && y < wy0) col = grey(0.97f);  // lintel
        if (x >= wx0 - 3 && x < wx1 + 3 && y >= wy1 && y < wy1 + 3) col = grey(1.0f);  // sill
        if (x >= wx0 - 3 && x < wx1 + 3 && y >= wy1 + 3 && y < wy1 + 5) col = grey(0.66f);  // its shadow
        if (x >= wx0 && x < wx1 && y >= wy0 && y < wy1) {
            const float t = float(y - wy0) / float(wy1 - wy0);
            // A slanted reflection, fading out 5 pixels either side of its line. Ten rows down,
            // the line is at 10 * 0.7 + 6 = 13 pixels from the glass's left edge.
            const float streak = (1 - smooth(0.0f, 5.0f, std::abs(float(x - wx0) - float(y - wy0) * 0.7f - 6))) * 0.18f;
            col = Color(0.20f + 0.10f * t + streak, 0.26f + 0.12f * t + streak, 0.36f + 0.12f * t + streak);
            // With whole numbers the middle test holds for x = 32 alone, a bar one pixel wide.
            const bool frame = x < wx0 + 2 || x >= wx1 - 2 || y < wy0 + 2 || y >= wy1 - 2 || std::abs(x - 32) < 1 ||
                               y == wy0 + 11 || y == wy0 + 12;
            if (frame) col = grey(0.96f);
        }
        p = col;
    });
    return c.image();
}

ImagePtr paintGlazing() {
    // One bay of a curtain wall: a spandrel panel, then glass between mullions.
    Canvas c(64, 64);
    c.each([&](int x, int y, float u, float v, Color& p) {
        Color col;
        if (y < 14) {
            const float g = 0.80f + (noise(u, v, 8, 91) - 0.5f) * 0.06f;
            col = grey(y < 2 ? 0.62f : g);
        } else {
            const float t = float(y - 14) / 50.0f;
            const float sky = 0.42f + 0.22f * (1 - t) + (noise(u * 0.5f, v, 4, 92) - 0.5f) * 0.12f;
            col = Color(sky * 0.72f, sky * 0.86f, sky);
        }
        // Painted over the glass last but one, so it also hides the seam: the glass noise uses
        // half of u and doesn't match across the picture's sides. Two neighbouring bays share a
        // mullion of 4 pixels.
        if (x < 2 || x >= 62) col = grey(0.72f);  // mullions
        if (y == 14 || y == 15) col = grey(0.70f);
        p = col;
    });
    return c.image();
}

ImagePtr paintShopfront() {
    // A sign band over a wide window and a door, between two piers.
    Canvas c(128, 64);
    c.each([&](int x, int y, float, float, Color& p) {
        Color col;
        if (y < 14) {
            col = grey(1.0f);  // the sign takes the shop's colour
            // x / 4 splits the band into 4-pixel blocks and paints the even ones, starting at x =
            // 32.
            if (y >= 5 && y < 10 && x > 30 && x < 98 && (x / 4) % 2 == 0) col = grey(0.35f);  // lettering
        } else if (y < 16) {
            col = grey(0.3f);
        } else {
            const float t = float(y - 16) / 48.0f;
            col = Color(0.55f - 0.2f * t, 0.50f - 0.2f * t, 0.40f - 0.15f * t);  // lit interior through glass
            if (x >= 96 && x < 114) col = grey(0.22f);                           // door
            if (y > 58) col = grey(0.45f);                                       // stall riser
        }
        if (x < 6 || x >= 122) col = grey(0.88f);  // piers
        p = col;
    });
    return c.image();
}

ImagePtr paintClouds() {
    Canvas c(256, 256);
    c.each([&](int, int, float u, float v, Color& p) {
        const float n = fbm(u, v, 4, 5, 101);
        // Noise below 0.5 leaves clear sky and from 0.72 the cloud is solid; denser cloud is also
        // whiter.
        const float a = smooth(0.50f, 0.72f, n);
        const float shade = 0.82f + 0.18f * smooth(0.5f, 0.85f, n);
        p = Color(shade, shade, shade * 1.02f, a);
    });
    return c.image();
}

ImagePtr paintGlow() {
    Canvas c(64, 64);
    c.each([&](int, int, float u, float v, Color& p) {
        const float r = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2;
        const float core = 1 - smooth(0.18f, 0.24f, r);
        // r is 1 at the middle of each side and more in the corners, so the halo is gone before
        // the picture ends. The clamp keeps pow() from a negative base, which has no real result
        // for a power of 2.5.
        const float halo = std::pow(std::max(0.0f, 1 - r), 2.5f) * 0.55f;
        p = Color(1, 1, 1, std::clamp(core + halo, 0.0f, 1.0f));
    });
    return c.image();
}

ImagePtr paintStripes() {
    Canvas c(64, 64);
    // A light and a dark stripe take 32 pixels together, which divides 64, so the diagonals
    // continue across the edges.
    c.each([&](int x, int y, float, float, Color& p) { p = grey(((x + y) / 16) % 2 == 0 ? 1.0f : 0.16f); });
    return c.image();
}

ImagePtr paintFields() {
    // Patchwork fields between hedges, some ploughed in rows, with woods here and there.
    Canvas c(256, 256);
    const std::array<Color, 6> crops = {{{0.46f, 0.62f, 0.30f}, {0.62f, 0.66f, 0.32f}, {0.78f, 0.70f, 0.38f},
                                          {0.52f, 0.42f, 0.28f}, {0.36f, 0.52f, 0.26f}, {0.70f, 0.74f, 0.45f}}};
    c.each([&](int x, int y, float u, float v, Color& p) {
        // Warp the grid a little so the fields are not square.
        const float wu = u + (noise(u, v, 4, 121) - 0.5f) * 0.08f, wv = v + (noise(u, v, 4, 122) - 0.5f) * 0.08f;
        // Six by six fields. The warp moves a border by up to 0.04 of the picture, about a quarter
        // of a field.
        const float gu = wu * 6, gv = wv * 6;
        const int cx = int(std::floor(gu)), cy = int(std::floor(gv));
        const float fx = gu - float(cx), fy = gv - float(cy);
        // The warp can give cell -1 or 6; wrapping makes -1 the same field as 5, so a field cut by
        // the edge goes on at the other side.
        const uint32_t cell = hash(wrap(cx, 6), wrap(cy, 6), 123);
        Color col = crops[cell % crops.size()];
        if (cell % 7 == 0) col = Color(0.20f, 0.34f, 0.18f) ;  // a wood
        const bool rows = (cell >> 8) % 3 == 0;
        float g = 0.92f + (fbm(u, v, 16, 3, 124) - 0.5f) * 0.16f;
        // One hash decides the whole field: its remainders pick the crop or a wood, and higher
        // bits the ploughing and its direction. A ploughed field has 20 dark rows.
        if (rows && int((((cell >> 12) & 1) ? fx : fy) * 40) % 2 == 0) g *= 0.9f;
        if (cell % 7 == 0) g *= 0.8f + 0.4f * hash01(x, y, 125);
        const float edge = std::min({fx, fy, 1 - fx, 1 - fy});
        if (edge < 0.025f) col = Color(0.24f, 0.34f, 0.20f), g = 1;  // hedges
        p = Color(col.r * g, col.g * g, col.b * g);
    });
    return c.image();
}

ImagePtr paintBay() {
    // The whole bay in one picture, stretched over it: frame, floor and a chevron at the head.
    Canvas c(64, 128);
    c.each([&](int x, int y, float u, float v, Color& p) {
        float g = 0.30f + (fbm(u, v, 8, 3, 131) - 0.5f) * 0.08f;
        const int edge = std::min({x, y, 63 - x, 127 - y});
        if (edge < 4) g = 0.95f;
        // cy runs from 0 at v = 0.1 to 0.6 at v = 0.25. The stroke follows cx / 2 = 0.6 - cy, so
        // it meets at the middle near v = 0.25 and its arms reach the sides near v = 0.125.
        const float cx = std::abs(u - 0.5f) * 2, cy = v * 4 - 0.4f;  // a chevron near row 0
        if (cy > 0 && cy < 0.6f && std::abs(cx * 0.5f - (0.6f - cy)) < 0.08f) g = 0.92f;
        p = Color(g, g, g * 1.03f);
    });
    return c.image();
}

}  // namespace

ImagePtr WorldTextures::get(Kind kind) {
    static std::array<ImagePtr, size_t(Kind::Count)> made;
    static std::mutex lock;
    // The lock is held while painting, so a second caller waits for the finished picture instead
    // of painting it again.
    std::lock_guard<std::mutex> guard(lock);
    // Count is the array's size, one past the last slot, so it must not be passed as a kind.
    // Callers share the stored picture, and a change to it would show everywhere.
    ImagePtr& slot = made[size_t(kind)];
    if (slot) return slot;
    switch (kind) {
        case Kind::Road: slot = paintRoad(); break;
        case Kind::Asphalt: slot = paintAsphalt(); break;
        case Kind::Paving: slot = paintPaving(); break;
        case Kind::Concrete: slot = paintConcrete(); break;
        case Kind::Grass: slot = paintGrass(); break;
        case Kind::Dirt: slot = paintDirt(); break;
        case Kind::Planks: slot = paintPlanks(); break;
        case Kind::Windows: slot = paintWindows(); break;
        case Kind::Glazing: slot = paintGlazing(); break;
        case Kind::Shopfront: slot = paintShopfront(); break;
        case Kind::Clouds: slot = paintClouds(); break;
        case Kind::Glow: slot = paintGlow(); break;
        case Kind::Stripes: slot = paintStripes(); break;
        case Kind::Fields: slot = paintFields(); break;
        case Kind::Bay: slot = paintBay(); break;
        case Kind::Count: break;
    }
    return slot;
}

// Matches the scale the painters assume: the road's 14 m is the span its lane wear is laid out
// over. Kinds without a size of their own give 1.
float WorldTextures::metresPerRepeat(Kind kind) {
    switch (kind) {
        case Kind::Road: return 14;
        case Kind::Asphalt: return 9;
        case Kind::Paving: return 2.4f;
        case Kind::Concrete: return 5;
        case Kind::Grass: return 9;
        case Kind::Dirt: return 10;
        case Kind::Planks: return 2;
        case Kind::Stripes: return 1.2f;
        default: return 1;
    }
}

}  // namespace qf::content
