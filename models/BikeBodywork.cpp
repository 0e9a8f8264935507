/*
 * Dresses a motorcycle's scene objects in bodywork, frame, engine, wheels, lamps and plates. The
 * style picks a family, a table of cross-sections, sizes and switches, and build lofts those
 * sections into meshes and hangs them on the mounts it is given. Meshes go through
 * ShapeKit::cached under keys made from the shape and part, while colours come from the bike's
 * entry through materials made on each call, so bikes of one shape share geometry and still look
 * different. Lengths are in metres, with y up from the ground, z forwards and x across. Parts that
 * steer, spin or move with an axle hang on those mounts, the rest on the body.
 */
#include "models/BikeBodywork.h"

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "world/ShapeKit.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/TextRasterizer.h"

namespace qf::content {
namespace {

using S = ShapeKit::Section;
using Sections = std::vector<S>;
using Shape = Mesh::Shape;
// Shells are lofted along the bike, so a section's `at` is its z and its centre is (x, y).
constexpr auto kZ = ShapeKit::Axis::Z;
// Degrees the fork leans from the vertical. It decides how far forward the fork's foot lands, so
// it has to agree with where the mounts place the front axle.
constexpr float kRake = 25;

// A section across the bike at `z` (relative to the part's anchor), centred at
// height y (and x), half width hx and half height hy.
S at(float z, float y, float hx, float hy, float power = 2.5f, float x = 0) { return {z, {x, y}, {hx, hy}, power}; }

// A painted part of the bodywork: its sections and where along the bike it is anchored.
enum class Anchor { Head, Hips, Origin };
// The anchor shifts a panel along z only; section heights count from the body's origin. Panels of
// one family that share a name also share one cached mesh, so their sections and segments must be
// identical, as they are for the two panniers, which differ only in x.
struct Panel {
    const char* name;
    Anchor anchor;
    Sections sections;
    bool patterned = true;  // carries the livery's pattern
    int segments = 16;
    float x = 0;            // placed this far across (cases, pipes)
};

// The bodywork of one shape family.
struct Family {
    std::vector<Panel> paint;   // in the main paint
    std::vector<Panel> trim;    // in the trim colour
    Sections seat;              // anchored at the hips
    // Each pipe lists its engine end first, the reverse of the painted panels, because build joins
    // the header to the first section.
    std::vector<Panel> pipes;   // chrome exhausts, anchored at the origin
    // One centimetre behind the last section of each pipe. A family with a single muffler gives
    // the same point twice, so both entries are filled.
    std::array<Vec3, 2> tips{};
    struct Guard {
        bool front;
        // The gap is added to the wheel's radius to give the fender's own radius; the other four
        // go to ShapeKit::fender as they are.
        float gap, width, depth, from, to;
        bool painted = true;  // else a plain black hugger
    };
    std::vector<Guard> guards;  // fenders round the wheels, in paint
    bool screen = false;        // a tall touring screen
    bool noseLamps = false;     // lamps in a fairing's nose
    Vec3 noseLamp{0.07f, 0.86f, 0.27f};  // head-anchored, mirrored across
    bool vTwin = false;
    // Only decides whether a police bike gets its word plates. The cases themselves are ordinary
    // panels in `paint`.
    bool panniers = false;
    int castSpokes = 5;         // 0: wire spokes
    int wireSpokes = 0;
    // Shared by both wheels of the bike. Its sidewall also sets the size of the rim.
    ShapeKit::TyreStyle tyre;
    // Number plates: decals on the tail's flanks (hip-anchored) and one on the bars.
    Vec3 sidePlate{0.0f};
    // Width along the bike, then height. A width of zero means no plate there, which is how a
    // family opts out.
    Vec2 sidePlateSize{0.0f};
    // Takes effect only when the mounts include the steering part, since the plate hangs on it.
    bool frontPlate = false;
    // And on the fairing's flanks (head-anchored).
    Vec3 flankPlate{0.0f};
    // Same rule as the side plate: zero width leaves it out.
    Vec2 flankPlateSize{0.0f};
};

// Also the fallback for a shape that has no family of its own, so it has to stay complete enough
// to dress any bike.
Family street() {
    Family f;
    f.paint = {{"Tank", Anchor::Head,
                {at(-0.5f, 0.9f, 0.11f, 0.05f), at(-0.42f, 0.95f, 0.16f, 0.1f), at(-0.22f, 0.98f, 0.185f, 0.12f),
                 at(-0.02f, 0.97f, 0.165f, 0.11f), at(0.1f, 0.94f, 0.1f, 0.075f), at(0.14f, 0.92f, 0.04f, 0.035f)}},
               {"Tail", Anchor::Hips,
                {at(-0.6f, 0.905f, 0.03f, 0.03f, 3), at(-0.54f, 0.9f, 0.07f, 0.05f, 3), at(-0.38f, 0.87f, 0.11f, 0.065f, 3),
                 at(-0.18f, 0.84f, 0.13f, 0.07f, 3)}}};
    // The side cover opts out of the livery's pattern, so it stays plain trim.
    f.trim = {{"Side Cover", Anchor::Hips,
               {at(-0.06f, 0.72f, 0.1f, 0.06f, 3), at(0.03f, 0.74f, 0.125f, 0.09f, 3), at(0.12f, 0.73f, 0.09f, 0.06f, 3)},
               false}};
    f.seat = {at(-0.34f, 0.88f, 0.09f, 0.03f, 4), at(-0.28f, 0.895f, 0.14f, 0.045f, 4), at(0.0f, 0.885f, 0.155f, 0.05f, 4),
              at(0.12f, 0.87f, 0.13f, 0.045f, 4), at(0.17f, 0.86f, 0.07f, 0.03f, 4)};
    f.pipes = {{"Muffler", Anchor::Origin,
                {at(-0.05f, 0.32f, 0.04f, 0.04f, 2, 0.21f), at(-0.15f, 0.36f, 0.06f, 0.06f, 2, 0.215f),
                 at(-0.5f, 0.48f, 0.065f, 0.065f, 2, 0.22f), at(-0.6f, 0.51f, 0.05f, 0.05f, 2, 0.22f)},
                false, 12}};
    f.tips = {Vec3(0.22f, 0.51f, -0.61f), Vec3(0.22f, 0.51f, -0.61f)};
    // The front fender takes the main paint; the last `false` makes the rear one a black hugger.
    f.guards = {{true, 0.04f, 0.15f, 0.06f, -25, 75}, {false, 0.035f, 0.15f, 0.04f, -45, 15, false}};
    f.tyre = {22, 0.035f, 0.14f};
    f.castSpokes = 5;
    // Stands just proud of the tail. Between the tail sections at z -0.38 (half width 0.11) and
    // -0.18 (0.13), a straight line gives 0.112 at z -0.36, so x 0.118 leaves about 6 mm. Widening
    // the tail means moving this out too.
    f.sidePlate = Vec3(0.118f, 0.86f, -0.36f);
    f.sidePlateSize = Vec2(0.16f, 0.1f);
    return f;
}

Family sport() {
    Family f;
    // Tank and fairing hang from the head and the tail from the hips, so a change in the distance
    // between the two slides them apart or together without stretching either.
    f.paint = {{"Tank", Anchor::Head,
                {at(-0.48f, 0.92f, 0.12f, 0.06f), at(-0.36f, 0.97f, 0.165f, 0.1f), at(-0.16f, 1.0f, 0.18f, 0.11f),
                 at(0.0f, 0.98f, 0.15f, 0.09f), at(0.07f, 0.95f, 0.08f, 0.05f)}},
               {"Fairing", Anchor::Head,
                {at(-0.55f, 0.56f, 0.17f, 0.16f, 2.8f), at(-0.3f, 0.62f, 0.215f, 0.27f, 2.8f),
                 at(-0.05f, 0.7f, 0.22f, 0.3f, 2.8f), at(0.15f, 0.8f, 0.19f, 0.24f, 2.8f), at(0.28f, 0.86f, 0.12f, 0.15f, 2.6f),
                 at(0.34f, 0.88f, 0.05f, 0.06f, 2.4f)},
                true, 20},
               {"Tail", Anchor::Hips,
                {at(-0.6f, 0.94f, 0.04f, 0.035f, 3), at(-0.5f, 0.93f, 0.08f, 0.06f, 3), at(-0.3f, 0.88f, 0.12f, 0.08f, 3),
                 at(-0.12f, 0.82f, 0.14f, 0.08f, 3)}}};
    f.seat = {at(-0.2f, 0.885f, 0.09f, 0.03f, 4), at(-0.1f, 0.895f, 0.13f, 0.04f, 4), at(0.08f, 0.89f, 0.14f, 0.045f, 4),
              at(0.16f, 0.87f, 0.1f, 0.035f, 4)};
    f.pipes = {{"Silencer", Anchor::Origin,
                {at(-0.2f, 0.45f, 0.05f, 0.05f, 2, 0.19f), at(-0.3f, 0.5f, 0.075f, 0.065f, 2.6f, 0.2f),
                 at(-0.55f, 0.62f, 0.075f, 0.065f, 2.6f, 0.21f), at(-0.62f, 0.65f, 0.05f, 0.045f, 2.6f, 0.21f)},
                false, 12}};
    f.tips = {Vec3(0.21f, 0.65f, -0.63f), Vec3(0.21f, 0.65f, -0.63f)};
    f.guards = {{true, 0.03f, 0.14f, 0.05f, -20, 65}, {false, 0.03f, 0.15f, 0.04f, -35, 15, false}};
    f.noseLamps = true;
    f.noseLamp = Vec3(0.075f, 0.88f, 0.31f);
    f.tyre = {24, 0.03f, 0.16f};
    f.castSpokes = 6;
    f.sidePlate = Vec3(0.13f, 0.89f, -0.36f);
    f.sidePlateSize = Vec2(0.17f, 0.11f);
    // The fairing is at most 0.22 in half width, so 0.222 keeps the flank plate outside it along
    // its whole length.
    f.flankPlate = Vec3(0.222f, 0.62f, 0.02f);
    f.flankPlateSize = Vec2(0.22f, 0.15f);
    return f;
}

Family dirt() {
    Family f;
    // The beak and rear fender are thin blades and carry no pattern. They stand in for wheel
    // fenders: this family leaves `guards` empty, so both stay with the body instead of following
    // an axle.
    f.paint = {{"Tank", Anchor::Head,
                {at(-0.42f, 1.0f, 0.09f, 0.05f), at(-0.3f, 1.03f, 0.13f, 0.08f), at(-0.12f, 1.04f, 0.14f, 0.09f),
                 at(0.0f, 1.02f, 0.12f, 0.07f), at(0.05f, 1.0f, 0.06f, 0.04f)}},
               {"Shrouds", Anchor::Head,
                {at(-0.3f, 0.86f, 0.2f, 0.09f, 3), at(-0.15f, 0.9f, 0.22f, 0.13f, 3), at(0.0f, 0.93f, 0.17f, 0.1f, 3),
                 at(0.05f, 0.93f, 0.08f, 0.05f, 3)}},
               {"Beak", Anchor::Head,
                {at(0.05f, 0.86f, 0.07f, 0.02f, 4), at(0.25f, 0.86f, 0.09f, 0.025f, 4), at(0.5f, 0.83f, 0.08f, 0.02f, 4),
                 at(0.62f, 0.8f, 0.05f, 0.015f, 4)},
                false},
               {"Rear Fender", Anchor::Hips,
                {at(-0.72f, 1.05f, 0.07f, 0.015f, 4), at(-0.55f, 1.0f, 0.1f, 0.02f, 4), at(-0.3f, 0.97f, 0.1f, 0.025f, 4)},
                false}};
    f.seat = {at(-0.5f, 1.0f, 0.07f, 0.03f, 4), at(-0.42f, 1.01f, 0.11f, 0.04f, 4), at(0.0f, 1.0f, 0.12f, 0.04f, 4),
              at(0.22f, 1.02f, 0.1f, 0.04f, 4), at(0.28f, 1.04f, 0.05f, 0.02f, 4)};
    f.pipes = {{"Muffler", Anchor::Origin,
                {at(-0.05f, 0.62f, 0.045f, 0.045f, 2, 0.17f), at(-0.15f, 0.7f, 0.06f, 0.06f, 2, 0.18f),
                 at(-0.5f, 0.86f, 0.06f, 0.06f, 2, 0.17f), at(-0.6f, 0.89f, 0.04f, 0.04f, 2, 0.16f)},
                false, 12}};
    f.tips = {Vec3(0.16f, 0.89f, -0.61f), Vec3(0.16f, 0.89f, -0.61f)};
    f.tyre = {18, 0.09f, 0.0f};
    // Zero cast spokes still builds a rim, with the wire spokes drawn as a separate mesh inside
    // it.
    f.castSpokes = 0;
    f.wireSpokes = 32;
    f.sidePlate = Vec3(0.115f, 0.86f, -0.22f);
    f.sidePlateSize = Vec2(0.2f, 0.14f);
    f.frontPlate = true;
    return f;
}

Family cruiser() {
    Family f;
    f.paint = {{"Tank", Anchor::Head,
                {at(-0.6f, 0.84f, 0.12f, 0.05f), at(-0.48f, 0.9f, 0.19f, 0.1f), at(-0.26f, 0.95f, 0.21f, 0.12f),
                 at(-0.05f, 0.95f, 0.18f, 0.11f), at(0.06f, 0.93f, 0.1f, 0.07f), at(0.1f, 0.91f, 0.04f, 0.035f)}}};
    f.seat = {at(-0.3f, 0.86f, 0.12f, 0.06f, 3), at(-0.22f, 0.82f, 0.16f, 0.05f, 3), at(-0.05f, 0.79f, 0.18f, 0.045f, 3),
              at(0.12f, 0.8f, 0.15f, 0.045f, 3), at(0.2f, 0.81f, 0.08f, 0.03f, 3)};
    // Both pipes run down the right-hand side, one above the other, so each needs its own sections
    // and its own name; a shared name would give both the same mesh.
    f.pipes = {{"Pipe Low", Anchor::Origin,
                {at(0.25f, 0.3f, 0.035f, 0.035f, 2, 0.2f), at(-0.2f, 0.31f, 0.042f, 0.042f, 2, 0.21f),
                 at(-0.85f, 0.36f, 0.05f, 0.05f, 2, 0.21f), at(-0.9f, 0.365f, 0.04f, 0.04f, 2, 0.21f)},
                false, 12},
               {"Pipe High", Anchor::Origin,
                {at(0.2f, 0.42f, 0.035f, 0.035f, 2, 0.19f), at(-0.2f, 0.43f, 0.042f, 0.042f, 2, 0.21f),
                 at(-0.8f, 0.48f, 0.05f, 0.05f, 2, 0.22f), at(-0.85f, 0.485f, 0.04f, 0.04f, 2, 0.22f)},
                false, 12}};
    f.tips = {Vec3(0.21f, 0.365f, -0.91f), Vec3(0.22f, 0.485f, -0.86f)};
    // Both fenders are painted, and the deep rear one takes the place of a tail panel, which this
    // family lacks.
    f.guards = {{true, 0.05f, 0.2f, 0.12f, -40, 80}, {false, 0.06f, 0.26f, 0.14f, -100, 10}};
    f.vTwin = true;
    f.tyre = {24, 0.025f, 0.2f};
    f.tyre.whitewall = true;
    f.castSpokes = 0;
    f.wireSpokes = 40;
    // No plate sizes and no front plate are set, so a race number does not show on this shape.
    return f;
}

Family touring() {
    Family f;
    // One case on each side.
    const Sections pannier{at(-0.58f, 0.62f, 0.1f, 0.17f, 4), at(-0.5f, 0.63f, 0.12f, 0.19f, 4),
                           at(-0.2f, 0.63f, 0.12f, 0.19f, 4), at(-0.12f, 0.62f, 0.1f, 0.17f, 4)};
    f.paint = {{"Tank", Anchor::Head,
                {at(-0.5f, 0.9f, 0.12f, 0.05f), at(-0.42f, 0.95f, 0.17f, 0.1f), at(-0.22f, 0.98f, 0.19f, 0.12f),
                 at(-0.05f, 0.97f, 0.17f, 0.11f), at(0.05f, 0.94f, 0.1f, 0.075f)}},
               {"Fairing", Anchor::Head,
                {at(-0.12f, 0.88f, 0.22f, 0.18f, 2.6f), at(0.05f, 0.92f, 0.28f, 0.22f, 2.6f), at(0.18f, 0.9f, 0.22f, 0.17f, 2.6f),
                 at(0.26f, 0.88f, 0.12f, 0.1f, 2.4f), at(0.29f, 0.87f, 0.05f, 0.04f, 2.2f)},
                true, 20},
               {"Tail", Anchor::Hips,
                {at(-0.64f, 0.885f, 0.04f, 0.03f, 3), at(-0.6f, 0.88f, 0.09f, 0.06f, 3), at(-0.45f, 0.86f, 0.14f, 0.08f, 3),
                 at(-0.15f, 0.82f, 0.15f, 0.08f, 3)}},
               {"Top Box", Anchor::Hips,
                {at(-0.86f, 1.02f, 0.16f, 0.1f, 4), at(-0.8f, 1.04f, 0.19f, 0.13f, 4), at(-0.62f, 1.04f, 0.19f, 0.13f, 4),
                 at(-0.55f, 1.02f, 0.17f, 0.1f, 4)}},
               {"Pannier", Anchor::Hips, pannier, true, 16, 0.31f},
               {"Pannier", Anchor::Hips, pannier, true, 16, -0.31f}};
    f.seat = {at(-0.5f, 0.93f, 0.12f, 0.05f, 3.5f), at(-0.4f, 0.95f, 0.15f, 0.06f, 3.5f), at(-0.22f, 0.92f, 0.16f, 0.05f, 3.5f),
              at(-0.12f, 0.9f, 0.17f, 0.045f, 3.5f), at(0.1f, 0.89f, 0.16f, 0.045f, 3.5f), at(0.18f, 0.88f, 0.09f, 0.03f, 3.5f)};
    // Centred on x 0 so one set of sections serves both sides; Panel::x moves it to 0.2 or -0.2.
    // The two names still give two cache keys, hence two equal meshes.
    const Sections pipe{at(0.1f, 0.3f, 0.035f, 0.035f, 2), at(-0.3f, 0.33f, 0.05f, 0.05f, 2), at(-0.7f, 0.41f, 0.055f, 0.05f, 2),
                        at(-0.76f, 0.42f, 0.04f, 0.04f, 2)};
    f.pipes = {{"Pipe R", Anchor::Origin, pipe, false, 12, 0.2f}, {"Pipe L", Anchor::Origin, pipe, false, 12, -0.2f}};
    f.tips = {Vec3(0.2f, 0.42f, -0.77f), Vec3(-0.2f, 0.42f, -0.77f)};
    f.guards = {{true, 0.04f, 0.16f, 0.07f, -25, 75}, {false, 0.04f, 0.2f, 0.06f, -70, 15}};
    f.screen = true;
    f.noseLamps = true;
    f.noseLamp = Vec3(0.1f, 0.88f, 0.265f);
    f.panniers = true;
    f.tyre = {22, 0.03f, 0.15f};
    f.castSpokes = 5;
    return f;
}

// The reference stays valid for the rest of the program, because the map is static and never
// changed.
const Family& family(const std::string& shape) {
    // Filled on the first call only, so the tables are not rebuilt for each bike.
    static const std::map<std::string, Family> families{
        {"street", street()}, {"sport", sport()}, {"dirt", dirt()}, {"cruiser", cruiser()}, {"touring", touring()}};
    auto it = families.find(shape);
    // An unknown shape gets the street tables, but build goes on using the unknown name in its
    // cache keys, so its meshes are stored apart from the street ones.
    return it != families.end() ? it->second : families.at("street");
}

// ---------------------------------------------------------------- pieces

SceneObject& node(SceneObject& parent, const std::string& name, Vec3 pos, Vec3 euler = Vec3(0.0f)) {
    SceneObject& o = createObject(name, &parent);
    o.transform().setLocalPosition(pos);
    o.transform().setLocalRotation(math::euler(euler));
    return o;
}

// The scale is applied to the mesh as it is. For the chrome tube, which is 2 long, a y scale of
// 0.1 therefore gives 0.2 m; piece does that halving for its callers, this does not.
MeshRenderer& draw(SceneObject& parent, const std::string& name, const MeshPtr& mesh, const Material& mat, Vec3 pos,
                   Vec3 euler = Vec3(0.0f), Vec3 scale = Vec3(1.0f)) {
    SceneObject& o = node(parent, name, pos, euler);
    o.transform().setLocalScale(scale);
    return o.addComponent<MeshRenderer>(mesh, mat);
}

// A unit shape sized in metres (cylinders are 2 long); round ones come low-poly.
MeshRenderer& piece(SceneObject& parent, const std::string& name, Shape shape, Vec3 pos, Vec3 euler, Vec3 size,
                    const Material& mat) {
    // Callers give the full length. A hub of 0.24 becomes a scale of 0.12, which over a mesh 2
    // long gives 0.24 again.
    if (shape == Shape::Cylinder || shape == Shape::Capsule) size.y *= 0.5f;
    const MeshPtr mesh = shape == Shape::Cylinder ? ShapeKit::tube() : shape == Shape::Sphere ? ShapeKit::bead() : Mesh::shared(shape);
    return draw(parent, name, mesh, mat, pos, euler, size);
}

// A polished tube 1 across and 2 long along Y, like the unit cylinder.
MeshPtr chromeTube() {
    // The shading is written into the mesh before it is cached, so it shows only with a material
    // that has vertexColors on, as `chrome` does in build.
    return ShapeKit::cached("bike.chromeTube", [] {
        MeshPtr m = ShapeKit::loft("Chrome Tube", ShapeKit::Axis::Y,
                                   {{-1, {0, 0}, {0.5f, 0.5f}}, {1, {0, 0}, {0.5f, 0.5f}}}, 12);
        ShapeKit::chromeShade(*m);
        return m;
    });
}

// A bar from a to b (parent space) of the given thickness.
MeshRenderer& beam(SceneObject& parent, const std::string& name, Vec3 a, Vec3 b, float thick, const Material& mat,
                   const MeshPtr& tube = nullptr) {
    // The points must differ: d gives the direction as well as the length, and a zero vector has
    // none.
    const Vec3 d = b - a;
    const float len = glm::length(d);
    SceneObject& o = createObject(name, &parent);
    o.transform().setLocalPosition((a + b) * 0.5f);
    if (tube) {
        // A tube lies along Y and is 2 long, so Y is turned onto d and the length halved. The box
        // below is 1 long and is aimed along Z, so it takes the full length there.
        o.transform().setLocalRotation(math::fromToRotation(Vec3(0, 1, 0), d));
        o.transform().setLocalScale(Vec3(thick, len / 2, thick));
    } else {
        o.transform().setLocalRotation(math::lookRotation(d));
        o.transform().setLocalScale(Vec3(thick, thick, len));
    }
    return o.addComponent<MeshRenderer>(tube ? tube : Mesh::shared(Shape::Box), mat);
}

// A quad facing +X, 1 by 1, its texture upright when seen from +X.
MeshPtr decalQuad() {
    return ShapeKit::cached("bike.decal", [] {
        auto m = std::make_shared<Mesh>("Decal");
        m->setVertices({{0, 0.5f, -0.5f}, {0, 0.5f, 0.5f}, {0, -0.5f, 0.5f}, {0, -0.5f, -0.5f}});
        m->setNormals({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
        m->setUv({{0, 1}, {1, 1}, {1, 0}, {0, 0}});
        // Clockwise seen from +X.
        m->setTriangles({0, 1, 2, 0, 2, 3});
        // Guards the winding against a change in the vertex order. With the vertices above, the
        // edges are (0, 0, 1) and (0, -1, 1), their cross product is (1, 0, 0), and the first set
        // of triangles stands.
        if (glm::dot(glm::cross(m->vertices()[1] - m->vertices()[0], m->vertices()[2] - m->vertices()[0]), Vec3(1, 0, 0)) < 0)
            m->setTriangles({0, 2, 1, 0, 3, 2});
        return m;
    });
}

// A plate with a race number (or a word) in `ink` on `ground`, with a rim of ink.
ImagePtr plateImage(const std::string& text, Color ground, Color ink, int width, int height) {
    // Kept for the rest of the program and handed out by shared pointer, so a finished plate must
    // not be drawn on again: other bikes may be showing it.
    static std::map<std::string, ImagePtr> made;
    auto hex = [](Color c) { return std::to_string(int(c.r * 255)) + "," + std::to_string(int(c.g * 255)) + "," + std::to_string(int(c.b * 255)); };
    // Height is left out of the key, so each width has to keep to one height; the callers use 128
    // by 80 and 256 by 72. Colours count in whole steps of 1/255 and alpha is ignored.
    const std::string key = text + "|" + hex(ground) + "|" + hex(ink) + "|" + std::to_string(width);
    if (auto it = made.find(key); it != made.end()) return it->second;
    auto img = std::make_shared<Image>(width, height, ground);
    // A height of 80 or 72 gives a rim of 5 pixels; the floor of 2 keeps a small plate's rim
    // visible.
    const int border = std::max(2, height / 14);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (x < border || y < border || x >= width - border || y >= height - border) img->setPixel(x, y, ink);
    TextRun run;
    run.text = text;
    run.bold = true;
    run.color = ink;
    // Longer text is set smaller to fit the width: on a plate 80 high, "7" or "42" gets size 64
    // and "123" gets 56.
    run.size = int(float(height) * (text.size() > 2 ? 0.7f : 0.8f));
    // When nothing comes back, the plate keeps its ground and rim and is still cached.
    if (auto glyphs = TextRasterizer::render({run}, 0, 0.5f)) {
        // Centres the text. Text larger than the plate makes these offsets negative, which the
        // bounds test in the loop allows for.
        const int ox = (width - glyphs->width) / 2, oy = (height - glyphs->height) / 2;
        for (int y = 0; y < glyphs->height; ++y)
            for (int x = 0; x < glyphs->width; ++x) {
                const int px = ox + x, py = oy + y;
                // Crops the text at the rim, which also keeps every read and write inside the
                // image.
                if (px < border || py < border || px >= width - border || py >= height - border) continue;
                const Color g = glyphs->pixel(x, y);
                const Color b = img->pixel(px, py);
                const float a = g.a;
                // Mixes ground and ink by the glyph's coverage, so edges stay smooth; at 0.5 the
                // pixel is halfway between them. Alpha is fixed at 1 to keep the plate opaque.
                img->setPixel(px, py, Color(b.r + (ink.r - b.r) * a, b.g + (ink.g - b.g) * a, b.b + (ink.b - b.b) * a, 1));
            }
    }
    made.emplace(key, img);
    return img;
}

Material decalMaterial(const ImagePtr& image) {
    Material m;
    m.texture = image;
    return m;
}

// The strips of a pattern laid over a painted shell: {share of the round, turn}.
struct Strip {
    float arc, turn;
    bool accent;  // in the accent colour rather than the trim
};
// Off-centre strips come in pairs at plus and minus the same turn, so both sides of the bike
// match. Turns are parts of a full round: 0.25 is a quarter of the way and 0.5 the opposite side.
// An unknown name gives no strips, which leaves the paint plain.
std::vector<Strip> patternStrips(const std::string& pattern) {
    if (pattern == "stripe") return {{0.09f, 0, false}, {0.014f, 0.06f, true}, {0.014f, -0.06f, true}};
    if (pattern == "twin") return {{0.035f, 0.055f, false}, {0.035f, -0.055f, false}};
    if (pattern == "band") return {{0.07f, 0.25f, false}, {0.07f, -0.25f, false}, {0.014f, 0.31f, true}, {0.014f, -0.31f, true}};
    if (pattern == "split") return {{0.46f, 0.5f, false}, {0.014f, 0.26f, true}, {0.014f, -0.26f, true}};
    return {};
}

// Works in thousandths, so an arc of 0.09 at turn 0 gives "90@0". The sign of the turn is kept,
// which separates left from right. The accent flag is left out because it changes the material,
// not the mesh.
std::string stripKey(const Strip& s) { return std::to_string(int(s.arc * 1000)) + "@" + std::to_string(int(s.turn * 1000)); }

}  // namespace

// Police bikes borrow the touring bodywork; any other style is its own shape name.
std::string BikeBodywork::shapeOf(const std::string& style) { return style == "police" ? "touring" : style; }

// The body, both axles and both wheels are used without a check and must be set. Only frontEnd and
// steer may be null. Each call adds new objects, so calling it twice on the same mounts doubles
// the parts.
BikeBodywork::Result BikeBodywork::build(const BikeEntry& bike, const Mounts& m) {
    const std::string shape = shapeOf(bike.style);
    const Family& f = family(shape);
    SceneObject& body = *m.body;
    const LiveryEntry& liv = bike.livery;
    const float W = bike.body.wheelbase;
    const float rF = bike.wheels.FrontRadius, rB = bike.wheels.BackRadius;
    // The rear axle sits half a wheelbase behind the body's origin; the swingarm and the rear
    // fender both end up there.
    const float zB = -W / 2;

    const Material paint = Material::colored(bike.paint).withShine(0.55f, 0.75f);
    const Material trim = Material::colored(bike.trim).withShine(0.55f, 0.75f);
    const Material accent = Material::colored(liv.accent).withShine(0.55f, 0.75f);
    const Material frame = Material::colored(liv.frame).withShine(0.35f, 0.6f);
    const Material rims = Material::colored(liv.rims).withShine(0.45f, 0.7f);
    const Material dark = Material::colored(Color(0.13f, 0.13f, 0.14f)).withShine(0.15f, 0.4f);
    const Material seat = Material::colored(shape == "cruiser" ? Color(0.17f, 0.1f, 0.06f) : Color(0.06f, 0.055f, 0.055f));
    Material chrome = Material::colored(Color(0.95f, 0.95f, 0.97f)).withShine(1, 0.85f);
    // The bright and dark bands of the polish come from the mesh's vertex colours, with this
    // near-white as the base.
    chrome.vertexColors = true;
    Material rubber;
    // No colour is set here, as the tyre mesh brings its own through its vertices.
    rubber.vertexColors = true;
    Material guard = paint;
    // A fender is open underneath, so its inner face can be seen.
    guard.doubleSided = true;
    Material smoked = Material::colored(Color(0.16f, 0.2f, 0.25f)).withShine(0.8f, 0.9f);
    smoked.emission = Color(0.03f, 0.05f, 0.08f);
    smoked.doubleSided = true;

    // Turns an anchor into the z that is added to a panel's sections, so one table fits bikes with
    // different head and hip positions.
    auto anchorZ = [&](Anchor a) { return a == Anchor::Head ? m.head.z : (a == Anchor::Hips ? m.hipZ : 0.0f); };
    auto shellOf = [&](const std::string& part, const Panel& p) {
        return ShapeKit::cached("bike." + shape + "." + part, [&] { return ShapeKit::loft(part, kZ, p.sections, p.segments); });
    };
    const std::vector<Strip> strips = patternStrips(liv.pattern);
    auto panel = [&](const Panel& p, const Material& mat) {
        const Vec3 pos(p.x, 0, anchorZ(p.anchor));
        const std::string part = std::string(p.name);
        draw(body, p.name, shellOf(part, p), mat, pos);
        if (!p.patterned) return;
        for (const Strip& s : strips) {
            const std::string key = "bike." + shape + "." + part + ".strip" + stripKey(s);
            // Grown by 2.5 percent so the strip lies just above the paint; at the same size the
            // two surfaces would coincide and flicker.
            MeshPtr skin = ShapeKit::cached(key, [&] {
                return ShapeKit::loft(part + " Stripe", kZ, ShapeKit::grown(p.sections, 1.025f), 8, s.arc, s.turn);
            });
            Material mat2 = s.accent ? accent : trim;
            // A strip is only part of the way round and so is an open sheet, which would vanish
            // from behind if drawn one-sided.
            mat2.doubleSided = true;
            draw(body, part + " Livery", skin, mat2, pos);
        }
    };
    for (const Panel& p : f.paint) panel(p, paint);
    for (const Panel& p : f.trim) panel(p, trim);
    draw(body, "Seat", ShapeKit::cached("bike." + shape + ".seat", [&] { return ShapeKit::loft("Seat", kZ, f.seat, 14); }),
         seat, Vec3(0, 0, m.hipZ));

    // Frame, swingarm and engine.
    const Vec3 head = m.head, pivot = m.pivot;
    beam(body, "Frame", head + Vec3(0, -0.05f, 0), pivot + Vec3(0, 0.08f, 0), 0.08f, frame);
    beam(body, "Frame Down", head + Vec3(0, -0.15f, 0), Vec3(0, 0.3f, 0.2f), 0.06f, frame);
    beam(body, "Frame Rail", pivot + Vec3(0, 0.1f, 0), Vec3(0, m.seatY - 0.06f, m.hipZ - 0.35f), 0.05f, frame);
    // The arms end at height rB, which is where the rear axle sits when the wheel stands on the
    // ground at y 0.
    for (float side : {-1.0f, 1.0f})
        beam(body, "Swingarm", pivot + Vec3(side * 0.11f, 0, 0), Vec3(side * 0.11f, rB, zB), 0.06f, frame);
    // The key has no shape in it, so every family shares this block. Anything that differs by
    // shape must not go into these sections without a change of key.
    const MeshPtr engineBlock = ShapeKit::cached("bike.engine", [] {
        return ShapeKit::loft("Engine", kZ,
                              {at(-0.22f, 0.44f, 0.12f, 0.13f, 3), at(-0.16f, 0.46f, 0.16f, 0.17f, 3), at(0.1f, 0.46f, 0.17f, 0.17f, 3),
                               at(0.2f, 0.42f, 0.13f, 0.12f, 3)},
                              12);
    });
    draw(body, "Engine", engineBlock, dark, Vec3(0, 0, 0.02f));
    const MeshPtr tube = chromeTube();
    if (f.vTwin) {
        // Two finned cylinders in a V.
        for (float lean : {-28.0f, 28.0f}) {
            // The lean also sets the position: -28 puts the cylinder at z -0.072 and 28 at 0.152,
            // so each sits on the side it leans towards and the tops spread apart.
            SceneObject& cyl = node(body, "Cylinder", Vec3(0, 0.62f, 0.04f + lean * 0.004f), Vec3(lean, 0, 0));
            draw(cyl, "Barrel", tube, chrome, Vec3(0.0f), Vec3(0.0f), Vec3(0.16f, 0.1f, 0.16f));
            for (int k = 0; k < 3; ++k)
                piece(cyl, "Fin", Shape::Cylinder, Vec3(0, -0.05f + 0.045f * float(k), 0), Vec3(0.0f), Vec3(0.2f, 0.012f, 0.2f), dark);
            // Spans y 0.08 to 0.14 and so overlaps the top of the barrel, which ends at 0.1,
            // leaving no gap.
            draw(cyl, "Head", tube, chrome, Vec3(0, 0.11f, 0), Vec3(0.0f), Vec3(0.18f, 0.03f, 0.18f));
        }
    } else {
        // The fins are 0.28 wide against 0.22 for the block, so they stick out 3 cm on each side.
        SceneObject& top = node(body, "Cylinder Head", Vec3(0, 0.66f, 0.1f), Vec3(-20, 0, 0));
        for (int k = 0; k < 4; ++k)
            piece(top, "Fin", Shape::Box, Vec3(0, -0.06f + 0.035f * float(k), 0), Vec3(0.0f), Vec3(0.28f, 0.014f, 0.2f), chrome);
        piece(top, "Block", Shape::Box, Vec3(0.0f), Vec3(0.0f), Vec3(0.22f, 0.14f, 0.16f), dark);
    }

    // Fork: chrome stanchions on the raked head down to the front axle, turning with the bars.
    SceneObject& front = m.frontEnd ? *m.frontEnd : body;
    for (float side : {-1.0f, 1.0f}) {
        const float forkTop = head.y - 0.05f;
        // Length along the slanted leg for the drop from fork top to axle height. With the head at
        // 0.95 and a radius of 0.3 the drop is 0.6, t is 0.662, and the foot comes out 0.28
        // further forward at height 0.3.
        const float t = (forkTop - rF) / std::cos(kRake * math::kDeg2Rad);
        const Vec3 topPoint = head + Vec3(side * 0.1f, -0.05f, 0);
        const Vec3 bottom = topPoint + Vec3(0, -(forkTop - rF), t * std::sin(kRake * math::kDeg2Rad));
        beam(front, "Fork", topPoint, bottom, shape == "dirt" ? 0.06f : 0.05f, chrome, tube);
    }
    piece(front, "Yoke", Shape::Box, head + Vec3(0, -0.02f, 0.02f), Vec3(-kRake, 0, 0), Vec3(0.26f, 0.04f, 0.1f), frame);

    // Exhausts: headers from the engine's front to each pipe.
    for (const Panel& p : f.pipes) {
        const std::string key = "bike." + shape + ".pipe." + p.name;
        MeshPtr mesh = ShapeKit::cached(key, [&] {
            MeshPtr pipeMesh = ShapeKit::loft(p.name, kZ, p.sections, p.segments);
            ShapeKit::chromeShade(*pipeMesh);
            return pipeMesh;
        });
        // Pipes are placed at z 0 directly, without anchorZ, so their sections must be written
        // relative to the body's origin.
        draw(body, p.name, mesh, chrome, Vec3(p.x, 0, 0));
        const S& first = p.sections.front();
        const Vec3 start(first.centre.x + p.x, first.centre.y, first.at);
        // A pipe moved by Panel::x starts its header on its own side, at 0.08 for x 0.2. Pipes
        // with the offset in their sections have x 0, so their headers leave from the centre line.
        beam(body, "Header", Vec3(p.x * 0.4f, 0.42f, 0.24f), start, 0.05f, chrome, tube);
    }
    Result r;
    r.exhaustTips = f.tips;

    // Fenders round the wheels.
    for (const Family::Guard& g : f.guards) {
        const float radius = (g.front ? rF : rB) + g.gap;
        // The radius is in the key, in whole millimetres, because it depends on the bike's wheels
        // and not only on the shape. The other fender sizes are fixed per family.
        const std::string key = "bike." + shape + (g.front ? ".guardF" : ".guardB") + std::to_string(int(radius * 1000));
        MeshPtr mesh = ShapeKit::cached(key, [&] { return ShapeKit::fender(radius, g.width, g.depth, g.from, g.to); });
        Material hugger = dark;
        hugger.doubleSided = true;
        // The front one rides on the fork's sliders with the axle.
        if (g.front)
            draw(*m.axleFront, "Front Fender", mesh, g.painted ? guard : hugger, Vec3(0.0f));
        else
            draw(body, "Rear Fender", mesh, g.painted ? guard : hugger, Vec3(0, rB, zB));
    }

    // Screens and lamps in the fairing's nose.
    if (f.screen) {
        // The pane is two equal sections 2 cm apart, 0.48 wide and 0.4 high, tilted back through
        // its own node.
        SceneObject& screen = node(body, "Windscreen", Vec3(0, 1.24f, m.head.z + 0.1f), Vec3(-28, 0, 0));
        draw(screen, "Glass", ShapeKit::cached("bike.screen", [] {
                 return ShapeKit::loft("Screen", kZ, {at(-0.01f, 0, 0.24f, 0.2f, 3), at(0.01f, 0, 0.24f, 0.2f, 3)}, 16);
             }), smoked, Vec3(0.0f));
    } else if (shape == "sport") {
        SceneObject& screen = node(body, "Windscreen", Vec3(0, 1.06f, m.head.z + 0.12f), Vec3(-55, 0, 0));
        draw(screen, "Glass", ShapeKit::cached("bike.bubble", [] {
                 return ShapeKit::loft("Bubble", kZ, {at(-0.01f, 0, 0.14f, 0.1f, 2.4f), at(0.01f, 0, 0.14f, 0.1f, 2.4f)}, 14);
             }), smoked, Vec3(0.0f));
    }
    // A round headlight sits in a polished bucket on the bars.
    if (!f.noseLamps && m.steer) {
        Material bucket = Material::colored(Color(0.78f, 0.79f, 0.82f)).withShine(0.8f, 0.8f);
        draw(*m.steer, "Lamp Bucket", ShapeKit::bead(), bucket, Vec3(0, -0.08f, 0.13f), Vec3(kRake + 6, 0, 0),
             Vec3(0.19f, 0.19f, 0.15f));
    }
    if (f.noseLamps) {
        Material lamp = Material::colored(Color(1, 0.97f, 0.88f));
        lamp.emission = Color(0.9f, 0.87f, 0.75f);
        // The yaw takes the sign of the side, so the two lamps turn away from each other and
        // mirror exactly.
        for (float side : {-1.0f, 1.0f})
            piece(body, "Nose Lamp", Shape::Sphere, Vec3(side * f.noseLamp.x, f.noseLamp.y, m.head.z + f.noseLamp.z),
                  Vec3(0, side * 20, 0), Vec3(0.1f, 0.06f, 0.05f), lamp);
    }

    // Race numbers: on the flanks of the tail and on the front plate.
    if (liv.number > 0) {
        const ImagePtr plate = plateImage(std::to_string(liv.number), bike.trim, liv.accent, 128, 80);
        if (f.sidePlateSize.x > 0)
            for (float side : {-1.0f, 1.0f}) {
                // The decal lies in the YZ plane, so its scale is height in y and width in z. The
                // left one is turned by 180 degrees to face outwards, which keeps the digits
                // readable instead of mirrored.
                const Vec3 pos(side * f.sidePlate.x, f.sidePlate.y, m.hipZ + f.sidePlate.z);
                draw(body, "Number Plate", decalQuad(), decalMaterial(plate), pos, Vec3(0, side > 0 ? 0 : 180, 0),
                     Vec3(1, f.sidePlateSize.y, f.sidePlateSize.x));
            }
        if (f.frontPlate && m.steer)
            draw(*m.steer, "Front Plate", decalQuad(), decalMaterial(plate), Vec3(0, 0.1f, 0.15f), Vec3(0, -90, 0),
                 Vec3(1, 0.16f, 0.22f));
        if (f.flankPlateSize.x > 0)
            for (float side : {-1.0f, 1.0f})
                draw(body, "Number Plate", decalQuad(), decalMaterial(plate),
                     Vec3(side * f.flankPlate.x, f.flankPlate.y, m.head.z + f.flankPlate.z), Vec3(0, side > 0 ? 0 : 180, 0),
                     Vec3(1, f.flankPlateSize.y, f.flankPlateSize.x));
    }
    // The plates sit on the cases: a case is centred at x 0.31 with half width 0.12, so its face
    // is at 0.43 and the plate at 0.435. Height 0.63 and hipZ - 0.35 are the middle of the case.
    // The 256 by 72 image matches the plate's 0.32 by 0.09, so the letters are not stretched.
    if (bike.police && f.panniers) {
        const ImagePtr word = plateImage("POLICE", bike.trim, Color(1, 1, 1), 256, 72);
        for (float side : {-1.0f, 1.0f})
            draw(body, "Police Plate", decalQuad(), decalMaterial(word), Vec3(side * 0.435f, 0.63f, m.hipZ - 0.35f),
                 Vec3(0, side > 0 ? 0 : 180, 0), Vec3(1, 0.09f, 0.32f));
    }

    // Wheels: treaded tyre, rim and spokes spin with the wheel; disc and calliper
    // ride on the axle.
    auto dressWheel = [&](SceneObject& wheelObject, SceneObject& axle, float radius, float width, bool front) {
        const std::string tyreKey = "bike.tyre." + shape;
        MeshPtr tyreMesh = ShapeKit::cached(tyreKey, [&] { return ShapeKit::tyre(f.tyre); });
        // The mesh is scaled by the radius across y and z and by the width along the axle, so one
        // tyre per shape fits both wheels.
        draw(wheelObject, "Tyre", tyreMesh, rubber, Vec3(0.0f), Vec3(0.0f), Vec3(width, radius, radius));
        // The rim is a share of the wheel: a radius of 0.3 and a sidewall of 0.7 would give 0.216.
        const float rimR = radius * (f.tyre.sidewall + 0.02f);
        // Keyed by spoke count alone, so shapes with the same count share a rim; dirt and cruiser
        // both use the one with 0.
        MeshPtr rimMesh = ShapeKit::cached("bike.rim" + std::to_string(f.castSpokes), [&] { return ShapeKit::rim(f.castSpokes); });
        draw(wheelObject, "Rim", rimMesh, rims, Vec3(0.0f), Vec3(0.0f), Vec3(width * 0.9f, rimR, rimR));
        if (f.wireSpokes > 0) {
            MeshPtr spokes = ShapeKit::cached("bike.spokes" + std::to_string(f.wireSpokes), [&] { return ShapeKit::wireSpokes(f.wireSpokes); });
            draw(wheelObject, "Spokes", spokes, chrome, Vec3(0.0f), Vec3(0.0f), Vec3(width * 0.9f, rimR, rimR));
        }
        const float discR = radius * (front ? 0.52f : 0.42f);
        // The cylinder stands along Y, so it is turned 90 degrees about Z to lie on the axle. The
        // size takes a diameter, hence discR * 2.
        piece(axle, "Disc", Shape::Cylinder, Vec3(-width * 0.42f, 0, 0), Vec3(0, 0, 90), Vec3(discR * 2, 0.012f, discR * 2),
              Material::colored(Color(0.6f, 0.6f, 0.63f)));
        // Up and back by 0.55 of the disc's radius puts it 0.78 of the radius from the axle, over
        // the outer part of the disc.
        piece(axle, "Calliper", Shape::Box, Vec3(-width * 0.46f, discR * 0.55f, -discR * 0.55f), Vec3(45, 0, 0),
              Vec3(0.035f, 0.1f, 0.05f), accent);
    };
    const float widthF = shape == "dirt" ? 0.11f : 0.12f;
    const float widthB = shape == "cruiser" || shape == "sport" || shape == "touring" ? 0.18f : 0.14f;
    dressWheel(*m.wheelFront, *m.axleFront, rF, widthF, true);
    dressWheel(*m.wheelBack, *m.axleBack, rB, widthB, false);
    // Reaches 0.12 to each side, past the fork legs at 0.1, so the wheel looks carried by them.
    // The rear hub does the same with 0.14 against swingarm arms at 0.11.
    piece(*m.axleFront, "Hub", Shape::Cylinder, Vec3(0.0f), Vec3(0, 0, 90), Vec3(0.07f, 0.24f, 0.07f), rims);
    piece(*m.axleBack, "Hub", Shape::Cylinder, Vec3(0.0f), Vec3(0, 0, 90), Vec3(0.08f, 0.28f, 0.08f), rims);
    return r;
}

}  // namespace qf::content
