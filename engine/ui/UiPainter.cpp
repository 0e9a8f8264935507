/*
 * Turns rectangles, tiled pictures and convex polygons into indexed triangles in list_. tiles
 * draws through quad and quad through convex, so clipping happens in one place. cut splits
 * oversized pictures beforehand, with offsets counted from the picture's top left, and tiles
 * converts these to y-up positions.
 */
#include "engine/ui/UiPainter.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace qf {
namespace {

Vertex2D mix(const Vertex2D& a, const Vertex2D& b, float t) {
    Vertex2D v;
    v.position = a.position + (b.position - a.position) * t;
    v.uv = a.uv + (b.uv - a.uv) * t;
    v.color = {a.color.r + (b.color.r - a.color.r) * t, a.color.g + (b.color.g - a.color.g) * t,
               a.color.b + (b.color.b - a.color.b) * t, a.color.a + (b.color.a - a.color.a) * t};
    return v;
}

// One Sutherland-Hodgman pass: keeps the side where dist >= 0.
template <class Dist>
std::vector<Vertex2D> clipAgainst(const std::vector<Vertex2D>& in, Dist dist) {
    std::vector<Vertex2D> out;
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const Vertex2D& a = in[i];
        const Vertex2D& b = in[(i + 1) % n];
        float da = dist(a.position), db = dist(b.position);
        if (da >= 0) out.push_back(a);
        // The edge crosses the border, so the crossing point is added. The signs differ, which
        // keeps da - db from being 0; distances 3 and -1 give t = 0.75.
        if ((da >= 0) != (db >= 0)) out.push_back(mix(a, b, da / (da - db)));
    }
    return out;
}

}  // namespace

std::vector<UiPainter::Tile> UiPainter::cut(const ImagePtr& image, int maxSide) {
    if (!image) return {};
    // A limit of 0 or less means no limit; a picture that fits is shared, not copied.
    if (maxSide <= 0 || (image->width <= maxSide && image->height <= maxSide)) return {{0, 0, image}};
    std::vector<Tile> out;
    for (int y = 0; y < image->height; y += maxSide)
        for (int x = 0; x < image->width; x += maxSide) {
            auto t = std::make_shared<Image>();
            // The last column and row take what is left: a width of 5000 with a limit of 2048
            // gives 2048, 2048 and 904.
            t->width = std::min(maxSide, image->width - x);
            t->height = std::min(maxSide, image->height - y);
            t->rgba.resize(size_t(t->width) * size_t(t->height) * 4);
            for (int row = 0; row < t->height; ++row) {
                const uint8_t* src = &image->rgba[(size_t(y + row) * size_t(image->width) + size_t(x)) * 4];
                std::copy(src, src + size_t(t->width) * 4, &t->rgba[size_t(row) * size_t(t->width) * 4]);
            }
            out.push_back({x, y, std::move(t)});
        }
    return out;
}

void UiPainter::tiles(const std::vector<Tile>& tiles, Vec2 origin, int height, Color c) {
    for (const Tile& t : tiles) {
        const float w = float(t.image->width), h = float(t.image->height);
        // origin is the bottom left of the whole picture. At height 3000, a tile at y 2048 that is
        // 952 high lands at offset 0, the bottom.
        quad({origin.x + float(t.x), origin.y + float(height - t.y) - h, w, h}, c, t.image);
    }
}

// uvMin belongs to the bottom left corner and need not be the smaller value: UiImage passes the
// larger v there because v runs downwards.
void UiPainter::quad(const Rectangle& r, Color c, const ImagePtr& texture, Vec2 uvMin, Vec2 uvMax) {
    if (r.width <= 0 || r.height <= 0) return;
    convex({{{r.x, r.y}, {uvMin.x, uvMin.y}, c},
            {{r.xMax(), r.y}, {uvMax.x, uvMin.y}, c},
            {{r.xMax(), r.yMax()}, {uvMax.x, uvMax.y}, c},
            {{r.x, r.yMax()}, {uvMin.x, uvMax.y}, c}},
           texture);
}

void UiPainter::convex(std::vector<Vertex2D> poly, const ImagePtr& texture) {
    if (clip_) {
        const Rectangle k = *clip_;
        poly = clipAgainst(poly, [&](Vec2 p) { return p.x - k.x; });
        poly = clipAgainst(poly, [&](Vec2 p) { return k.xMax() - p.x; });
        poly = clipAgainst(poly, [&](Vec2 p) { return p.y - k.y; });
        poly = clipAgainst(poly, [&](Vec2 p) { return k.yMax() - p.y; });
    }
    // A polygon wholly outside the clip has been emptied by now; this also keeps size() - 2 below
    // from wrapping around.
    if (poly.size() < 3) return;
    std::vector<uint32_t> idx;
    idx.reserve((poly.size() - 2) * 3);
    // A fan around vertex 0, which fits because the polygon is convex: four corners give 0 1 2 and
    // 0 2 3.
    for (uint32_t i = 1; i + 1 < poly.size(); ++i) {
        idx.push_back(0);
        idx.push_back(i);
        idx.push_back(i + 1);
    }
    list_.addTriangles(poly, idx, texture);
}

}  // namespace qf
