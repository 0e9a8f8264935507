#include "world/CarModels.h"

#include <string>
#include <glm/gtc/matrix_transform.hpp>

#include "world/CityMesh.h"
#include "world/ShapeKit.h"
#include "gameplay/TrafficCar.h"

namespace qf::content {
namespace {

using S = ShapeKit::Section;
constexpr auto kZ = ShapeKit::Axis::Z;

Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// One body shape: the lower body and the glasshouse as sections along the car
// (rear first), and where the wheels sit.
struct Body {
    std::vector<S> lower, glass;
    size_t roofFrom, roofTo;  // the glasshouse sections the roof panel spans
    float wheelBase;
};

Body bodyOf(int body) {
    const float hl = TrafficCar::kLength * 0.5f;
    Body b;
    if (body == 2) {
        // A van: tall, square, glass from the back doors to a short nose.
        b.lower = {{-hl, {0, 0.74f}, {0.84f, 0.30f}, 4},
                   {-hl + 0.08f, {0, 0.74f}, {0.9f, 0.37f}, 5},
                   {hl - 0.45f, {0, 0.72f}, {0.9f, 0.35f}, 5},
                   {hl - 0.1f, {0, 0.64f}, {0.88f, 0.26f}, 4},
                   {hl, {0, 0.6f}, {0.8f, 0.18f}, 3}};
        b.glass = {{-hl + 0.1f, {0, 1.08f}, {0.82f, 0.03f}, 5},
                   {-hl + 0.16f, {0, 1.26f}, {0.82f, 0.21f}, 5},
                   {0.75f, {0, 1.26f}, {0.82f, 0.21f}, 5},
                   {1.55f, {0, 1.08f}, {0.86f, 0.03f}, 5}};
        b.roofFrom = 1, b.roofTo = 2;
        b.wheelBase = 2.8f;
    } else {
        const bool hatch = body == 1;
        // Saloon and hatchback share the nose; the hatch's glass runs on to its tail.
        b.lower = {{-hl, {0, 0.64f}, {0.82f, 0.2f}, 3},
                   {-hl + 0.12f, {0, 0.66f}, {0.88f, 0.29f}, 4},
                   {-1.4f, {0, 0.67f}, {0.9f, 0.3f}, 4},
                   {1.5f, {0, 0.64f}, {0.9f, 0.27f}, 4},
                   {hl - 0.1f, {0, 0.6f}, {0.88f, 0.22f}, 4},
                   {hl, {0, 0.58f}, {0.8f, 0.15f}, 3}};
        const float back = hatch ? -hl + 0.15f : -1.45f;
        // The saloon sits lower under a longer boot; the hatch's roof runs on square.
        const float cy = hatch ? 1.2f : 1.15f, hy = hatch ? 0.25f : 0.21f;
        b.glass = {{back, {0, 0.96f}, {0.76f, 0.02f}, 4},
                   {back + (hatch ? 0.12f : 0.5f), {0, cy}, {0.72f, hy}, 4},
                   {0.3f, {0, cy}, {0.72f, hy}, 4},
                   {1.0f, {0, 0.96f}, {0.8f, 0.02f}, 4}};
        b.roofFrom = 1, b.roofTo = 2;
        b.wheelBase = 2.7f;
    }
    return b;
}

const Color kGlass(0.13f, 0.18f, 0.25f), kTrim(0.07f, 0.07f, 0.08f);

// The painted body, the glasshouse with its roof, the sill and the bumpers, lofted
// round with the given number of segments (the far model takes fewer).
void addShell(CityMesh& m, const Body& b, Color paint, int bodySegments, int glassSegments) {
    const float hl = TrafficCar::kLength * 0.5f;
    const Mat4 I(1.0f);
    m.add(*ShapeKit::loft("CarBody", kZ, b.lower, bodySegments), I, paint);
    m.add(*ShapeKit::loft("CarGlass", kZ, b.glass, glassSegments), I, kGlass);
    // The roof: a panel of paint laid over the top of the glass, pillars left as glass.
    std::vector<S> roof(b.glass.begin() + long(b.roofFrom), b.glass.begin() + long(b.roofTo) + 1);
    roof = ShapeKit::grown(roof, 1.02f);
    for (S& s : roof) s.centre.y += 0.005f;
    m.add(*ShapeKit::loft("CarRoof", kZ, roof, glassSegments, 0.42f), I, shade(paint, 0.92f));
    // A dark sill between the wheels, bumpers at both ends.
    m.addBox({0, 0.4f, 0}, {1.76f, 0.12f, b.wheelBase - 0.75f}, kTrim);
    for (float end : {-1.0f, 1.0f}) m.addBox({0, 0.47f, end * (hl - 0.09f)}, {1.72f, 0.17f, 0.16f}, kTrim);
}

Mat4 at(Vec3 p, Vec3 size) { return glm::scale(glm::translate(Mat4(1.0f), p), size); }

// The four wheels under their dark arches, the tyres just proud of the flanks; the
// rims only where they are given (the far model leaves them out).
void addWheels(CityMesh& m, const Body& b, const Mesh& tyre, const Mesh* rim, const Mesh& arch) {
    const Color rubber(0.06f, 0.06f, 0.065f), silver(0.72f, 0.74f, 0.76f);
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f}) {
            const Vec3 hub(x * 0.82f, 0.34f, z * b.wheelBase * 0.5f);
            // The tyre is lofted along Z: turned a quarter round to lie across the car.
            const Mat4 across = glm::rotate(glm::translate(Mat4(1.0f), hub), glm::radians(90.0f), Vec3(0, 1, 0));
            m.add(tyre, glm::scale(across, {0.34f, 0.34f, 0.24f}), rubber);
            if (rim) m.add(*rim, at(hub + Vec3(x * 0.01f, 0, 0), {0.22f, 0.22f, 0.22f}), silver);
            m.add(arch, at(hub + Vec3(x * 0.01f, 0, 0), {1, 1, 1}), kTrim);
        }
}

std::string modelName(int body, const char* suffix) { return "Car" + std::to_string(body) + suffix; }

MeshPtr build(Color paint, int body) {
    const Body b = bodyOf(body);
    const float hl = TrafficCar::kLength * 0.5f;
    const Color lamp(1.0f, 0.96f, 0.82f), tail(0.8f, 0.06f, 0.05f);
    CityMesh m;
    addShell(m, b, paint, 16, 16);
    // Lamps: headlights and indicators in front, tail lights behind, a plate each end.
    for (float x : {-1.0f, 1.0f}) {
        m.add(*ShapeKit::bead(), at({x * 0.62f, 0.72f, hl - 0.06f}, {0.34f, 0.15f, 0.1f}), lamp);
        m.addBox({x * 0.82f, 0.71f, hl - 0.06f}, {0.1f, 0.08f, 0.06f}, {1.0f, 0.6f, 0.1f});
        m.addBox({x * 0.66f, body == 2 ? 0.9f : 0.8f, -hl + 0.02f}, {0.32f, 0.14f, 0.06f}, tail);
        // Mirrors on the doors by the windscreen.
        m.addBox({x * 0.89f, 1.0f, b.glass.back().at - 0.15f}, {0.12f, 0.1f, 0.16f}, paint);
    }
    m.addBox({0, 0.62f, hl - 0.01f}, {0.62f, 0.12f, 0.04f}, kTrim);  // grille
    for (float end : {-1.0f, 1.0f}) m.addBox({0, 0.5f, end * (hl - 0.005f)}, {0.42f, 0.1f, 0.03f}, {0.9f, 0.9f, 0.86f});
    // A plain tyre: tread blocks would cost more triangles than a car's wheel shows.
    const auto tyre = ShapeKit::cached("car.tyre", [] {
        return ShapeKit::loft("CarTyre", kZ,
                              {{-0.5f, {0, 0}, {0.8f, 0.8f}}, {-0.42f, {0, 0}, {1, 1}}, {0.42f, {0, 0}, {1, 1}},
                               {0.5f, {0, 0}, {0.8f, 0.8f}}},
                              14);
    });
    const auto rim = ShapeKit::cached("car.rim", [] { return ShapeKit::rim(5); });
    const auto arch = ShapeKit::cached("car.arch", [] { return ShapeKit::fender(0.46f, 0.24f, 0.08f, -80, 80, 10); });
    addWheels(m, b, *tyre, rim.get(), *arch);
    return m.build(modelName(body, ""));
}

MeshPtr buildFar(Color paint, int body) {
    const Body b = bodyOf(body);
    const float hl = TrafficCar::kLength * 0.5f;
    const Color lamp(1.0f, 0.96f, 0.82f), tail(0.8f, 0.06f, 0.05f);
    CityMesh m;
    addShell(m, b, paint, 12, 8);
    for (float x : {-1.0f, 1.0f}) {
        m.addBox({x * 0.62f, 0.72f, hl - 0.06f}, {0.34f, 0.15f, 0.1f}, lamp);
        m.addBox({x * 0.66f, body == 2 ? 0.9f : 0.8f, -hl + 0.02f}, {0.32f, 0.14f, 0.06f}, tail);
    }
    const auto tyre = ShapeKit::cached("car.tyre.far", [] {
        return ShapeKit::loft("CarTyreFar", kZ, {{-0.5f, {0, 0}, {1, 1}}, {0.5f, {0, 0}, {1, 1}}}, 8);
    });
    // The dark arches still frame the wheels from afar, in a few steps.
    const auto arch = ShapeKit::cached("car.arch.far", [] { return ShapeKit::fender(0.46f, 0.24f, 0.08f, -80, 80, 4); });
    addWheels(m, b, *tyre, nullptr, *arch);
    return m.build(modelName(body, "Far"));
}

}  // namespace

MeshPtr CarModels::farModel(Color paint, int body) { return buildFar(paint, ((body % kBodies) + kBodies) % kBodies); }

MeshPtr CarModels::model(Color paint, int body) { return build(paint, ((body % kBodies) + kBodies) % kBodies); }

void CarModels::install() {
    TrafficCar::setModelMaker([](Color paint, int body) { return model(paint, body); },
                              [](Color paint, int body) { return farModel(paint, body); });
}

}  // namespace qf::content
