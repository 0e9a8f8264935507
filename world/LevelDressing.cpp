#include "world/LevelDressing.h"

#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>

#include "world/CityBuilder.h"
#include "world/CityMesh.h"
#include "world/WorldTextures.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "ui/GarageUI.h"

namespace qf::content {
namespace {

using Tex = WorldTextures::Kind;

bool drawsPictures() {
    auto* r = Engine::current().module<Renderer>();
    return r && !r->headless();
}

std::string hexOf(Color c) {
    char text[8];
    auto byte = [](float v) { return int(std::lround(math::clamp01(v) * 255)); };
    std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return text;
}

Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

struct Dice {
    uint32_t s;
    explicit Dice(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
    float unit() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return float(s % 100000u) / 100000.0f;
    }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
};

Mat4 placed(Vec3 at, Vec3 size, float yaw = 0) {
    Mat4 m = glm::translate(Mat4(1.0f), at);
    if (yaw != 0) m = m * glm::mat4_cast(math::euler(0, yaw, 0));
    return glm::scale(m, size);
}

// Where the track runs, in the level frame: its extent and its pieces' tops.
struct TrackSpan {
    float z0 = 0, z1 = 0, half = 4, top = 0;
};

TrackSpan spanOf(const LevelLayout& L) {
    TrackSpan s;
    bool first = true;
    for (const auto& p : L.pieces) {
        const float a = p.position.z - p.size.z * 0.5f, b = p.position.z + p.size.z * 0.5f;
        if (first) s.z0 = a, s.z1 = b, first = false;
        s.z0 = std::min(s.z0, a), s.z1 = std::max(s.z1, b);
        s.half = std::max(s.half, p.size.x * 0.5f);
    }
    if (first) s.z1 = 100;
    return s;
}

// The underside of a floating island, from its rim at `top` (radius r) down to a
// point 1.6 r below: rings of uneven facets, the turf's earth first, then rock in
// `second` that darkens towards the point, and a smaller crag hanging beside it.
// Flat facets catch the light each their own way, so it reads as rock from below.
void islandRock(CityMesh& solid, Vec3 top, float r, const LevelTheme::Prop& p, Dice& dice) {
    constexpr int kSides = 9;
    const Color earth(0.36f, 0.25f, 0.15f);
    struct Ring {
        float down, radius;
    };
    auto hang = [&](Vec3 at, float size, const std::vector<Ring>& rings, bool turf) {
        std::vector<std::vector<Vec3>> pts;
        const float turn = dice.range(0, 2 * math::kPi);
        for (const Ring& ring : rings) {
            std::vector<Vec3> row;
            const float sway = ring.radius < 0.05f ? 0.0f : 1.0f;
            for (int k = 0; k < kSides; ++k) {
                const float a = turn + 2 * math::kPi * (float(k) + dice.range(-0.2f, 0.2f) * sway) / kSides;
                const float rr = size * ring.radius * (ring.down == 0 ? 1.0f : dice.range(0.82f, 1.12f));
                row.push_back(at + Vec3(std::sin(a) * rr, -size * ring.down * dice.range(0.92f, 1.08f), std::cos(a) * rr));
            }
            if (ring.radius < 0.05f)  // the point, a little off the middle
                for (Vec3& v : row) v = at + Vec3(size * 0.12f, -size * ring.down, -size * 0.08f);
            pts.push_back(row);
        }
        for (size_t b = 0; b + 1 < pts.size(); ++b) {
            for (int k = 0; k < kSides; ++k) {
                const int n = (k + 1) % kSides;
                const Vec3 &p0 = pts[b + 1][size_t(k)], &p1 = pts[b + 1][size_t(n)], &p2 = pts[b][size_t(n)],
                           &p3 = pts[b][size_t(k)];
                const Vec3 mid = (p0 + p1 + p2 + p3) * 0.25f;
                Vec3 normal = glm::cross(p1 - p0, p3 - p0);
                if (glm::length(normal) < 1e-6f) normal = glm::cross(p2 - p1, p3 - p1);
                normal = math::normalized(normal);
                if (glm::dot(normal, mid - (at - Vec3(0, size * 0.6f, 0))) < 0) normal = -normal;
                const float depth = float(b) / float(pts.size() - 1);
                const Color base = turf && b == 0 ? earth : shade(p.second, 1.0f - 0.35f * depth);
                solid.addQuad(p0, p1, p2, p3, normal, shade(base, dice.range(0.85f, 1.1f)), Vec2(0.0f), Vec2(1.0f));
            }
        }
    };
    hang(top, r, {{0, 1.02f}, {0.16f, 0.98f}, {0.45f, 0.8f}, {0.85f, 0.55f}, {1.25f, 0.28f}, {1.6f, 0}}, true);
    const float a = dice.range(0, 2 * math::kPi);
    hang(top + Vec3(std::sin(a) * r * 0.55f, -r * 0.2f, std::cos(a) * r * 0.55f), r * 0.45f,
         {{0, 0.7f}, {0.5f, 0.55f}, {1.1f, 0.3f}, {1.6f, 0}}, false);
}

void props(CityMesh& solid, CityMesh& glow, const LevelLayout& L, const LevelTheme& t) {
    const TrackSpan span = spanOf(L);
    Dice dice(t.seed * 7919u + 17u);
    const auto& box = *Mesh::shared(Mesh::Shape::Box);
    const auto& sphere = *Mesh::shared(Mesh::Shape::Sphere);
    const auto& cone = *Mesh::shared(Mesh::Shape::Cone);
    const auto& cylinder = *Mesh::shared(Mesh::Shape::Cylinder);  // 1 wide, 2 tall
    // A place off to one side of the track, never over it.
    auto aside = [&](float spread, float ylo, float yhi) {
        const float side = dice.unit() < 0.5f ? -1.0f : 1.0f;
        const float x = side * (span.half + 10 + dice.unit() * spread);
        return Vec3(x, dice.range(ylo, yhi), dice.range(span.z0 - 30, span.z1 + 60));
    };
    for (const auto& p : t.props) {
        for (int i = 0; i < p.count; ++i) {
            if (p.kind == "islands") {
                // A floating island: a flat grassy top, a band of earth under the turf and
                // a craggy rock tapering below, a tree or two.
                const Vec3 c = aside(p.spread, -45, 0);
                const float r = dice.range(5, 14);
                islandRock(solid, c + Vec3(0, r * 0.8f, 0), r, p, dice);
                solid.add(cylinder, placed(c + Vec3(0, r * 0.8f + 0.4f, 0), Vec3(r * 2.05f, 0.4f, r * 2.05f)), p.color);
                for (int k = 0, n = 1 + int(dice.unit() * 2); k < n; ++k) {
                    const Vec3 tr = c + Vec3(dice.range(-r, r) * 0.5f, r * 0.8f + 1.2f, dice.range(-r, r) * 0.5f);
                    solid.add(box, placed(tr + Vec3(0, 1.2f, 0), Vec3(0.5f, 2.4f, 0.5f)), {0.35f, 0.24f, 0.15f});
                    solid.add(sphere, placed(tr + Vec3(0, 3.6f, 0), Vec3(3.2f)), shade(p.color, 0.8f));
                }
            } else if (p.kind == "balloons") {
                const Vec3 c = aside(p.spread, 0, 45);
                const float r = dice.range(3, 5);
                const Color body = dice.unit() < 0.5f ? p.color : p.second;
                solid.add(sphere, placed(c, Vec3(r * 2, r * 2.3f, r * 2)), body);
                solid.add(cone, glm::rotate(placed(c - Vec3(0, r * 1.3f, 0), Vec3(r * 1.3f, r * 0.9f, r * 1.3f)), math::kPi,
                                            Vec3(1, 0, 0)), shade(body, 0.85f));
                solid.add(box, placed(c - Vec3(0, r * 2.2f, 0), Vec3(1.2f, 1.0f, 1.2f)), {0.45f, 0.32f, 0.18f});
            } else if (p.kind == "pylons") {
                // Piers under the track, down into the haze.
                const float z = span.z0 + (span.z1 - span.z0) * (float(i) + 0.5f) / float(p.count);
                for (float side : {-1.0f, 1.0f}) {
                    const Vec3 top(side * (span.half - 1.2f), -1.2f, z);
                    solid.add(cylinder, placed(top - Vec3(0, 45, 0), Vec3(1.6f, 45, 1.6f)), p.color);
                    solid.add(box, placed(top - Vec3(0, 0.5f, 0), Vec3(2.2f, 1.0f, 2.2f)), p.second);
                }
                solid.add(box, placed(Vec3(0, -2.4f, z), Vec3(span.half * 2 - 1, 0.8f, 1.2f)), p.second);
            } else if (p.kind == "arches") {
                // Gates the track runs through: posts clear of its edges, a beam high overhead.
                const float z = span.z0 + (span.z1 - span.z0) * (float(i) + 0.5f) / float(p.count);
                const float w = span.half + 2.5f;
                for (float side : {-1.0f, 1.0f}) {
                    solid.add(box, placed(Vec3(side * w, 1.5f, z), Vec3(0.8f, 12, 0.8f)), p.color);
                    glow.add(sphere, placed(Vec3(side * w, 8.0f, z), Vec3(0.9f)), p.second);
                }
                solid.add(box, placed(Vec3(0, 7.8f, z), Vec3(w * 2 + 0.8f, 0.9f, 0.9f)), p.color);
                solid.add(box, placed(Vec3(0, 7.0f, z), Vec3(w * 1.2f, 0.6f, 0.12f)), p.second);
            } else if (p.kind == "flags") {
                const float z = span.z0 + (span.z1 - span.z0) * (float(i) + 0.5f) / float(p.count);
                for (float side : {-1.0f, 1.0f}) {
                    const Vec3 base(side * (span.half + 1.2f), -0.5f, z);
                    solid.add(box, placed(base + Vec3(0, 2.5f, 0), Vec3(0.1f, 5, 0.1f)), {0.85f, 0.85f, 0.88f});
                    solid.add(box, placed(base + Vec3(side * 0.7f, 4.3f, 0), Vec3(1.3f, 0.8f, 0.04f)),
                              i % 2 == 0 ? p.color : p.second);
                }
            } else if (p.kind == "lanterns") {
                const Vec3 c = aside(p.spread, -5, 25);
                glow.add(sphere, placed(c, Vec3(dice.range(1.2f, 2.2f))), dice.unit() < 0.5f ? p.color : p.second);
            } else if (p.kind == "spires") {
                // Rock needles or ice crystals rising from far below.
                const Vec3 c = aside(p.spread, -60, -40);
                const float h = dice.range(40, 80), r = dice.range(4, 9);
                solid.add(cone, placed(c + Vec3(0, h * 0.5f, 0), Vec3(r * 2, h, r * 2)),
                          shade(dice.unit() < 0.5f ? p.color : p.second, dice.range(0.85f, 1.1f)));
            }
        }
    }
}

}  // namespace

Color LevelDressing::themed(const LevelTheme* theme, Color c) {
    if (!theme) return c;
    const auto it = theme->palette.find(hexOf(c));
    return it == theme->palette.end() ? c : it->second;
}

void LevelDressing::finishPiece(SceneObject& piece, const LevelLayout::Piece& p, const LevelTheme* /*theme*/) {
    if (!drawsPictures()) return;
    MeshRenderer* r = piece.component<MeshRenderer>();
    if (!r)
        if (SceneObject* look = piece.findChild("Look")) r = look->component<MeshRenderer>();
    if (!r) return;
    const bool wall = p.surface == "Wall";
    const bool ride = p.kind == "box" || p.kind == "wedge";
    const bool car = wall && p.kind == "box" && p.size.x > 1.4f && p.size.x < 2.4f && p.size.z > 3.4f && p.size.z < 5.5f &&
                     p.size.y > 1.0f;
    const bool cone = p.kind == "cone";
    if (car) {
        // A parked car inside the block the layout gives it: body, cabin, glass and wheels.
        if (SceneObject* look = piece.findChild("Look")) {
            const Vec3 s = p.size;
            const Color paint = r->material.color;
            look->transform().setLocalPosition(Vec3(0, -s.y * 0.5f + s.y * 0.33f, 0));
            look->transform().setLocalScale(Vec3(s.x, s.y * 0.42f, s.z));
            auto part = [&](Mesh::Shape shape, Vec3 at, Vec3 size, Color c) {
                SceneObject& o = createObject("Look", &piece);
                o.transform().setLocalPosition(at);
                const Vec3 unit = shape == Mesh::Shape::Cylinder ? Vec3(1, 2, 1) : Vec3(1);
                o.transform().setLocalScale(size / unit);
                return &o.addComponent<MeshRenderer>(Mesh::shared(shape), Material::colored(c));
            };
            part(Mesh::Shape::Box, Vec3(0, s.y * 0.2f, -s.z * 0.05f), Vec3(s.x * 0.86f, s.y * 0.34f, s.z * 0.5f), paint);
            part(Mesh::Shape::Box, Vec3(0, s.y * 0.2f, -s.z * 0.05f), Vec3(s.x * 0.88f, s.y * 0.24f, s.z * 0.46f),
                 Color(0.16f, 0.2f, 0.26f));
            for (float sx : {-1.0f, 1.0f})
                for (float sz : {-1.0f, 1.0f}) {
                    MeshRenderer* wheel = part(Mesh::Shape::Cylinder, Vec3(sx * s.x * 0.44f, -s.y * 0.5f + 0.33f, sz * s.z * 0.32f),
                                               Vec3(0.66f, 0.24f, 0.66f), Color(0.08f, 0.08f, 0.09f));
                    wheel->object().transform().setLocalRotation(math::euler(0, 0, 90));
                }
        }
        return;
    }
    if (cone) {
        // A reflective band and a square foot, as road cones have.
        auto part = [&](Mesh::Shape shape, Vec3 at, Vec3 size, Color c) {
            SceneObject& o = createObject("Look", &piece);
            o.transform().setLocalPosition(at);
            o.transform().setLocalScale(shape == Mesh::Shape::Cylinder ? size / Vec3(1, 2, 1) : size);
            o.addComponent<MeshRenderer>(Mesh::shared(shape), Material::colored(c));
        };
        part(Mesh::Shape::Cylinder, Vec3(0, p.size.y * 0.05f, 0), Vec3(p.size.x * 0.52f, p.size.y * 0.12f, p.size.z * 0.52f),
             Color(0.95f, 0.95f, 0.95f));
        part(Mesh::Shape::Box, Vec3(0, -p.size.y * 0.5f + 0.02f, 0), Vec3(p.size.x * 1.25f, 0.04f, p.size.z * 1.25f),
             Color(0.12f, 0.12f, 0.12f));
        return;
    }
    if (wall) {
        // Barriers in warning stripes of their own colour.
        r->material.texture = WorldTextures::get(Tex::Stripes);
        r->material.textureScale = {std::max(p.size.x, p.size.z) / 1.2f, p.size.y / 1.2f};
    } else if (ride) {
        // Cast slabs: smooth enough for a track in the sky, grained enough to show speed.
        r->material.texture = WorldTextures::get(Tex::Concrete);
        r->material.textureScale = {p.size.x / 4, p.size.z / 4};
    }
}

void LevelDressing::dressStuntTrack(SceneObject& root, const LevelLayout& L, const LevelTheme& t) {
    SceneObject& dress = createObject("Dressing", &root);
    CityMesh solid, glow, paint;
    // Stripes along both edges of every wide riding piece, a hair above its top.
    for (const auto& p : L.pieces) {
        if (p.kind != "box" || p.size.x < 3 || p.size.z < 6) continue;
        const Quat rot = math::euler(p.rotation);
        const Mat4 frame = glm::translate(Mat4(1.0f), p.position + rot * Vec3(0, p.size.y * 0.5f, 0)) * glm::mat4_cast(rot);
        for (float side : {-1.0f, 1.0f}) {
            const Vec3 at(side * (p.size.x * 0.5f - 0.35f), p.size.y * 0.5f + 0.012f, 0);
            paint.add(*Mesh::shared(Mesh::Shape::Box), glm::scale(glm::translate(frame, at), Vec3(0.4f, 0.02f, p.size.z - 0.2f)),
                      t.edge, UvMap::repeat(1.2f));
        }
    }
    props(solid, glow, L, t);
    Material look;
    look.vertexColors = true;
    if (!solid.empty()) createObject("Props", &dress).addComponent<MeshRenderer>(solid.build("Props"), look);
    if (!paint.empty()) {
        Material m = look;
        if (drawsPictures()) m.texture = WorldTextures::get(Tex::Stripes);
        createObject("EdgePaint", &dress).addComponent<MeshRenderer>(paint.build("EdgePaint"), m);
    }
    if (!glow.empty()) {
        Material m = look;
        m.unlit = true;
        createObject("Lights", &dress).addComponent<MeshRenderer>(glow.build("Lights"), m);
    }

    lightThePlace(root, t);
}

void LevelDressing::lightThePlace(SceneObject& root, const LevelTheme& t) {
    // The theme's sky round the camera instead of the scene's, its sun and light for
    // the whole ride.
    for (SkyDome* other : Engine::current().findObjectsOfType<SkyDome>())
        if (!other->transform().isChildOf(root.transform())) other->object().setActive(false);
    SkyLook sky = t.sky;
    sky.plain = GarageUI::GameQualityLevel() <= 0;
    SkyDome::build(root, sky);
    SceneObject& sunObject = createObject("Sun", &root);
    sunObject.transform().setRotation(math::lookRotation(math::normalized(t.sky.sunDirection), Vec3(0, 1, 0)));
    Light& sun = sunObject.addComponent<Light>();
    sun.type = LightType::Directional;
    sun.color = t.light;
    sun.intensity = t.lightIntensity;
    if (auto* renderer = Engine::current().module<Renderer>()) {
        RenderSettings& rs = renderer->settings();
        // The track's sun replaces the scene's: the city's, kept for the track when the
        // city hides, would light every surface a second time and bleach it.
        if (Light* before = rs.sun.get(); before && before != &sun) before->setEnabled(false);
        rs.ambient = t.ambient;
        rs.fog = true;
        rs.fogColor = t.sky.horizon;
        rs.fogStart = 30;
        rs.fogDensity = 1;
        rs.sun = &sun;
    }
    for (Camera* cam : Camera::all()) cam->clearColor = t.sky.horizon;
}

namespace {

// Which way each street from the junction under a parking level runs, and how far the
// level reaches along it (level frame, metres from the junction centre).
struct Reach {
    float south = 0, north = 0, west = 0, east = 0;
};

Reach reachOf(const LevelLayout& L) {
    Reach r;
    auto take = [&](Vec3 p, float margin) {
        r.south = std::max(r.south, -p.z + margin), r.north = std::max(r.north, p.z + margin);
        r.west = std::max(r.west, -p.x + margin), r.east = std::max(r.east, p.x + margin);
    };
    for (const auto& p : L.pieces) take(p.position, 12);
    take(L.startPosition, 15);
    take(L.targetPosition, 15);
    // No further than the next junction (the blocks are 130 m and more apart).
    const float block = 120;
    r.south = std::min(r.south, block), r.north = std::min(std::max(r.north, 20.0f), block);
    r.west = std::min(r.west, block), r.east = std::min(r.east, block);
    return r;
}

// Lines of kerb along the streets the level uses, from the corner of the junction out:
// a start on the kerb line, the direction along it, its length and the way to the road.
struct KerbRun {
    Vec3 from, along, toRoad;
    float length;
};

std::vector<KerbRun> kerbRuns(const Reach& r) {
    const float k = CityBuilder::kLaneWidth * CityBuilder::kLanesPerDirection;  // kerb line from the street's middle
    std::vector<KerbRun> runs;
    auto arm = [&](Vec3 dir, float reach) {
        if (reach <= k + 1) return;
        const Vec3 side(dir.z, 0, -dir.x);
        for (float s : {-1.0f, 1.0f}) runs.push_back({dir * k + side * (s * k), dir, side * -s, reach - k});
    };
    arm({0, 0, -1}, r.south);
    arm({0, 0, 1}, r.north);
    arm({-1, 0, 0}, r.west);
    arm({1, 0, 0}, r.east);
    return runs;
}

void paintKerbs(CityMesh& paint, const std::vector<KerbRun>& runs, const std::vector<Color>& colours) {
    if (colours.empty()) return;
    // The level's frame stands on the road; the pavement is a kerb's rise above it.
    const float rise = CityBuilder::kPavementTop - CityBuilder::kRoadTop;
    for (const KerbRun& run : runs) {
        const float yaw = std::atan2(run.along.x, run.along.z) * math::kRad2Deg;
        int i = 0;
        for (float s = 0; s + 0.5f < run.length; s += 1.0f, ++i) {
            const float len = std::min(1.0f, run.length - s);
            const Color c = colours[size_t(i) % colours.size()];
            const Vec3 mid = run.from + run.along * (s + len * 0.5f);
            // The stone's top, a hair above the kerb's own, and its face down to the road.
            paint.addBox(mid - run.toRoad * 0.15f + Vec3(0, rise + 0.012f, 0), {0.3f, 0.02f, len}, c, yaw);
            paint.addBox(mid + run.toRoad * 0.012f + Vec3(0, rise * 0.5f - 0.01f, 0), {0.02f, rise + 0.02f, len},
                         shade(c, 0.85f), yaw);
        }
    }
}

void parkingProps(CityMesh& solid, CityMesh& glow, CityMesh& pools, CityMesh& posts, const std::vector<KerbRun>& runs,
                  const LevelTheme& t) {
    const float k = CityBuilder::kLaneWidth * CityBuilder::kLanesPerDirection;
    const auto& box = *Mesh::shared(Mesh::Shape::Box);
    const auto& sphere = *Mesh::shared(Mesh::Shape::Sphere);
    const Color pole(0.16f, 0.17f, 0.19f);
    // The runs come in pairs, one each side of a street; props go along every second one.
    for (const auto& p : t.props) {
        for (size_t r = 0; r + 1 < runs.size(); r += 2) {
            const KerbRun& a = runs[r];
            const KerbRun& b = runs[r + 1];
            // `count` to every hundred metres, at the same places whatever the level's
            // reach, so the levels of a group look alike.
            const float gap = 100.0f / float(p.count);
            for (float s = gap * 0.5f; s < a.length; s += gap) {
                // Poles on the pavement by the lamp line, clear of the road.
                const Vec3 pa = a.from + a.along * s - a.toRoad * 0.8f, pb = b.from + b.along * s - b.toRoad * 0.8f;
                const float yaw = std::atan2(a.along.x, a.along.z) * math::kRad2Deg;
                if (p.kind == "bunting") {
                    const float h = 6.2f;
                    for (Vec3 base : {pa, pb}) {
                        solid.add(box, placed(base + Vec3(0, h * 0.5f + 0.15f, 0), Vec3(0.1f, h, 0.1f)), pole);
                        posts.addBox(base + Vec3(0, h * 0.5f + 0.15f, 0), Vec3(0.1f, h, 0.1f), Color::white());
                    }
                    // A sagging line of pennants from pole to pole.
                    const int flags = int(glm::length(pb - pa) / 0.7f);
                    for (int f = 0; f <= flags; ++f) {
                        const float u = float(f) / float(flags);
                        const Vec3 at = pa + (pb - pa) * u + Vec3(0, h - 0.1f - 1.1f * 4 * u * (1 - u), 0);
                        solid.add(box, placed(at, Vec3(0.03f, 0.03f, 0.7f), yaw + 90), pole);
                        if (f == flags) continue;
                        const Vec3 flag = at + (pb - pa) * (0.5f / float(flags)) - Vec3(0, 0.26f, 0);
                        solid.add(box, placed(flag, Vec3(0.36f, 0.44f, 0.02f), yaw), f % 2 == 0 ? p.color : p.second);
                    }
                } else if (p.kind == "floodlights") {
                    // A mast each side with a lamp head leaning over the road and the pool
                    // of light it throws there.
                    const float h = 8.5f;
                    for (const KerbRun* run : {&a, &b}) {
                        const Vec3 base = run == &a ? pa : pb;
                        solid.add(box, placed(base + Vec3(0, h * 0.5f + 0.15f, 0), Vec3(0.18f, h, 0.18f)), pole);
                        posts.addBox(base + Vec3(0, h * 0.5f + 0.15f, 0), Vec3(0.18f, h, 0.18f), Color::white());
                        const Vec3 head = base + run->toRoad * 1.0f + Vec3(0, h, 0);
                        solid.add(box, placed(head + Vec3(0, 0.15f, 0), Vec3(1.3f, 0.3f, 0.7f), yaw), pole);
                        glow.add(box, placed(head, Vec3(1.1f, 0.06f, 0.5f), yaw), p.color);
                        glow.add(sphere, placed(head - Vec3(0, 0.1f, 0), Vec3(0.5f)), p.color);
                        Color pool = p.second;
                        pool.a = 0.42f;
                        pools.addPatch(base + run->toRoad * (k * 0.55f) + Vec3(0, 0.03f, 0), {11, 11}, pool, yaw);
                    }
                }
            }
        }
    }
}

}  // namespace

void LevelDressing::dressParkingLevel(SceneObject& root, const LevelLayout& L, const LevelTheme& t) {
    SceneObject& dress = createObject("Dressing", &root);
    // The level sits on a junction; its frame is the city's, turned by its yaw.
    const Reach reach = reachOf(L);
    const std::vector<KerbRun> runs = kerbRuns(reach);
    CityMesh paint, solid, glow, pools, posts;
    paintKerbs(paint, runs, t.kerb);
    parkingProps(solid, glow, pools, posts, runs, t);
    Material look;
    look.vertexColors = true;
    if (!paint.empty()) {
        Material m = look;
        if (drawsPictures()) {
            m.texture = WorldTextures::get(Tex::Concrete);
            m.textureScale = {0.5f, 0.5f};
        }
        createObject("KerbPaint", &dress).addComponent<MeshRenderer>(paint.build("KerbPaint"), m);
    }
    if (!solid.empty()) createObject("Props", &dress).addComponent<MeshRenderer>(solid.build("Props"), look);
    // The poles stand in the bike's way like the city's own posts; the lines and
    // pennants between them, high over the road, have nothing to hit.
    if (!posts.empty()) {
        const MeshPtr mesh = posts.build("Posts");
        createObject("Posts", &dress).addComponent<MeshCollider>().setMesh(mesh->vertices(), mesh->triangles());
    }
    if (!glow.empty()) {
        Material m = look;
        m.unlit = true;
        createObject("Lights", &dress).addComponent<MeshRenderer>(glow.build("Lights"), m);
    }
    if (!pools.empty()) {
        Material m = Material::blended(BlendMode::Additive, true);
        m.vertexColors = true;
        m.castShadows = false;
        if (drawsPictures()) m.texture = WorldTextures::get(Tex::Glow);
        createObject("LightPools", &dress).addComponent<MeshRenderer>(pools.build("LightPools"), m);
    }
    lightThePlace(root, t);
}

}  // namespace qf::content
