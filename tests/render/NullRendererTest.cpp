// The frame plan and observable state, headless.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace qf {
namespace {

// An engine with a null renderer, ready for a scene. The engine owns the renderer as a module, so
// the raw pointer is good only as long as the engine member lives.
struct Headless {
    Engine engine;
    NullRenderer* renderer;
    explicit Headless(int tier = 2) {
        RendererOptions o;
        o.qualityTier = tier;
        renderer = &engine.addModule(std::make_unique<NullRenderer>(o));
    }
    // The default place is 10 m behind the origin, looking along +z, so an object on the axis at z
    // is z + 10 m away.
    Camera& camera(float depth = 0, Vec3 pos = {0, 0, -10}) {
        SceneObject& o = createObject("Cam");
        o.transform().setPosition(pos);
        Camera& c = o.addComponent<Camera>();
        c.depth = depth;
        return c;
    }
};

// Every box uses the same shared mesh, which is what lets boxes with matching materials fall into
// one batch.
MeshRenderer& box(Vec3 p, Material m = {}) {
    SceneObject& o = createObject("Box");
    o.transform().setPosition(p);
    return o.addComponent<MeshRenderer>(Mesh::shared(Mesh::Shape::Box), m);
}

TEST(NullRenderer, CamerasDrawInDepthOrderAndOnlyWhileActive) {
    Headless h;
    // The later camera is created first, so the expected order can only come from depth. The
    // inactive one lies between the two and would show up in the middle if it were drawn.
    Camera& late = h.camera(5);
    Camera& early = h.camera(-1);
    Camera& off = h.camera(0);
    off.object().setActive(false);
    h.engine.advanceFrame(0.016f);
    ASSERT_EQ(h.renderer->lastFrameCameras().size(), 2u);
    EXPECT_EQ(h.renderer->lastFrameCameras()[0].get(), &early);
    EXPECT_EQ(h.renderer->lastFrameCameras()[1].get(), &late);
    EXPECT_EQ(h.renderer->framesRendered(), 1);
    EXPECT_EQ(h.renderer->lastFrameStats().cameras, 2);
}

TEST(NullRenderer, IdenticalMeshesShareOneInstancedBatchAndHiddenOnesAreCulled) {
    Headless h;
    h.camera();
    for (int i = 0; i < 100; ++i) box({float(i % 10) - 5, float(i / 10) - 5, 10});
    box({0, 0, -30});                            // behind the camera
    box({0, 0, 5}, Material::colored(Color::red()));  // colour alone does not split a batch
    Material textured;
    textured.texture = std::make_shared<Image>(2, 2);
    box({1, 0, 5}, textured);
    h.engine.advanceFrame(0.016f);
    const FramePlan& p = h.renderer->lastFramePlan();
    ASSERT_EQ(p.cameras.size(), 1u);
    ASSERT_EQ(p.cameras[0].opaque.size(), 2u);
    // The 100 boxes of the grid plus the red one make 101; the textured box needs a batch of its
    // own. That gives 102 instances, with the box behind the camera in neither batch.
    EXPECT_EQ(p.cameras[0].opaque[0].instanceCount, 101u);
    EXPECT_EQ(p.cameras[0].opaque[1].instanceCount, 1u);
    EXPECT_EQ(h.renderer->lastFrameStats().meshInstances, 102);
    EXPECT_EQ(h.renderer->lastFrameStats().batches, 2);
}

TEST(NullRenderer, AFarMeshStandsInForTheFullOneBeyondItsDistanceAndCastsTheShadowThere) {
    Headless h;
    h.camera();
    Light& sun = createObject("Sun").addComponent<Light>();
    sun.type = LightType::Directional;
    sun.object().transform().setRotation(math::euler(50, 30, 0));
    const MeshPtr plain = Mesh::shared(Mesh::Shape::Sphere);
    // Gives null unless there is exactly one batch, so a scene split over several batches fails
    // the comparison instead of matching by luck.
    auto batchMesh = [&](const std::vector<MeshBatch>& batches) {
        return batches.size() == 1 ? batches[0].mesh.get() : nullptr;
    };
    MeshRenderer& r = box({0, 0, 0});
    r.farMesh = plain;
    // The switch distance of 15 lies between the two places tried, 10 m and 20 m from the camera.
    // Both the opaque list and the shadow casters are checked, so the shadow has to come from the
    // same mesh as the visible shape.
    r.farDistance = 15;
    h.engine.advanceFrame(0.016f);
    const CameraPlan* cp = &h.renderer->lastFramePlan().cameras[0];
    EXPECT_EQ(batchMesh(cp->opaque), r.mesh.get());  // 10 m off
    EXPECT_EQ(batchMesh(cp->shadow.casters), r.mesh.get());
    r.transform().setPosition({0, 0, 10});
    h.engine.advanceFrame(0.016f);
    // Looked up again because each frame makes a new plan, and a pointer into the previous one may
    // no longer hold.
    cp = &h.renderer->lastFramePlan().cameras[0];
    EXPECT_EQ(batchMesh(cp->opaque), plain.get());  // 20 m off
    EXPECT_EQ(batchMesh(cp->shadow.casters), plain.get());
}

TEST(NullRenderer, EachBatchNamesOnlyTheLightsWhoseRangeReachesIt) {
    Headless h;
    h.camera();
    Light& lamp = createObject("Lamp").addComponent<Light>();
    lamp.type = LightType::Point;
    // The near box is 1 m from the lamp and inside its range of 3; the ball at z = 30 is 25 m away
    // and outside it.
    lamp.range = 3;
    lamp.object().transform().setPosition({0, 0, 5});
    Light& sky = createObject("Fill").addComponent<Light>();  // a directional light reaches everything
    sky.type = LightType::Directional;
    sky.intensity = 0.2f;
    MeshRenderer& nearBox = box({0, 0, 6});
    MeshRenderer& farBall = box({0, 0, 30});
    // A different mesh keeps the two objects in separate batches; in one batch they would share a
    // single light mask.
    farBall.mesh = Mesh::shared(Mesh::Shape::Sphere);
    // The light serving as the sun is not in the camera's light list, so three lights leave two
    // entries: the lamp and the fill.
    Light& sun = createObject("Sun").addComponent<Light>();
    sun.type = LightType::Directional;
    h.engine.advanceFrame(0.016f);
    const CameraPlan& cp = h.renderer->lastFramePlan().cameras[0];
    ASSERT_EQ(cp.lights.size(), 2u);
    // Bit i of a mask stands for lights[i], and the order of the two entries is not assumed. If
    // the lamp is entry 0 its bit is 1 and the fill's is 2; otherwise they swap, as the two always
    // add up to 3.
    const uint32_t lampBit = cp.lights[0].type == 1 ? 1u : 2u, skyBit = 3u - lampBit;
    ASSERT_EQ(cp.opaque.size(), 2u);
    for (const MeshBatch& b : cp.opaque) {
        const bool isNear = b.mesh == nearBox.mesh;
        SCOPED_TRACE(isNear ? "near box" : "far ball");
        EXPECT_EQ(b.lightMask & lampBit, isNear ? lampBit : 0u);
        EXPECT_EQ(b.lightMask & skyBit, skyBit);
    }
}

TEST(NullRenderer, OpaqueBatchesDrawNearestFirstAndBackdropsLast) {
    Headless h;
    h.camera();
    // Centred on the camera, this sphere would come first if sorted by distance; the backdrop flag
    // has to move it behind the box 50 m away.
    MeshRenderer& sky = box({0, 0, -10});  // round the camera
    // Three different meshes give three batches, so each can be recognised by its mesh. The far
    // box is created before the near ball, so creation order would not pass.
    sky.mesh = Mesh::sphere(1, 8, 6);
    sky.transform().setLocalScale(Vec3(500));
    sky.backdrop = true;
    MeshRenderer& farBox = box({0, 0, 40});
    MeshRenderer& nearBall = box({0, 0, 0});
    nearBall.mesh = Mesh::shared(Mesh::Shape::Sphere);
    h.engine.advanceFrame(0.016f);
    const CameraPlan& cp = h.renderer->lastFramePlan().cameras[0];
    ASSERT_EQ(cp.opaque.size(), 3u);
    EXPECT_EQ(cp.opaque[0].mesh, nearBall.mesh);
    EXPECT_EQ(cp.opaque[1].mesh, farBox.mesh);
    EXPECT_EQ(cp.opaque[2].mesh, sky.mesh);
}

TEST(NullRenderer, TransparentSurfacesSortBySortingOrderThenBackToFront) {
    Headless h;
    h.camera();
    Material glass = Material::blended(BlendMode::Transparent);
    MeshRenderer& nearBox = box({0, 0, 0}, glass);
    MeshRenderer& farBox = box({0, 0, 20}, glass);
    MeshRenderer& onTop = box({0, 0, 40}, glass);
    // At 50 m this box is the farthest and back to front alone would draw it first; the higher
    // sorting order puts it last.
    onTop.sortingOrder = 1;
    h.engine.advanceFrame(0.016f);
    const CameraPlan& cp = h.renderer->lastFramePlan().cameras[0];
    ASSERT_EQ(cp.transparent.size(), 3u);
    // Follows a sorted entry to its mesh batch and from there to its first slot in the plan's
    // shared instance array. Column 3 of the model matrix is the translation, so the z values read
    // 20, 0 and 40 in drawing order.
    auto meshAt = [&](size_t i) { return cp.transparentMeshes[cp.transparent[i].index].firstInstance; };
    const auto& inst = h.renderer->lastFramePlan().instances;
    EXPECT_FLOAT_EQ(inst[meshAt(0)].model[3].z, farBox.transform().position().z);
    EXPECT_FLOAT_EQ(inst[meshAt(1)].model[3].z, nearBox.transform().position().z);
    EXPECT_FLOAT_EQ(inst[meshAt(2)].model[3].z, onTop.transform().position().z);
}

TEST(NullRenderer, QualityTierSetsShadowLightAndParticleBudgets) {
    struct Case {
        int tier;
        int shadows, lights, particles;
    };
    // The scene offers 12 shadows, 6 lights and 40 particles. Tier 0 keeps 4, 1 and a quarter of
    // the particles, tier 1 keeps 8, 2 and half, and tier 3 shows all shadows and particles but
    // still only 4 lights.
    for (Case c : {Case{0, 4, 1, 10}, Case{1, 8, 2, 20}, Case{3, 12, 4, 40}}) {
        SCOPED_TRACE(c.tier);
        Headless h(c.tier);
        h.camera();
        for (int i = 0; i < 12; ++i) {
            SceneObject& o = createObject("Shadowed");
            o.transform().setPosition({float(i) - 6, 1, 10});
            o.addComponent<BlobShadow>();
        }
        for (int i = 0; i < 6; ++i) {
            SceneObject& o = createObject("Lamp");
            o.transform().setPosition({float(i), 0, 5});
            o.addComponent<Light>();
        }
        ParticleSystem& ps = createObject("Fx").addComponent<ParticleSystem>();
        // The system starts by itself when added, so it is emptied first to make the count exactly
        // 40. Without speed the particles stay together in front of the camera.
        ps.stop(true);
        ps.startSpeed = 0;
        ps.emit(40);
        h.engine.advanceFrame(0.016f);
        const FrameStats& st = h.renderer->lastFrameStats();
        EXPECT_EQ(st.blobShadows, c.shadows);
        EXPECT_EQ(st.lights, c.lights);
        EXPECT_EQ(st.particles, c.particles);
    }
}

TEST(NullRenderer, TheSunIsTheBrightestDirectionalLightUnlessOneIsNamed) {
    Headless h;
    h.camera();
    // The return type is spelled out because a lambda would otherwise deduce Light and return a
    // copy, and naming that copy as the sun would not name the light in the scene.
    auto sun = [](float intensity) -> Light& {
        Light& l = createObject("Sun").addComponent<Light>();
        l.type = LightType::Directional;
        l.intensity = intensity;
        return l;
    };
    sun(0.5f);
    Light& bright = sun(1.2f);
    h.engine.advanceFrame(0.016f);
    EXPECT_NEAR(h.renderer->lastFramePlan().cameras[0].sunColor.r, 1.2f, 1e-5f);
    // Dimmer than both others, so it can become the sun only by being named in the settings.
    Light& named = sun(0.3f);
    h.renderer->settings().sun = Ref<Light>(named);
    h.engine.advanceFrame(0.016f);
    EXPECT_NEAR(h.renderer->lastFramePlan().cameras[0].sunColor.r, 0.3f, 1e-5f);
    (void)bright;
}

TEST(NullRenderer, OverlaysRunEveryFrameWithTheScreenSizeUntilRemoved) {
    Headless h;
    int calls = 0;
    uint64_t id = h.renderer->addOverlay([&](DrawList2D& list, int w, int hgt) {
        ++calls;
        EXPECT_EQ(w, 1280);
        EXPECT_EQ(hgt, 720);
        list.addQuad({0, 0}, {10, 10}, Color::white());
    });
    h.engine.advanceFrame(0.016f);
    h.engine.advanceFrame(0.016f);
    EXPECT_EQ(calls, 2);
    // One quad is two triangles, so six indices. Still six after two frames means the list starts
    // empty each frame instead of growing.
    EXPECT_EQ(h.renderer->overlayList().indices.size(), 6u);
    h.renderer->removeOverlay(id);
    h.engine.advanceFrame(0.016f);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(h.renderer->overlayList().indices.empty());
}

TEST(NullRenderer, PicturesHoldTheClearColours) {
    Headless h;
    Camera& back = h.camera(0);
    back.clearColor = Color(0, 0, 1, 1);
    Camera& inset = h.camera(1);
    inset.clearColor = Color(1, 0, 0, 1);
    // Fractions of the 1280 x 720 screen: 0.25 of the width is 320 pixels and 0.5 of the height is
    // 360. The higher depth draws this camera over the other.
    inset.viewport = {0, 0, 0.25f, 0.5f};
    h.engine.advanceFrame(0.016f);
    Image shot = h.renderer->capture(inset);
    EXPECT_EQ(shot.width, 320);
    EXPECT_EQ(shot.height, 360);
    EXPECT_EQ(shot.pixel(10, 10), Color(1, 0, 0, 1));
    Image frame = h.renderer->lastFrame();
    ASSERT_EQ(frame.width, 1280);
    // Image rows count from the top, so the inset fills rows 360 to 719 and columns 0 to 319. Row
    // 10 is above it and column 1000 is to its right, where the back camera shows.
    EXPECT_EQ(frame.pixel(10, 710), Color(1, 0, 0, 1));  // the inset sits at the bottom left
    EXPECT_EQ(frame.pixel(10, 10), Color(0, 0, 1, 1));
    EXPECT_EQ(frame.pixel(1000, 710), Color(0, 0, 1, 1));
}

TEST(NullRenderer, ResolutionRequestsChangeTheScreenAndEmptyOnesAreIgnored) {
    Headless h;
    h.renderer->requestResolution(640, 360, true);
    EXPECT_EQ(h.engine.screen().width, 640);
    EXPECT_EQ(h.engine.screen().height, 360);
    EXPECT_TRUE(h.renderer->fullScreen());
    // An empty size drops the whole request, so its windowed flag is not applied either and full
    // screen stays on.
    h.renderer->requestResolution(0, 0, false);
    EXPECT_EQ(h.engine.screen().width, 640);
    EXPECT_TRUE(h.renderer->fullScreen());
}

}  // namespace
}  // namespace qf
