/*
 * Builds meshes from numbers alone: lofted bodies, fenders, and wheel parts swept about the X axis
 * with an outer radius of about 1. Each shape gathers vertices and triangles in a Build, passing
 * an outward hint with each face so that its winding comes out right, and finish then moves the
 * arrays into a Mesh. Lofts share vertices along their walls and have their normals recalculated,
 * while the other shapes give each face its own corners and a flat normal. Shapes made through the
 * cache are built once per key and then shared.
 */
#include "world/ShapeKit.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace qf::content {
namespace {

constexpr float kPi = 3.14159265358979f;

// Triangles are wound so that their face normal agrees with an outward hint; the
// renderer culls the other side.
struct Build {
    // Parallel arrays: add() pushes to all three, so one index serves position, normal and colour.
    // Pushing to one alone would shift the rest.
    std::vector<Vec3> v, n;
    std::vector<Color> c;
    std::vector<uint32_t> t;
    // Unless this is set, finish leaves the gathered colours out of the mesh.
    bool colours = false;

    uint32_t add(Vec3 p, Vec3 normal = Vec3(0.0f), Color col = Color::white()) {
        v.push_back(p);
        n.push_back(normal);
        c.push_back(col);
        return uint32_t(v.size() - 1);
    }
    void tri(uint32_t a, uint32_t b, uint32_t cc, Vec3 hint) {
        Vec3 face = glm::cross(v[b] - v[a], v[cc] - v[a]);
        // Drops triangles with next to no area, such as those with two corners in one place; their
        // normal would have no usable direction.
        if (glm::dot(face, face) < 1e-14f) return;
        if (glm::dot(face, hint) < 0) std::swap(b, cc);
        t.insert(t.end(), {a, b, cc});
    }
    // A flat four-cornered face with its own vertices.
    void flat(Vec3 a, Vec3 b, Vec3 cc, Vec3 d, Vec3 hint, Color col) {
        // The cross product of the diagonals still gives a normal when two neighbouring corners
        // coincide, as where the hub profile in rim() reaches the axle. One of the two triangles
        // is then empty and tri() drops it.
        Vec3 f = glm::cross(cc - a, d - b);
        if (glm::dot(f, f) < 1e-14f) return;
        f = glm::normalize(f);
        if (glm::dot(f, hint) < 0) f = -f;
        uint32_t i0 = add(a, f, col), i1 = add(b, f, col), i2 = add(cc, f, col), i3 = add(d, f, col);
        // f already points outward, so using it as the hint winds both halves the same way.
        tri(i0, i1, i2, f);
        tri(i0, i2, i3, f);
    }
    // A box from p0 to p1 with square ends of half width w0 and w1; `side` fixes its roll.
    void beam(Vec3 p0, Vec3 p1, float w0, float w1, Vec3 side, Color col, bool open = false) {
        Vec3 along = glm::normalize(p1 - p0);
        // Takes out the part of side that runs along the beam. The two ends must differ and side
        // must not be parallel to the beam, or normalize divides by zero.
        Vec3 s = glm::normalize(side - along * glm::dot(side, along));
        Vec3 u = glm::cross(along, s);
        Vec3 a[4], b[4];
        // The signs go round the square in turn, so corners i and i + 1 always share an edge and
        // bound one long face.
        const float sx[4] = {1, 1, -1, -1}, uy[4] = {1, -1, -1, 1};
        for (int i = 0; i < 4; ++i) {
            a[i] = p0 + (s * sx[i] + u * uy[i]) * w0;
            b[i] = p1 + (s * sx[i] + u * uy[i]) * w1;
        }
        const Vec3 mid = (p0 + p1) * 0.5f;
        for (int i = 0; i < 4; ++i) {
            int j = (i + 1) % 4;
            flat(a[i], a[j], b[j], b[i], (a[i] + a[j] + b[i] + b[j]) * 0.25f - mid, col);
        }
        // Callers leave the ends open when they are buried in another part.
        if (!open) {
            flat(a[0], a[1], a[2], a[3], -along, col);
            flat(b[0], b[1], b[2], b[3], along, col);
        }
    }
    // Moves the arrays out, so a Build is good for one mesh. Smooth shading needs vertices and
    // triangles set first, as the normals are worked out from them.
    MeshPtr finish(const std::string& name, bool smooth) {
        auto m = std::make_shared<Mesh>(name);
        m->setVertices(std::move(v));
        m->setTriangles(std::move(t));
        if (smooth)
            m->recalculateNormals();
        else
            m->setNormals(std::move(n));
        if (colours) m->setColors(std::move(c));
        return m;
    }
};

// Bends a sine or cosine into a superellipse. Power 2 gives exponent 1 and a plain ellipse; power
// 4 gives exponent 0.5, so 0.25 becomes 0.5 and the outline grows squarer. The sign is put back
// afterwards because pow of a negative number with a fractional exponent is not a number.
float shaped(float u, float power) {
    const float a = std::pow(std::fabs(u), 2.0f / std::max(power, 0.5f));
    return u < 0 ? -a : a;
}

// A ring swept about the X axis: angle `a` turns from +Y towards +Z.
Vec3 radial(float a) { return {0, std::cos(a), std::sin(a)}; }
// The derivative of radial(): the way a point moves as the angle grows, +Z at the top of the
// wheel.
Vec3 tangent(float a) { return {0, -std::sin(a), std::cos(a)}; }
// A profile point (x across the wheel, r out from the axle) at angle a.
Vec3 swept(Vec2 p, float a) { return Vec3(p.x, 0, 0) + radial(a) * p.y; }

// Sweeps a closed or open profile about X with flat faces, one band per step;
// `centre` (x, r) is inside the profile and points the faces outward.
void sweep(Build& b, const std::vector<Vec2>& profile, bool closed, int steps, Vec2 centre,
           const std::function<Color(size_t)>& colourOf) {
    // A closed profile has one more band, from its last point back to the first: four points make
    // four bands closed, three open.
    const size_t count = closed ? profile.size() : profile.size() - 1;
    for (int s = 0; s < steps; ++s) {
        const float a0 = 2 * kPi * float(s) / float(steps), a1 = 2 * kPi * float(s + 1) / float(steps);
        // The hint is taken halfway through the step, where the flat face's own normal lies.
        const float am = (a0 + a1) * 0.5f;
        for (size_t m = 0; m < count; ++m) {
            const Vec2 p = profile[m], q = profile[(m + 1) % profile.size()];
            const Vec2 out = (p + q) * 0.5f - centre;
            const Vec3 hint = Vec3(out.x, 0, 0) + radial(am) * out.y;
            b.flat(swept(p, a0), swept(q, a0), swept(q, a1), swept(p, a1), hint, colourOf(m));
        }
    }
}

}  // namespace

// Places a ring of points at each section, joins neighbouring rings with walls, and caps both ends
// if the ring goes all the way round. With fewer than two sections there are no faces.
MeshPtr ShapeKit::loft(const std::string& name, Axis axis, const std::vector<Section>& sections, int segments,
                       float arc, float turn) {
    Build b;
    segments = std::max(3, segments);
    const bool closed = arc >= 1;
    // A full ring meets its own first point, while an open arc needs a point at each end: 8
    // segments take 8 points closed and 9 open.
    const int ring = closed ? segments : segments + 1;
    auto point = [&](const Section& s, float a) {
        const float across = s.centre.x + s.half.x * shaped(std::sin(a), s.power);
        const float other = s.centre.y + s.half.y * shaped(std::cos(a), s.power);
        return axis == Axis::Y ? Vec3(across, s.at, other) : Vec3(across, other, s.at);
    };
    auto middle = [&](const Section& s) {
        return axis == Axis::Y ? Vec3(s.centre.x, s.at, s.centre.y) : Vec3(s.centre.x, s.centre.y, s.at);
    };
    auto angleOf = [&](int j) {
        // An open arc is centred on turn, in whole turns: arc 0.5 with turn 0 runs from -90 to +90
        // degrees about the direction where the cosine is 1. A full ring ignores turn.
        return closed ? 2 * kPi * float(j) / float(segments)
                      : 2 * kPi * turn + kPi * arc * (2 * float(j) / float(segments) - 1);
    };
    for (const Section& s : sections)
        for (int j = 0; j < ring; ++j) b.add(point(s, angleOf(j)));
    for (size_t i = 0; i + 1 < sections.size(); ++i) {
        const Vec3 mid = (middle(sections[i]) + middle(sections[i + 1])) * 0.5f;
        for (int j = 0; j < segments; ++j) {
            // Ring i starts at vertex i * ring. With 8 points, i = 1 and j = 7, the corners are
            // 15, 8, 16 and 23, the modulo closing the ring. In an open arc it never wraps.
            const uint32_t a = uint32_t(i * size_t(ring) + size_t(j));
            const uint32_t bb = uint32_t(i * size_t(ring) + size_t((j + 1) % ring));
            const uint32_t c = bb + uint32_t(ring), d = a + uint32_t(ring);
            const Vec3 hint = (b.v[a] + b.v[bb] + b.v[c] + b.v[d]) * 0.25f - mid;
            b.tri(a, bb, c, hint);
            b.tri(a, c, d, hint);
        }
    }
    if (closed && sections.size() > 1) {
        const Vec3 axisDir = axis == Axis::Y ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
        for (int end = 0; end < 2; ++end) {
            const Section& s = end == 0 ? sections.front() : sections.back();
            const Section& next = end == 0 ? sections[1] : sections[sections.size() - 2];
            // Compares with the neighbouring section, so the list may run either way along the
            // axis and the caps still face outward.
            const Vec3 out = axisDir * (s.at < next.at ? -1.0f : 1.0f);
            const uint32_t centre = b.add(middle(s));
            const uint32_t first = uint32_t(b.v.size());
            // The cap repeats the ring's points instead of sharing the wall's, so its recalculated
            // normals stay apart from theirs.
            for (int j = 0; j < ring; ++j) b.add(point(s, angleOf(j)));
            for (int j = 0; j < segments; ++j)
                b.tri(centre, first + uint32_t(j), first + uint32_t((j + 1) % ring), out);
        }
    }
    return b.finish(name, true);
}

// Works on its own copy and scales only the half sizes. Centres and positions along the axis stay,
// so the shape gets thicker but not longer.
std::vector<ShapeKit::Section> ShapeKit::grown(std::vector<Section> sections, float grow) {
    for (Section& s : sections) s.half *= grow;
    return sections;
}

MeshPtr ShapeKit::fender(float radius, float width, float depth, float from, float to, int steps) {
    Build b;
    const float hw = width * 0.5f;
    // Across the strip: down one side, over the top, down the other (x, r).
    const std::vector<Vec2> u{{-hw, radius - depth}, {-hw, radius}, {-hw * 0.6f, radius + 0.02f},
                              {hw * 0.6f, radius + 0.02f}, {hw, radius}, {hw, radius - depth}};
    steps = std::max(1, steps);
    for (int s = 0; s < steps; ++s) {
        // from and to are in degrees, with 0 at the top and positive angles towards +Z. Running
        // from -60 to 60 in 4 steps gives bands of 30 degrees.
        const float a0 = (from + (to - from) * float(s) / float(steps)) * kPi / 180;
        const float a1 = (from + (to - from) * float(s + 1) / float(steps)) * kPi / 180;
        const float am = (a0 + a1) * 0.5f;
        for (size_t m = 0; m + 1 < u.size(); ++m) {
            // Measured from the middle of the strip's lower edge, so the side faces point sideways
            // and the top ones away from the axle.
            const Vec2 out = (u[m] + u[m + 1]) * 0.5f - Vec2(0, radius - depth);
            const Vec3 hint = Vec3(out.x, 0, 0) + radial(am) * out.y;
            b.flat(swept(u[m], a0), swept(u[m + 1], a0), swept(u[m + 1], a1), swept(u[m], a1), hint, Color::white());
        }
    }
    return b.finish("Fender", false);
}

MeshPtr ShapeKit::tyre(const TyreStyle& st) {
    Build b;
    b.colours = true;
    const float sw = st.sidewall;
    const float rib = std::max(0.0f, st.rib);
    // Inner edge, sidewall, shoulder, crown and back: (x across, r out).
    std::vector<float> crownX{-0.38f};
    // The crown points must run left to right, so rib has to stay below 0.38. With a rib the whole
    // profile has 10 points, without one 9.
    if (rib > 0) crownX.insert(crownX.end(), {-rib, rib});
    else crownX.push_back(0);
    crownX.push_back(0.38f);
    auto profile = [&](bool block) {
        std::vector<Vec2> p{{-0.42f, sw}, {-0.5f, 0.8f}, {-0.45f, 0.91f}};
        for (float x : crownX) {
            // The small tolerance keeps the points at plus and minus rib themselves at full
            // height. With depth 0.05 the other crown points drop to 0.95 in a groove.
            const bool kept = block || (rib > 0 && std::fabs(x) <= rib + 1e-4f);
            p.push_back({x, kept ? 1.0f : 1.0f - st.depth});
        }
        p.insert(p.end(), {{0.45f, 0.91f}, {0.5f, 0.8f}, {0.42f, sw}});
        return p;
    };
    // Both come from one function, so they have the same number of points and can be joined index
    // by index.
    const std::vector<Vec2> raised = profile(true), sunk = profile(false);
    const Color rubber(0.1f, 0.1f, 0.11f), crown(0.14f, 0.14f, 0.15f), groove(0.045f, 0.045f, 0.05f);
    const Color wall = st.whitewall ? Color(0.86f, 0.86f, 0.84f) : rubber;
    const Vec2 centre(0, 0.8f);
    // Ten points make nine faces, numbered 0 to 8, so this is 8. Faces 0 and 8 take the wall
    // colour, 1 and 7 plain rubber, and those between the tread colours.
    const size_t last = raised.size() - 2;  // index of the last face across
    auto colourOf = [&](size_t m, bool block) {
        if (m == 0 || m == last) return wall;  // the flat of each sidewall
        if (m == 1 || m + 1 == last) return rubber;
        return block ? crown : groove;
    };
    struct RingAt {
        float a;
        bool block;
    };
    std::vector<RingAt> rings;
    const int n = std::max(6, st.blocks);
    for (int k = 0; k < n; ++k) {
        const float a0 = 2 * kPi * float(k) / float(n), a2 = 2 * kPi * float(k + 1) / float(n);
        // The block takes 55% of each pitch: with 10 blocks, 19.8 of 36 degrees. Two rings share
        // each angle where block and groove meet, one raised and one sunk, and the gap between
        // them becomes the step.
        const float a1 = a0 + (a2 - a0) * 0.55f;
        rings.insert(rings.end(), {{a0, true}, {a1, true}, {a1, false}, {a2, false}});
    }
    for (size_t i = 0; i < rings.size(); ++i) {
        const RingAt& A = rings[i];
        // The last ring, at a full turn, pairs with the first, at angle 0. That pair is always a
        // step from groove to block, so the angles 2 pi and 0 are never averaged into a false
        // middle.
        const RingAt& B = rings[(i + 1) % rings.size()];
        const std::vector<Vec2>& pa = A.block ? raised : sunk;
        const std::vector<Vec2>& pb = B.block ? raised : sunk;
        const bool wallStep = A.block != B.block;
        for (size_t m = 0; m + 1 < pa.size(); ++m) {
            const Vec3 p0 = swept(pa[m], A.a), p1 = swept(pa[m + 1], A.a);
            const Vec3 q0 = swept(pb[m], B.a), q1 = swept(pb[m + 1], B.a);
            if (wallStep) {
                // Where both profiles agree, as on the sidewalls and the rib, the step has no
                // height.
                if (pa[m] == pb[m] && pa[m + 1] == pb[m + 1]) continue;
                // Both walls face into the groove: forward at the end of a block, backward at the
                // start of the next.
                const Vec3 hint = tangent(A.a) * (A.block ? 1.0f : -1.0f);
                b.flat(p0, p1, q1, q0, hint, groove);
            } else {
                const Vec2 out = (pa[m] + pa[m + 1]) * 0.5f - centre;
                const float am = (A.a + B.a) * 0.5f;
                b.flat(p0, p1, q1, q0, Vec3(out.x, 0, 0) + radial(am) * out.y, colourOf(m, A.block));
            }
        }
    }
    return b.finish(st.whitewall ? "Whitewall Tyre" : "Tyre", false);
}

MeshPtr ShapeKit::rim(int spokes) {
    Build b;
    const std::vector<Vec2> hoop{{-0.4f, 0.84f}, {-0.46f, 1.0f}, {0.46f, 1.0f}, {0.4f, 0.84f}};
    sweep(b, hoop, true, 24, {0, 0.92f}, [](size_t) { return Color::white(); });
    // An open profile that starts and ends on the axle, so the sweep itself closes the hub's two
    // sides as discs.
    const std::vector<Vec2> hub{{-0.45f, 0.0f}, {-0.45f, 0.17f}, {0.45f, 0.17f}, {0.45f, 0.0f}};
    sweep(b, hub, false, 12, {0, 0.0f}, [](size_t) { return Color::white(); });
    for (int k = 0; k < spokes; ++k) {
        const float a = 2 * kPi * float(k) / float(spokes);
        // Runs from inside the hub, whose radius is 0.17, to just past the hoop's inner radius of
        // 0.84, so no gap shows at either end.
        b.beam(radial(a) * 0.14f, radial(a) * 0.86f, 0.1f, 0.055f, Vec3(1, 0, 0), Color::white());
    }
    return b.finish(spokes ? "Cast Rim" : "Rim", false);
}

MeshPtr ShapeKit::wireSpokes(int count) {
    Build b;
    for (int k = 0; k < count; ++k) {
        const float a = 2 * kPi * float(k) / float(count);
        // Even spokes leave the hub on the -X side and lean back 0.35 radians, odd ones leave on
        // the +X side and lean forward, so neighbours slant opposite ways. Both ends fit inside
        // the hub and hoop of rim(), hence the open beams.
        const float side = k % 2 ? 1.0f : -1.0f;
        const Vec3 from = Vec3(side * 0.32f, 0, 0) + radial(a) * 0.15f;
        const Vec3 to = radial(a + side * 0.35f) * 0.86f;
        b.beam(from, to, 0.012f, 0.012f, Vec3(1, 0, 0), Color::white(), true);
    }
    return b.finish("Wire Spokes", false);
}

MeshPtr ShapeKit::bead() {
    return cached("bead", [] {
        std::vector<Section> rings;
        for (int i = 0; i <= 6; ++i) {
            const float a = kPi * float(i) / 6;
            // A ball of diameter 1: ring 3 sits at height 0 with radius 0.5. The floor of 0.02
            // keeps the rings at the poles from shrinking to a point.
            const float r = std::max(0.02f, 0.5f * std::sin(a));
            rings.push_back({-0.5f * std::cos(a), {0, 0}, {r, r}});
        }
        return loft("Bead", Axis::Y, rings, 10);
    });
}

// Radius 0.5 but 2 long, from -1 to 1 along Y, so a length scale is half the length wanted.
MeshPtr ShapeKit::tube() {
    return cached("tube", [] { return loft("Tube", Axis::Y, {{-1, {0, 0}, {0.5f, 0.5f}}, {1, {0, 0}, {0.5f, 0.5f}}}, 12); });
}

// Reads the mesh's normals, so they must be set beforehand, and replaces any colours it had.
void ShapeKit::chromeShade(Mesh& mesh) {
    std::vector<Color> c;
    c.reserve(mesh.normals().size());
    for (const Vec3& n : mesh.normals()) {
        // Sky, horizon and ground, as a polished tube mirrors them.
        const float y = n.y;
        // The shade jumps between bands on purpose of contrast: straight up is 1.0, just above 0.3
        // about 0.9, level 0.42, just above -0.1 about 0.3, then 0.57 at -0.1 and 0.75 straight
        // down.
        float k;
        if (y > 0.3f)
            k = 0.85f + 0.15f * y;
        else if (y > -0.1f)
            k = 0.3f + (y + 0.1f) * 1.2f;
        else
            k = 0.55f + 0.2f * -y;
        c.push_back(Color(k, k, k * 1.03f));
    }
    mesh.setColors(std::move(c));
}

// Callers with the same key share one mesh for the life of the program, so changing it changes it
// for all of them. The key must name everything that affects the shape, since make is ignored once
// the key is known.
MeshPtr ShapeKit::cached(const std::string& key, const std::function<MeshPtr()>& make) {
    static std::map<std::string, MeshPtr> meshes;
    auto it = meshes.find(key);
    if (it != meshes.end()) return it->second;
    // Runs before the map is changed, so make may itself ask for other keys, and if it throws no
    // entry is left behind.
    MeshPtr m = make();
    meshes.emplace(key, m);
    return m;
}

}  // namespace qf::content
