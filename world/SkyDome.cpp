/*
 * Builds a sky from vertex-coloured meshes modelled in dome radii round the origin, then keeps it
 * centred on the camera. build() makes the gradient dome, adds ridges, sun, clouds and floor where
 * the look asks for them, and stores the cloud and floor renderers in the component. onLateFrame()
 * moves and scales the root and scrolls those two textures by the eye's world position, so layers
 * that travel with the camera still seem fixed to the world.
 */
#include "world/SkyDome.h"

#include <cmath>

#include "world/WorldTextures.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace qf::content {
namespace {

using Tex = WorldTextures::Kind;

// Heights of the layers, in dome radii.
constexpr float kCloudHeight = 0.22f, kCloudRadius = 0.95f;
// The rims have to stay within the dome's radius of 1, or the opaque gradient would cover them:
// the floor's lies at sqrt(0.95^2 + 0.2^2), about 0.97.
constexpr float kFloorDepth = 0.2f, kFloorRadius = 0.95f;
constexpr float kRidgeRadius = 0.96f, kSunDistance = 0.94f;
// Metres one repeat of the cloud and floor pictures covers where they seem to lie.
constexpr float kCloudRepeat = 900, kCloudAltitude = 700;
constexpr float kFloorRepeat = 420;

Color mix(Color a, Color b, float t) {
    t = math::clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float smooth(float e0, float e1, float x) {
    const float t = math::clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Without a renderer that shows pictures the layers keep to their vertex colours, and build() asks
// for no textures.
bool drawsPictures() {
    auto* r = Engine::current().module<Renderer>();
    return r && !r->headless();
}

Material backdrop(BlendMode blend) {
    Material m;
    m.unlit = true;
    m.fog = false;
    m.vertexColors = true;
    m.doubleSided = true;
    m.blend = blend;
    return m;
}

// The dome: a gradient by height, brighter towards the sun.
MeshPtr domeMesh(const SkyLook& s) {
    const int segments = 32, rings = 16;
    std::vector<Vec3> v, n;
    std::vector<Color> c;
    std::vector<uint32_t> t;
    const Vec3 toSun = -math::normalized(s.sunDirection);
    for (int r = 0; r <= rings; ++r) {
        const float e = (float(r) / float(rings) - 0.5f) * math::kPi;  // -90 .. 90 degrees
        for (int i = 0; i <= segments; ++i) {
            const float a = float(i) / float(segments) * 2 * math::kPi;
            const Vec3 d(std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a));
            const float up = std::sin(e);
            // The exponent below 1 leaves the horizon colour quickly: 30 degrees up gives
            // 0.5^0.55, about 0.68 of the way to the zenith. Downwards the change is complete
            // about 17 degrees under the horizon.
            Color col = up >= 0 ? mix(s.horizon, s.zenith, std::pow(up, 0.55f)) : mix(s.horizon, s.below, smooth(0, 0.3f, -up));
            // The clamp is needed because the power is even: a negative dot product would raise a
            // second glow opposite the sun. The mix is 0.45 towards the sun and about 0.06 at 45
            // degrees from it.
            const float glow = std::pow(std::max(0.0f, glm::dot(d, toSun)), 6.0f) * (s.sunSize > 0 ? 0.45f : 0);
            col = mix(col, s.sun, glow);
            v.push_back(d);
            n.push_back(-d);
            c.push_back(col);
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int i = 0; i < segments; ++i) {
            // A ring has segments + 1 vertices, the last in the same place as the first, so i + 1
            // needs no wrap at the seam.
            const uint32_t a = uint32_t(r * (segments + 1) + i), b = a + uint32_t(segments + 1);
            t.insert(t.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    auto mesh = std::make_shared<Mesh>("SkyDome");
    mesh->setVertices(v);
    mesh->setNormals(n);
    mesh->setColors(c);
    mesh->setTriangles(t);
    return mesh;
}

// A ridge round the horizon from a sum of waves that close on themselves.
float ridgeHeight(float a, uint32_t seed, int layer) {
    // Whole numbers of waves per turn make the heights at 0 and 2 pi agree. The weights 1 /
    // sqrt(waves) bound the sum to about -3..3, so it can be negative.
    float h = 0;
    const int waves[] = {2, 3, 5, 7, 11, 17, 29, 43};
    for (int k = 0; k < 8; ++k) {
        const float phase = float((seed * 2654435761u + uint32_t(k * 97 + layer * 31)) % 6283u) / 1000.0f;
        h += std::sin(float(waves[k]) * a + phase) / std::sqrt(float(waves[k]));
    }
    return h;
}

MeshPtr ridgeMesh(const SkyLook& s) {
    const int segments = 180;
    std::vector<Vec3> v, n;
    std::vector<Color> c;
    std::vector<uint32_t> t;
    const int layers = s.plain ? std::min(1, s.ridges) : s.ridges;
    for (int layer = 0; layer < layers; ++layer) {
        // A single ridge counts as near: it takes the lower heights and gets no towers even with
        // `skyline` set, but its colour is midway between the two.
        const bool nearLayer = layer == 1 || layers == 1;
        const Color top = layers == 1 ? mix(s.ridgeFar, s.ridgeNear, 0.5f) : (nearLayer ? s.ridgeNear : s.ridgeFar);
        const Color foot = mix(top, s.horizon, 0.55f);
        const float radius = kRidgeRadius - 0.01f * float(layer);
        const float base = (nearLayer ? 0.012f : 0.03f) * s.ridgeHeight, amp = (nearLayer ? 0.012f : 0.018f) * s.ridgeHeight;
        for (int i = 0; i <= segments; ++i) {
            const float a = float(i) / float(segments) * 2 * math::kPi;
            // The height is an angle in radians. The floor of 0.003 keeps the ridge above the
            // horizon where the waves dip: 0.03 + 0.018 * -2 would be -0.006.
            float e = std::max(0.003f, base + amp * ridgeHeight(a, s.seed, layer));
            // Towers standing out of the far ridge over one stretch of it.
            if (s.skyline && !nearLayer) {
                // The added turn keeps fmod's argument positive. The towers start at 0.6 radians
                // and cover 1.1, about 63 degrees.
                const float sector = std::fmod(a + 2 * math::kPi - 0.6f, 2 * math::kPi);
                if (sector < 1.1f) {
                    const int slot = int(sector * 60);
                    const uint32_t hsh = uint32_t(slot) * 2246822519u ^ s.seed;
                    e += 0.01f + 0.035f * float(hsh % 1000u) / 1000.0f * std::sin(sector / 1.1f * math::kPi);
                }
            }
            const Vec3 d(std::sin(a), 0, std::cos(a));
            const uint32_t i0 = uint32_t(v.size());
            v.push_back(d * radius + Vec3(0, -0.04f, 0));
            v.push_back(d * (radius * std::cos(e)) + Vec3(0, radius * std::sin(e), 0));
            n.push_back(-d);
            n.push_back(-d);
            c.push_back(foot);
            c.push_back(top);
            // The triangles use the next column's two vertices, which are pushed on the next pass.
            // After the last column those indices would run into the next layer.
            if (i < segments) t.insert(t.end(), {i0, i0 + 1, i0 + 2, i0 + 2, i0 + 1, i0 + 3});
        }
    }
    auto mesh = std::make_shared<Mesh>("Ridges");
    mesh->setVertices(v);
    mesh->setNormals(n);
    mesh->setColors(c);
    mesh->setTriangles(t);
    return mesh;
}

// A flat disc at height y, fading out at its rim; uvs in picture repeats per dome radius.
MeshPtr discMesh(const char* name, float y, float radius, float repeats, Color centre, Color rim) {
    const int segments = 32, rings = 8;
    std::vector<Vec3> v, n;
    std::vector<Color> c;
    std::vector<Vec2> uv;
    std::vector<uint32_t> t;
    for (int r = 0; r <= rings; ++r) {
        const float f = float(r) / float(rings);
        for (int i = 0; i <= segments; ++i) {
            const float a = float(i) / float(segments) * 2 * math::kPi;
            const Vec3 p(std::sin(a) * radius * f, y, std::cos(a) * radius * f);
            v.push_back(p);
            n.push_back(Vec3(0, y > 0 ? -1.0f : 1.0f, 0));
            c.push_back(mix(centre, rim, smooth(0.45f, 1.0f, f)));
            uv.push_back(Vec2(p.x, p.z) * repeats);
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int i = 0; i < segments; ++i) {
            const uint32_t a = uint32_t(r * (segments + 1) + i), b = a + uint32_t(segments + 1);
            t.insert(t.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    auto mesh = std::make_shared<Mesh>(name);
    mesh->setVertices(v);
    mesh->setNormals(n);
    mesh->setColors(c);
    mesh->setUv(uv);
    mesh->setTriangles(t);
    return mesh;
}

MeshPtr sunMesh(const SkyLook& s) {
    // The square faces the dome's centre. Its side comes from a cross product with world up, so
    // the sunlight needs some horizontal direction: a vertical one gives zero length.
    const Vec3 d = -math::normalized(s.sunDirection);
    const Vec3 side = math::normalized(glm::cross(Vec3(0, 1, 0), d));
    const Vec3 up = glm::cross(d, side);
    const float half = 0.1f * s.sunSize;
    const Vec3 c = d * kSunDistance;
    auto mesh = std::make_shared<Mesh>("Sun");
    mesh->setVertices({c - side * half - up * half, c + side * half - up * half, c + side * half + up * half,
                       c - side * half + up * half});
    mesh->setNormals({-d, -d, -d, -d});
    mesh->setUv({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh->setColors({s.sun, s.sun, s.sun, s.sun});
    mesh->setTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

}  // namespace

SkyDome& SkyDome::build(SceneObject& parent, const SkyLook& s) {
    SceneObject& root = createObject("Sky", &parent);
    SkyDome& sky = root.addComponent<SkyDome>();
    sky.look = s;
    const bool pictures = drawsPictures();

    SceneObject& dome = createObject("SkyGradient", &root);
    dome.addComponent<MeshRenderer>(domeMesh(s), backdrop(BlendMode::Opaque)).backdrop = true;
    if (s.ridges > 0)
        createObject("Horizon", &root).addComponent<MeshRenderer>(ridgeMesh(s), backdrop(BlendMode::Opaque)).backdrop = true;
    if (s.sunSize > 0) {
        Material m = backdrop(BlendMode::Additive);
        if (pictures) m.texture = WorldTextures::get(Tex::Glow);
        auto& r = createObject("SunDisc", &root).addComponent<MeshRenderer>(sunMesh(s), m);
        r.sortingOrder = -100;
    }
    if (s.clouds > 0 && !s.plain) {
        Material m = backdrop(BlendMode::Transparent);
        if (pictures) m.texture = WorldTextures::get(Tex::Clouds);
        Color tint = s.cloudTint;
        // The default cover of 0.6 gives an alpha of 0.84, and cover above about 0.71 is fully
        // opaque.
        tint.a = math::clamp01(s.clouds * 1.4f);
        Color rim = tint;
        rim.a = 0;
        // The disc at 0.22 radii stands for clouds 700 m up, so one radius stands for about 3180
        // m, or 3.5 repeats of 900 m. onLateFrame() must divide by the same repeat for the drift
        // to match.
        const float repeats = kCloudAltitude / (kCloudHeight * kCloudRepeat);
        auto& r = createObject("Clouds", &root).addComponent<MeshRenderer>(
            discMesh("Clouds", kCloudHeight, kCloudRadius, repeats, tint, rim), m);
        r.sortingOrder = -99;
        sky.clouds = r;
    }
    if (s.floor > 0) {
        // Clouds far below are see-through over the dome's lower colour; land and sea are solid.
        const bool cloudFloor = s.floor == 1;
        Material m = backdrop(cloudFloor ? BlendMode::Transparent : BlendMode::Opaque);
        // A value above 2 takes the cloud picture too, but on the solid layer and tinted by
        // floorColor.
        if (pictures) m.texture = WorldTextures::get(cloudFloor ? Tex::Clouds : s.floor == 2 ? Tex::Fields : Tex::Clouds);
        Color rim = cloudFloor ? s.floorColor : mix(s.floorColor, s.below, 0.8f);
        if (cloudFloor) rim.a = 0;
        const float repeats = s.floorDepth / (kFloorDepth * kFloorRepeat);
        auto& r = createObject("Floor", &root).addComponent<MeshRenderer>(
            discMesh("Floor", -kFloorDepth, kFloorRadius, repeats, s.floorColor, rim), m);
        r.sortingOrder = -98;
        r.backdrop = !cloudFloor;
        sky.floor = r;
    }
    return sky;
}

// Falls back to the first camera when none is the main one; with no camera at all the sky stays
// where it was.
void SkyDome::onLateFrame() {
    Camera* cam = Camera::main();
    if (!cam && !Camera::all().empty()) cam = Camera::all().front();
    if (!cam) return;
    const Vec3 eye = cam->transform().position();
    transform().setPosition(eye);
    // One uniform scale serves the whole sky because its meshes share the unit of dome radii. A
    // far clip of 1000 gives a radius of 900.
    transform().setLocalScale(Vec3(std::max(1.0f, cam->farClip * reach)));
    // The layers drift with the ground and sky they stand for, not with the camera.
    const float wind = float(Time::time()) * 4.0f;
    // The reference is empty when build() made no such layer. Moving 900 m along x, or 225 s of
    // wind at 4 m/s, shifts the picture by one whole repeat.
    if (MeshRenderer* c = clouds.get())
        c->material.textureOffset = Vec2(eye.x + wind, eye.z + wind * 0.4f) / kCloudRepeat;
    if (MeshRenderer* f = floor.get()) {
        // A sea of clouds drifts at half the wind above; solid ground moves with the eye's
        // position alone.
        const float drift = look.floor == 1 ? wind * 0.5f : 0;
        f->material.textureOffset = Vec2(eye.x + drift, eye.z) / kFloorRepeat;
    }
}

}  // namespace qf::content
