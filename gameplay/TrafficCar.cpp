/*
 * Builds traffic cars and the meshes they wear. A look number folds into a paint and a body shape;
 * the near and far meshes of each look are made on first use and cached in one shared static, so
 * cars of the same look share them. create assembles the scene object, with renderer, collider,
 * kinematic body and blob shadow, and hands back the car component that refers to that body.
 */
#include "gameplay/TrafficCar.h"

#include <array>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/MeshRenderer.h"

namespace qf {

namespace {

constexpr std::array<Color, 7> kPaints = {{
    {0.72f, 0.10f, 0.09f},  // red
    {0.12f, 0.27f, 0.62f},  // blue
    {0.90f, 0.90f, 0.88f},  // white
    {0.62f, 0.64f, 0.67f},  // silver
    {0.95f, 0.74f, 0.12f},  // taxi yellow
    {0.14f, 0.42f, 0.26f},  // green
    {0.10f, 0.10f, 0.12f},  // black
}};

// Gathers transformed shapes into one mesh. v, n and c grow together, one entry per vertex, and t
// indexes into them.
struct Parts {
    std::vector<Vec3> v, n;
    std::vector<Color> c;
    std::vector<uint32_t> t;

    void add(Mesh::Shape shape, const Mat4& m, Color colour) {
        const Mesh& src = *Mesh::shared(shape);
        // Taken before the vertices are appended: with 24 already gathered, the shape's index 3
        // becomes 27.
        const uint32_t base = uint32_t(v.size());
        // The boxes are scaled unevenly, so normals need the inverse transpose to stay
        // perpendicular to their faces; the normalize below restores their length.
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
        for (size_t i = 0; i < src.vertices().size(); ++i) {
            v.push_back(Vec3(m * Vec4(src.vertices()[i], 1)));
            n.push_back(glm::normalize(nm * src.normals()[i]));
            c.push_back(colour);
        }
        for (uint32_t i : src.triangles()) t.push_back(base + i);
    }
    void box(Vec3 centre, Vec3 size, Color colour) {
        add(Mesh::Shape::Box, glm::scale(glm::translate(Mat4(1.0f), centre), size), colour);
    }
};

MeshPtr buildModel(Color paint) {
    Parts p;
    const Color dark{0.08f, 0.08f, 0.09f}, glass{0.16f, 0.22f, 0.30f};
    const Color trim{paint.r * 0.8f, paint.g * 0.8f, paint.b * 0.8f};
    const float w = TrafficCar::kWidth, l = TrafficCar::kLength;
    p.box({0, 0.42f, 0}, {w, 0.22f, l}, dark);                       // sills and bumpers
    p.box({0, 0.74f, 0}, {w, 0.46f, l - 0.1f}, paint);               // body
    // Overlaps the body slightly in height, which leaves no gap: the body ends at 0.74 + 0.23 =
    // 0.97 and the glass starts at 1.17 - 0.21 = 0.96.
    p.box({0, 1.17f, -0.25f}, {w - 0.16f, 0.42f, 2.1f}, glass);      // cabin glass
    p.box({0, 1.41f, -0.25f}, {w - 0.22f, 0.07f, 1.95f}, trim);      // roof
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f}) {
            // Cylinder along Y turned onto the axle.
            Mat4 m = glm::translate(Mat4(1.0f), {x * (w * 0.5f - 0.1f), 0.34f, z * 1.35f});
            m = glm::rotate(m, math::kPi * 0.5f, Vec3(0, 0, 1));
            // Written last but applied to the vertices first, so 0.12 thins the cylinder along its
            // own axis before the turn and the move.
            m = glm::scale(m, {0.68f, 0.12f, 0.68f});
            p.add(Mesh::Shape::Cylinder, m, dark);
        }
    for (float x : {-0.62f, 0.62f}) {
        p.box({x, 0.78f, l * 0.5f}, {0.36f, 0.14f, 0.06f}, {1.0f, 0.97f, 0.85f});  // headlights
        p.box({x, 0.80f, -l * 0.5f}, {0.34f, 0.12f, 0.06f}, {0.85f, 0.05f, 0.04f});  // tail lights
    }
    auto mesh = std::make_shared<Mesh>("TrafficCar");
    mesh->setVertices(std::move(p.v));
    mesh->setNormals(std::move(p.n));
    mesh->setColors(std::move(p.c));
    mesh->setTriangles(std::move(p.t));
    return mesh;
}

constexpr size_t kLooks = kPaints.size() * size_t(TrafficCar::kBodies);

struct Models {
    TrafficCar::ModelMaker make, far;
    std::array<MeshPtr, kLooks> cache, farCache;
};

Models& models() {
    static Models m;
    return m;
}

// Negative numbers take look 0 and large ones wrap: with 7 paints on 3 bodies, 21 gives look 0
// again.
size_t lookOf(int colour) { return size_t(colour < 0 ? 0 : colour) % kLooks; }

}  // namespace

int TrafficCar::colourCount() { return int(kLooks); }

void TrafficCar::setModelMaker(ModelMaker make, ModelMaker far) {
    models().make = std::move(make);
    models().far = std::move(far);
    // Meshes from the previous makers must go, or model and farModel would keep serving them.
    // Renderers already dressed keep what they wear.
    models().cache = {};
    models().farCache = {};
}

MeshPtr TrafficCar::model(int colour) {
    Models& m = models();
    const size_t i = lookOf(colour);
    if (!m.cache[i]) {
        // Look 9 takes paint 9 % 7 = 2 on body 9 / 7 = 1.
        const Color paint = kPaints[i % kPaints.size()];
        const int body = int(i / kPaints.size());
        // The plain boxes ignore the body shape, so without a maker looks 2, 9 and 16 are alike.
        m.cache[i] = m.make ? m.make(paint, body) : buildModel(paint);
    }
    return m.cache[i];
}

MeshPtr TrafficCar::farModel(int colour) {
    Models& m = models();
    const size_t i = lookOf(colour);
    if (!m.far) return nullptr;
    if (!m.farCache[i]) m.farCache[i] = m.far(kPaints[i % kPaints.size()], int(i / kPaints.size()));
    return m.farCache[i];
}

void TrafficCar::wear(MeshRenderer& renderer, int colour) {
    renderer.mesh = model(colour);
    renderer.farMesh = farModel(colour);
    renderer.farDistance = kFarDistance;
}

TrafficCar& TrafficCar::create(SceneObject& parent, int colour, const Vec3& position, const Quat& rotation) {
    SceneObject& o = Engine::current().createObject("TrafficCar", &parent);
    o.transform().setPositionAndRotation(position, rotation);
    Material look = Material{}.withShine(0.35f, 0.7f);  // paint and glass catch the sun
    look.vertexColors = true;
    wear(o.addComponent<MeshRenderer>(model(colour), look), colour);
    auto& box = o.addComponent<BoxCollider>(Vec3(kWidth, kHeight - 0.3f, kLength));
    // The box is 1.2 m high around 0.9 m, so it spans 0.3 to 1.5 m and leaves the lowest 0.3 m
    // open.
    box.setCenter({0, 0.3f + (kHeight - 0.3f) * 0.5f, 0});
    auto& body = o.addComponent<Rigidbody>();
    body.setMass(1200);
    // Forces and gravity do not move the car; its pose comes from the traffic system.
    body.setKinematic(true);
    body.setUseGravity(false);
    // A soft dark patch under the body grounds the car where the sun casts no shadow.
    auto& shadow = o.addComponent<BlobShadow>();
    shadow.size = kWidth + 1.1f;
    shadow.length = kLength + 1.1f;
    shadow.opacity = 0.6f;
    shadow.maxDistance = 3;
    shadow.offset = Vec3(0, 0.5f, 0);
    auto& car = o.addComponent<TrafficCar>();
    // Going through lookOf first keeps a negative colour from indexing outside the paints.
    car.paint_ = kPaints[lookOf(colour) % kPaints.size()];
    car.body = &body;
    return car;
}

}  // namespace qf
