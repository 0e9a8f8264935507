/*
 * Draws small icons from geometry in code and hands them out as sprites. iconSprite looks in a
 * cache that lives as long as the program; on the first request for an icon it calls draw, which
 * samples shape at the centre of each pixel and turns the signed distance into alpha. shape builds
 * each icon from a few primitives, joined with unite and trimmed with cut, so the order of those
 * calls decides what covers what. Positions are in a square from -1 to 1 with y up, while image
 * rows count down from the top.
 */
#include "screens/UiIcons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace qf::content {
namespace {

// Signed distances in the icon's square [-1, 1]^2, y up; negative inside.
using Shape = std::function<float(Vec2)>;

float segment(Vec2 p, Vec2 a, Vec2 b, float width) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - width;
}
float disc(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }
// width is half the band here too: radius 0.8 with width 0.16 covers 0.64 to 0.96.
float ring(Vec2 p, Vec2 c, float r, float width) { return std::abs(glm::length(p - c) - r) - width; }
// half is the full half size with the rounding included, so a larger round trims the corners and
// does not grow the box. Keep round no larger than the smaller half. The first term measures
// outside the box, the second inside.
float box(Vec2 p, Vec2 c, Vec2 half, float round = 0) {
    const Vec2 d = glm::abs(p - c) - half + Vec2(round);
    return glm::length(glm::max(d, Vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - round;
}
// A convex polygon given anticlockwise.
float polygon(Vec2 p, std::initializer_list<Vec2> pts) {
    const std::vector<Vec2> v(pts);
    float d = -1e9f;
    for (size_t i = 0; i < v.size(); ++i) {
        const Vec2 a = v[i], b = v[(i + 1) % v.size()];
        // The edge turned a quarter clockwise, which points outwards only for anticlockwise
        // corners: an edge running right, (1, 0), gives (0, -1), down and out. Clockwise corners
        // would turn the sides inside out. Neighbouring corners must differ, or normalize gets a
        // zero vector.
        const Vec2 n = glm::normalize(Vec2(b.y - a.y, a.x - b.x));
        // The point is inside only if it is behind every edge, so the largest distance decides.
        // Past a corner this is less than the true distance, which matters little as only values
        // near zero affect the drawing.
        d = std::max(d, glm::dot(p - a, n));
    }
    return d;
}
float unite(float a, float b) { return std::min(a, b); }
// Removes b from a: negating b swaps its inside and outside, and max keeps what lies in both.
// Parts united afterwards are not cut.
float cut(float a, float b) { return std::max(a, -b); }
// The angle of p, degrees clockwise from straight up, in [0, 360).
float clockAngle(Vec2 p) {
    // x and y are swapped on purpose, to measure from up and clockwise: (1, 0) gives 90, and (-1,
    // 0) gives -90, which becomes 270.
    float a = std::atan2(p.x, p.y) * math::kRad2Deg;
    return a < 0 ? a + 360 : a;
}

float shape(Icon icon, Vec2 p) {
    switch (icon) {
    case Icon::None: return 1;
    case Icon::Pause: return unite(box(p, {-0.32f, 0}, {0.16f, 0.62f}, 0.05f), box(p, {0.32f, 0}, {0.16f, 0.62f}, 0.05f));
    case Icon::Play: return polygon(p, {{-0.45f, -0.65f}, {0.7f, 0}, {-0.45f, 0.65f}});
    case Icon::View: {
        // A camera: body, lens and viewfinder bump.
        float body = box(p, {0, -0.1f}, {0.8f, 0.5f}, 0.12f);
        body = unite(body, box(p, {-0.25f, 0.45f}, {0.28f, 0.14f}, 0.05f));
        // The lens hole is cut before the smaller disc is added, which leaves a clear ring from
        // 0.2 to 0.36 around it.
        return unite(cut(body, disc(p, {0, -0.1f}, 0.36f)), disc(p, {0, -0.1f}, 0.2f));
    }
    case Icon::Reset: {
        // A circular arrow, open at the top right, its head pointing clockwise.
        const float a = clockAngle(p);
        float arc = ring(p, {0, 0}, 0.55f, 0.12f);
        // Raising the distance to at least 0.2 puts this wedge well outside the shape, so it draws
        // fully clear.
        if (a > 20 && a < 80) arc = std::max(arc, 0.2f);
        const float head = polygon(p, {{0.05f, 0.38f}, {0.45f, 0.78f}, {0.05f, 0.95f}});
        return unite(arc, head);
    }
    case Icon::Lights: {
        // A beacon dome on a base, with rays.
        float d = unite(box(p, {0, -0.55f}, {0.62f, 0.12f}, 0.04f), cut(disc(p, {0, -0.42f}, 0.45f), -(p.y + 0.42f)));
        d = unite(d, segment(p, {0, 0.25f}, {0, 0.75f}, 0.07f));
        d = unite(d, segment(p, {-0.55f, 0.1f}, {-0.85f, 0.4f}, 0.07f));
        d = unite(d, segment(p, {0.55f, 0.1f}, {0.85f, 0.4f}, 0.07f));
        return d;
    }
    case Icon::Nitro:
        // A lightning bolt.
        return unite(polygon(p, {{-0.1f, -0.05f}, {0.35f, 0.85f}, {-0.45f, 0.0f}}),
                     polygon(p, {{0.1f, 0.05f}, {-0.35f, -0.85f}, {0.45f, 0.0f}}));
    case Icon::HandBrake: {
        // A ring between two brackets, with a "!" inside.
        float d = ring(p, {0, 0}, 0.5f, 0.09f);
        const float a = clockAngle(p);
        // Keeps the outer ring only within 55 degrees either side of left (270) and right (90).
        if ((a > 215 && a < 325) || (a > 35 && a < 145)) d = unite(d, ring(p, {0, 0}, 0.8f, 0.07f));
        d = unite(d, segment(p, {0, -0.02f}, {0, 0.24f}, 0.08f));
        return unite(d, disc(p, {0, -0.24f}, 0.09f));
    }
    case Icon::Gas: return polygon(p, {{-0.7f, -0.35f}, {0.7f, -0.35f}, {0, 0.55f}});
    case Icon::Brake: return polygon(p, {{0.7f, 0.35f}, {-0.7f, 0.35f}, {0, -0.55f}});
    case Icon::Left: return polygon(p, {{0.35f, -0.7f}, {0.35f, 0.7f}, {-0.55f, 0}});
    case Icon::Right: return polygon(p, {{-0.35f, 0.7f}, {-0.35f, -0.7f}, {0.55f, 0}});
    case Icon::Coin: return unite(ring(p, {0, 0}, 0.72f, 0.1f), box(p, {0, 0}, {0.1f, 0.36f}, 0.04f));
    case Icon::Fuel: {
        // A pump: body, window cut out, hose.
        float body = cut(box(p, {-0.2f, -0.05f}, {0.42f, 0.72f}, 0.08f), box(p, {-0.2f, 0.3f}, {0.26f, 0.2f}));
        float hose = segment(p, {0.22f, 0.25f}, {0.6f, 0.1f}, 0.07f);
        hose = unite(hose, segment(p, {0.6f, 0.1f}, {0.6f, -0.5f}, 0.07f));
        return unite(body, hose);
    }
    case Icon::Home:
        return unite(polygon(p, {{-0.85f, 0.05f}, {0.85f, 0.05f}, {0, 0.8f}}),
                     cut(box(p, {0, -0.35f}, {0.55f, 0.42f}), box(p, {0, -0.5f}, {0.16f, 0.28f})));
    case Icon::Garage: {
        // A bike side on.
        float d = unite(ring(p, {-0.52f, -0.3f}, 0.3f, 0.08f), ring(p, {0.52f, -0.3f}, 0.3f, 0.08f));
        d = unite(d, segment(p, {-0.52f, -0.3f}, {-0.05f, 0.1f}, 0.07f));
        d = unite(d, segment(p, {-0.3f, 0.15f}, {0.3f, 0.15f}, 0.12f));
        d = unite(d, segment(p, {0.52f, -0.3f}, {0.32f, 0.45f}, 0.07f));
        return d;
    }
    case Icon::Settings: {
        // A cog: a toothed ring.
        const float a = std::atan2(p.y, p.x);
        // The cosine is positive in eight sectors of 22.5 degrees, giving eight teeth of radius
        // 0.76 with gaps at 0.592 between them.
        const float r = 0.62f + 0.14f * (std::cos(a * 8) > 0 ? 1.0f : -0.2f);
        return cut(glm::length(p) - r, disc(p, {0, 0}, 0.26f));
    }
    case Icon::Video:
        return unite(box(p, {-0.15f, 0}, {0.55f, 0.42f}, 0.1f), polygon(p, {{0.4f, 0}, {0.85f, -0.4f}, {0.85f, 0.4f}}));
    case Icon::Clock: {
        float d = ring(p, {0, 0}, 0.7f, 0.09f);
        d = unite(d, segment(p, {0, 0}, {0, 0.48f}, 0.08f));
        return unite(d, segment(p, {0, 0}, {0.36f, 0}, 0.08f));
    }
    case Icon::Parking: {
        // A P in a rounded square.
        float d = std::abs(box(p, {0, 0}, {0.78f, 0.78f}, 0.2f)) - 0.07f;
        d = unite(d, segment(p, {-0.22f, -0.45f}, {-0.22f, 0.45f}, 0.1f));
        float bowl = ring(p, {0.02f, 0.2f}, 0.2f, 0.1f);
        // Left of the ring's centre its curve is replaced by two straight bars at y 0.4 and 0.0,
        // the ring's top and bottom, so the bowl meets the stem squarely.
        if (p.x < 0.02f) bowl = unite(segment(p, {-0.22f, 0.4f}, {0.02f, 0.4f}, 0.1f), segment(p, {-0.22f, 0.0f}, {0.02f, 0.0f}, 0.1f));
        return unite(d, bowl);
    }
    case Icon::Ring: return ring(p, {0, 0}, 0.8f, 0.16f);
    case Icon::Case: {
        // A briefcase: body, lid seam cut out, handle.
        float d = cut(box(p, {0, -0.15f}, {0.8f, 0.52f}, 0.1f), box(p, {0, 0.02f}, {0.84f, 0.04f}));
        // The handle is hollowed before it is joined: its hole reaches down to 0.32, below the
        // body's top at 0.37, and would notch the body if cut afterwards.
        return unite(d, cut(box(p, {0, 0.48f}, {0.3f, 0.2f}, 0.08f), box(p, {0, 0.44f}, {0.17f, 0.12f})));
    }
    case Icon::Bomb: {
        // A round bomb with its fuse and spark.
        float d = unite(disc(p, {-0.12f, -0.18f}, 0.6f), box(p, {0.26f, 0.38f}, {0.14f, 0.14f}, 0.03f));
        d = unite(d, segment(p, {0.3f, 0.5f}, {0.55f, 0.72f}, 0.06f));
        return unite(d, disc(p, {0.66f, 0.8f}, 0.13f));
    }
    case Icon::Bag: {
        // A money bag: round sack, tied neck, a coin slot.
        float d = unite(disc(p, {0, -0.3f}, 0.58f), polygon(p, {{-0.18f, 0.18f}, {0.18f, 0.18f}, {0.4f, 0.75f}, {-0.4f, 0.75f}}));
        // Clears a band from y 0.23 to 0.33, which parts the neck from the sack.
        d = cut(d, box(p, {0, 0.28f}, {0.4f, 0.05f}));
        return cut(d, box(p, {0, -0.3f}, {0.07f, 0.3f}, 0.03f));
    }
    case Icon::Heart:
        return unite(unite(disc(p, {-0.32f, 0.22f}, 0.38f), disc(p, {0.32f, 0.22f}, 0.38f)),
                     polygon(p, {{-0.67f, 0.08f}, {0, -0.75f}, {0.67f, 0.08f}, {0, 0.3f}}));
    case Icon::Car: {
        // A car side on: body, cabin with its windows cut out, two wheels.
        float d = box(p, {0, -0.2f}, {0.85f, 0.22f}, 0.1f);
        d = unite(d, polygon(p, {{-0.5f, -0.05f}, {0.5f, -0.05f}, {0.3f, 0.4f}, {-0.35f, 0.4f}}));
        d = cut(d, polygon(p, {{-0.38f, 0.05f}, {0.36f, 0.05f}, {0.22f, 0.3f}, {-0.28f, 0.3f}}));
        // Wheel arches of radius 0.26 come out first, then wheels of 0.18 go in, leaving a clear
        // gap of 0.08. Adding the wheels earlier would erase them.
        d = cut(d, disc(p, {-0.48f, -0.42f}, 0.26f));
        d = cut(d, disc(p, {0.48f, -0.42f}, 0.26f));
        return unite(unite(d, disc(p, {-0.48f, -0.42f}, 0.18f)), disc(p, {0.48f, -0.42f}, 0.18f));
    }
    case Icon::Heli: {
        // A helicopter: cabin, tail boom and fin, rotor, skids.
        float d = unite(disc(p, {-0.2f, -0.05f}, 0.36f), segment(p, {0.05f, 0.02f}, {0.78f, 0.12f}, 0.08f));
        d = unite(d, segment(p, {0.78f, 0.05f}, {0.82f, 0.35f}, 0.07f));
        d = unite(d, segment(p, {-0.85f, 0.5f}, {0.45f, 0.5f}, 0.05f));
        d = unite(d, segment(p, {-0.2f, 0.3f}, {-0.2f, 0.5f}, 0.06f));
        d = unite(d, segment(p, {-0.6f, -0.6f}, {0.15f, -0.6f}, 0.05f));
        return unite(d, segment(p, {-0.2f, -0.4f}, {-0.2f, -0.6f}, 0.05f));
    }
    case Icon::Check: return unite(segment(p, {-0.6f, 0.02f}, {-0.18f, -0.45f}, 0.13f), segment(p, {-0.18f, -0.45f}, {0.65f, 0.55f}, 0.13f));
    case Icon::Flag:
        return unite(segment(p, {-0.55f, -0.85f}, {-0.55f, 0.8f}, 0.07f), polygon(p, {{-0.5f, 0.05f}, {0.7f, 0.42f}, {-0.5f, 0.8f}}));
    }
    // Reached for a value with no case; a distance of 1 is far outside, so the image stays clear.
    return 1;
}

ImagePtr draw(Icon icon) {
    constexpr int n = 64;
    auto img = std::make_shared<Image>(n, n, Color::clear());
    const float px = 2.0f / n;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Samples pixel centres and flips y: pixel (0, 0) maps to about (-0.984, 0.984), the
            // top left.
            const Vec2 p((float(x) + 0.5f) * px - 1, 1 - (float(y) + 0.5f) * px);
            // Softens the edge over one and a half pixels: a distance of 0 gives alpha 0.5, -0.023
            // or less gives 1, and 0.023 or more gives 0.
            const float a = std::clamp(0.5f - shape(icon, p) / (1.5f * px), 0.0f, 1.0f);
            if (a > 0) img->setPixel(x, y, Color(1, 1, 1, a));
        }
    return img;
}

}  // namespace

Sprite iconSprite(Icon icon) {
    static std::map<Icon, ImagePtr> made;
    Sprite s;
    if (icon == Icon::None) return s;
    // A first request inserts a null pointer here; the reference lets the next line fill that same
    // entry, so each icon is drawn once.
    ImagePtr& img = made[icon];
    if (!img) img = draw(icon);
    s.image = img;
    return s;
}

}  // namespace qf::content
