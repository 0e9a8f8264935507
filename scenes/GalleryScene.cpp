/*
 * Fills the showcase in one straight pass: render settings, camera and sun first, then the shapes,
 * lights, particles, strip and line, and last the widget canvas. One helper makes an object with a
 * coloured mesh and returns its renderer, so the builder can go on to adjust material and
 * transform. Continuous motion comes from a tween that restarts itself and passes the running time
 * to a callback. Those callbacks outlive the builder, so they hold Ref handles, look the target up
 * on each tick and do nothing once it is gone.
 */
#include "scenes/GalleryScene.h"

#include <cmath>
#include <functional>
#include <memory>

#include "scenes/GalleryWidgets.h"
#include "engine/core/Engine.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/DynamicMesh.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace qf::content {
namespace {

// Hands back the renderer rather than the object, since callers mostly go on to change its
// material. The object stays reachable through object(). With no parent given, the position is a
// world position.
MeshRenderer& shape(const char* name, MeshPtr mesh, Vec3 position, Color color, SceneObject* parent = nullptr) {
    SceneObject& o = createObject(name, parent);
    o.transform().setPosition(position);
    return o.addComponent<MeshRenderer>(std::move(mesh), Material::colored(color));
}

// Runs `step` with the time since it started, every frame while `owner` lives.
void animate(Object& owner, std::function<void(float)> step) {
    // A lambda has no name by which to call itself, so the restart lives in a static function. The
    // tween counts 0 to 10 in 10 seconds and base adds the finished rounds: a value of 3 in the
    // second round reaches step as 13, so the time runs on without a jump back.
    struct Loop {
        static void start(Ref<Object> owner, std::shared_ptr<std::function<void(float)>> step, float base) {
            // Ends the chain: if the owner has gone by the time a round completes, no new tween is
            // started.
            Object* o = owner.get();
            if (!o) return;
            Engine::current()
                .tweens()
                .value(o, 0, 10, 10)
                .onUpdate([step, base](float t) { (*step)(base + t); })
                .onComplete([owner, step, base] { start(owner, step, base + 10); });
        }
    };
    // The rounds share a single copy of step through the shared pointer, so any state it captured
    // carries over from one round to the next.
    Loop::start(Ref<Object>(owner), std::make_shared<std::function<void(float)>>(std::move(step)), 0);
}

// A dark tyre strip along an S bend, laid out as the skid-mark builder lays its
// sections: four corners per segment, intensity in the vertex alpha.
void skidStrip(Vec3 origin) {
    SceneObject& o = createObject("Skid strip");
    DynamicMesh& dm = o.addComponent<DynamicMesh>();
    // The fade along the strip lives in the vertex alpha, which needs both vertex colours and
    // transparent blending to show. The white tint leaves the look to the vertex colours.
    dm.material.vertexColors = true;
    dm.material.blend = BlendMode::Transparent;
    dm.material.color = Color(1, 1, 1, 1);
    // 40 centre points make 39 segments, which comes to 156 vertices and 78 triangles.
    const int sections = 40;
    const float width = 0.275f;
    std::vector<Vec3> centre;
    for (int i = 0; i < sections; ++i) {
        float t = float(i) / float(sections - 1);
        // Runs 4.5 units along x while z swings 0.4 to either side; the sine's argument ends at 6
        // radians, just short of a full wave. The 0.02 lift keeps the strip from flickering
        // against the ground at height 0.
        centre.push_back(origin + Vec3(t * 4.5f, 0.02f, std::sin(t * 6.0f) * 0.4f));
    }
    std::vector<Vec3> v, n;
    std::vector<Vec4> tan;
    std::vector<Color> col;
    std::vector<Vec2> uv;
    std::vector<uint32_t> tri;
    for (int s = 0; s + 1 < sections; ++s) {
        Vec3 up(0, 1, 0);
        // Sideways direction at a centre point, taken from its two neighbours. The clamps use the
        // point itself where a neighbour is lacking, so point 0 looks from 0 to 1 and point 39
        // from 38 to 39. Both segments that meet at a point get the same side, so their edges join
        // without a gap. Since x always advances, the vector to normalise is never zero.
        auto sideAt = [&](int i) {
            Vec3 d = centre[size_t(std::min(i + 1, sections - 1))] - centre[size_t(std::max(i - 1, 0))];
            return glm::normalize(glm::cross(d, up));
        };
        // Alpha at the near and far end. It falls from 0.9 at the start to 0.9 * (1 - 39/40) =
        // 0.0225 at the last point. The far value of one segment equals the near value of the
        // next, so no step shows at the joints.
        float a0 = 0.9f * (1 - float(s) / float(sections)), a1 = 0.9f * (1 - float(s + 1) / float(sections));
        // Adds the near pair of corners, then the far pair, with the +side corner first in both.
        // The indices below depend on this order.
        for (int k = 0; k < 2; ++k) {
            int i = s + k;
            Vec3 side = sideAt(i);
            float a = k == 0 ? a0 : a1;
            v.push_back(centre[size_t(i)] + side * width * 0.5f);
            v.push_back(centre[size_t(i)] - side * width * 0.5f);
            for (int j = 0; j < 2; ++j) {
                n.push_back(up);
                tan.push_back(Vec4(side, 1));
                col.push_back(Color(0, 0, 0, a));
                uv.push_back(Vec2(float(j), float(k)));
            }
        }
        // Segments share no vertices, so segment s starts at 4 * s. Segment 2 gives triangles 8,
        // 10, 9 and 10, 11, 9; both wind so that their right-hand normal points up, like the
        // stored normals.
        uint32_t b = uint32_t(4 * s);
        tri.insert(tri.end(), {b, b + 2, b + 1, b + 2, b + 3, b + 1});
    }
    // The lists are moved into the mesh and must not be read after this. The per-vertex lists have
    // equal length, as each corner adds one entry to every one of them.
    Mesh& m = dm.data();
    m.setVertices(std::move(v));
    m.setNormals(std::move(n));
    m.setTangents(std::move(tan));
    m.setTriangles(std::move(tri));
    m.setColors(std::move(col));
    m.setUv(std::move(uv));
}

// One period of the dash pattern: the left 8 of 16 columns are white and the rest stay clear, so
// dash and gap come out equally long when the texture repeats.
ImagePtr dashTexture() {
    auto img = std::make_shared<Image>(16, 4, Color::clear());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) img->setPixel(x, y, Color::white());
    return img;
}

}  // namespace

void buildGalleryScene(Scene&) {
    Engine& engine = Engine::current();
    // Without a renderer module the fog and ambient settings are skipped and the rest of the scene
    // is still built.
    if (Renderer* r = engine.module<Renderer>()) {
        RenderSettings& rs = r->settings();
        rs.fog = true;
        // Same colour as the camera's clear colour below, so distant ground melts into the
        // background. Change the two together.
        rs.fogColor = Color(0.66f, 0.74f, 0.84f);
        rs.fogStart = 12;
        rs.fogDensity = 0.9f;
        rs.ambient = Color(0.34f, 0.36f, 0.42f);
    }

    SceneObject& camObj = createObject("Main Camera");
    camObj.tag = "MainCamera";
    camObj.transform().setPosition({-2.2f, 3.4f, -6.5f});
    camObj.transform().lookAt({0.6f, 0.9f, 4});
    Camera& cam = camObj.addComponent<Camera>();
    cam.fieldOfView = 55;
    cam.farClip = 90;
    cam.clearColor = Color(0.66f, 0.74f, 0.84f);
    cam.postProcessing = true;

    SceneObject& sun = createObject("Sun");
    sun.transform().setEulerAngles({50, -35, 0});
    Light& sunLight = sun.addComponent<Light>();
    sunLight.type = LightType::Directional;
    sunLight.intensity = 0.9f;
    sunLight.color = Color(1, 0.96f, 0.88f);

    shape("Ground", Mesh::plane(80, 80, 8), {0, 0, 20}, Color(0.42f, 0.45f, 0.40f));

    // The shapes in a row, each turning slowly.
    struct Item {
        // The height y goes with the mesh: the cylinder and capsule are placed at 1, the others at
        // 0.5.
        const char* name;
        MeshPtr mesh;
        Color color;
        float y;
    };
    const Item items[] = {
        {"Box", Mesh::shared(Mesh::Shape::Box), Color(0.85f, 0.25f, 0.2f), 0.5f},
        {"Cylinder", Mesh::shared(Mesh::Shape::Cylinder), Color(0.2f, 0.55f, 0.85f), 1},
        {"Capsule", Mesh::shared(Mesh::Shape::Capsule), Color(0.3f, 0.75f, 0.35f), 1},
        {"Cone", Mesh::shared(Mesh::Shape::Cone), Color(0.95f, 0.75f, 0.2f), 0.5f},
        {"Wedge", Mesh::shared(Mesh::Shape::Wedge), Color(0.7f, 0.4f, 0.8f), 0.5f},
        {"Sphere", Mesh::shared(Mesh::Shape::Sphere), Color(0.9f, 0.9f, 0.92f), 0.5f},
    };
    float x = -1.5f;
    for (const Item& it : items) {
        MeshRenderer& r = shape(it.name, it.mesh, {x, it.y, 2}, it.color);
        // The callback takes copies of the handle and of x, because x moves on before the first
        // tick. At 30 degrees a second a turn takes 12 seconds, and x * 40 staggers the start: the
        // box begins at -60 degrees, the cylinder at 4.
        Ref<SceneObject> obj(r.object());
        animate(r, [obj, x](float t) {
            if (SceneObject* o = obj.get()) o->transform().setEulerAngles({0, t * 30 + x * 40, 0});
        });
        x += 1.6f;
    }
    // After six steps of 1.6 from -1.5, x stands at 8.1, so the plane closes the row.
    MeshRenderer& tile = shape("Plane", Mesh::plane(1.2f, 1.2f), {x, 0.8f, 2}, Color(0.95f, 0.55f, 0.3f));
    tile.transform().setEulerAngles({-60, 0, 0});
    // A plane has no second face, so its back would be culled without this.
    tile.material.doubleSided = true;

    // A box whose colour fades back and forth by tween.
    MeshRenderer& fader = shape("Fading box", Mesh::shared(Mesh::Shape::Box), {-1.5f, 0.5f, 5}, Color(0.2f, 0.8f, 0.9f));
    // The function sits behind a shared pointer so that it can call itself. It captures itself
    // weakly, since a strong capture would be a cycle that never frees.
    std::shared_ptr<std::function<void(bool)>> fade = std::make_shared<std::function<void(bool)>>();
    Ref<MeshRenderer> faderRef(fader);
    std::weak_ptr<std::function<void(bool)>> weakFade = fade;
    *fade = [faderRef, weakFade](bool warm) {
        MeshRenderer* r = faderRef.get();
        auto self = weakFade.lock();
        if (!r || !self) return;
        // The completion callback holds the strong pointer, and after the builder returns this is
        // what keeps the function alive between fades. The first call fades to pink in 2 seconds,
        // the next back to the starting blue. Once the renderer is gone no new fade starts and the
        // function is released.
        r->fadeColor(warm ? Color(0.95f, 0.3f, 0.5f) : Color(0.2f, 0.8f, 0.9f), 2).onComplete([self, warm] {
            (*self)(!warm);
        });
    };
    (*fade)(true);

    // Glass in front of the row and a glowing block for the bloom.
    MeshRenderer& glass = shape("Glass", Mesh::shared(Mesh::Shape::Box), {1.7f, 0.75f, -0.2f}, Color(0.5f, 0.8f, 1, 0.35f));
    glass.transform().setLocalScale({1.5f, 1.5f, 0.1f});
    // The colour's alpha of 0.35 has an effect only with transparent blending.
    glass.material.blend = BlendMode::Transparent;
    MeshRenderer& glow = shape("Glow", Mesh::shared(Mesh::Shape::Box), {5.5f, 0.3f, 5}, Color(1, 0.5f, 0.1f));
    glow.transform().setLocalScale({1.2f, 0.6f, 0.6f});
    glow.material.emission = Color(1.4f, 0.6f, 0.1f);

    // A floating ball with its blob shadow on the ground.
    MeshRenderer& floater =
        shape("Floating ball", Mesh::shared(Mesh::Shape::Sphere), {-0.4f, 1.1f, -0.6f}, Color(0.95f, 0.95f, 0.3f));
    floater.transform().setLocalScale(Vec3(0.6f));
    BlobShadow& shadow = floater.object().addComponent<BlobShadow>();
    shadow.size = 1;
    shadow.opacity = 0.7f;
    Ref<SceneObject> floatRef(floater.object());
    animate(floater, [floatRef](float t) {
        // setPosition replaces all three coordinates, so x and z repeat the starting values. The
        // height swings between 0.7 and 1.5, about once in 4.2 seconds.
        if (SceneObject* o = floatRef.get()) o->transform().setPosition({-0.4f, 1.1f + 0.4f * std::sin(t * 1.5f), -0.6f});
    });

    // Point and spot lights.
    SceneObject& lamp = createObject("Point light");
    lamp.transform().setPosition({2.5f, 1.5f, 0.8f});
    Light& point = lamp.addComponent<Light>();
    point.type = LightType::Point;
    point.color = Color(1, 0.45f, 0.15f);
    point.intensity = 2.5f;
    point.range = 5;
    // The bulb is placed at the lamp's position once and is not its child, so moving the lamp
    // later leaves it behind. Unlit, it shows its full colour whatever light falls on it.
    shape("Lamp bulb", Mesh::sphere(0.1f, 10, 6), lamp.transform().position(), Color(1, 0.6f, 0.3f)).material.unlit = true;

    SceneObject& spot = createObject("Spot light");
    spot.transform().setPosition({4.5f, 4.5f, 7});
    // Aiming one unit ahead tilts the beam about 12.5 degrees from the vertical and keeps the look
    // direction from coinciding with the up axis.
    spot.transform().lookAt({4.5f, 0, 8});
    Light& spotLight = spot.addComponent<Light>();
    spotLight.type = LightType::Spot;
    spotLight.color = Color(0.35f, 0.55f, 1);
    spotLight.intensity = 3;
    spotLight.range = 9;
    spotLight.spotAngle = 45;

    // A fountain of sparks.
    SceneObject& fountain = createObject("Fountain");
    fountain.transform().setPosition({6.5f, 0.2f, 2});
    // Pitching by -90 stands the forward axis upright, so the sparks spray upwards.
    fountain.transform().setEulerAngles({-90, 0, 0});
    ParticleSystem& ps = fountain.addComponent<ParticleSystem>();
    // At 60 a second and 1.6 seconds of life, about 96 sparks are in the air once the fountain has
    // settled.
    ps.emissionRate = 60;
    ps.startSpeed = 5;
    ps.startSize = 0.18f;
    ps.startLifetime = 1.6f;
    ps.coneAngle = 14;
    ps.gravityModifier = 0.6f;
    ps.startColor = Color(1, 0.75f, 0.3f);
    ps.material.blend = BlendMode::Additive;

    skidStrip({0.8f, 0, -1.8f});

    // A dashed line whose pattern scrolls along it.
    SceneObject& lineObj = createObject("Dashed line");
    LineRenderer& line = lineObj.addComponent<LineRenderer>();
    // 25 points from 0 to pi inclusive trace half an ellipse: from (6, 9) in x and z, through (2,
    // 11.5), to (-2, 9).
    for (int i = 0; i <= 24; ++i) {
        float a = float(i) / 24.0f * math::kPi;
        line.points.push_back({2 + 4 * std::cos(a), 0.05f, 9 + 2.5f * std::sin(a)});
    }
    line.setWidth(0.15f);
    line.setColor(Color(1, 1, 1, 0.95f));
    // Tiling repeats the dash texture along the line, where stretching would draw it once over the
    // whole length.
    line.textureMode = LineTextureMode::Tile;
    line.material.texture = dashTexture();
    line.material.textureScale = {0.5f, 1};
    Ref<LineRenderer> lineRef(line);
    animate(line, [lineRef](float t) {
        // The offset grows without wrapping, reaching -15 after 10 seconds, and relies on the
        // texture repeating.
        if (LineRenderer* l = lineRef.get()) l->material.textureOffset = {-t * 1.5f, 0};
    });

    SceneObject& ui = createObject("Interface");
    addGalleryWidgets(ui);
}

}  // namespace qf::content
