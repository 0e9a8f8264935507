// Pixels drawn by the window renderer under a real GL context.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/render/BlobShadow.h"
#include "engine/render/DynamicMesh.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "tests/render/RenderTestSupport.h"

namespace qf {
namespace {

using test::GLScene;
using test::isRed;
using test::pixelFromBottom;

// Adds a box to the scene in use and returns its renderer, so a test can go on to change its
// material or move it. Unlit is the default because the pixels then show the material's colour
// without needing a light.
MeshRenderer& addBox(Vec3 position, Color color, bool unlit = true, Vec3 scale = Vec3(1)) {
    SceneObject& o = createObject("Box");
    o.transform().setPosition(position);
    o.transform().setLocalScale(scale);
    Material m = Material::colored(color);
    m.unlit = unlit;
    return o.addComponent<MeshRenderer>(Mesh::shared(Mesh::Shape::Box), m);
}

// A plain average without weights for the eye: a grey reads as its own value, and pure red as a
// third.
float brightness(Color c) { return (c.r + c.g + c.b) / 3; }

TEST(GLRenderer, FrameShowsTheCameraClearColour) {
    GLScene s;
    ASSERT_TRUE(s.ok());
    s.camera({0, 0, 0}, Color(0.2f, 0.4f, 0.8f));
    Image img = s.frame();
    ASSERT_EQ(img.width, 160);
    ASSERT_EQ(img.height, 90);
    // Opposite corners and the centre, so a clear that misses part of the frame shows. The first
    // pair gives the type for the two after it.
    for (auto [x, y] : {std::pair{0, 0}, {80, 45}, {159, 89}}) {
        Color c = img.pixel(x, y);
        EXPECT_NEAR(c.r, 0.2f, 0.01f);
        EXPECT_NEAR(c.g, 0.4f, 0.01f);
        EXPECT_NEAR(c.b, 0.8f, 0.01f);
    }
    // The count also shows that one call to frame draws once.
    EXPECT_EQ(s.renderer->framesRendered(), 1);
}

TEST(GLRenderer, RedBoxAheadCoversTheCentreAndShrinksWithAWiderFieldOfView) {
    GLScene s;
    ASSERT_TRUE(s.ok());
    Camera& cam = s.camera();
    addBox({0, 0, 0}, Color::red());
    cam.fieldOfView = 30;
    Image narrow = s.frame();
    EXPECT_TRUE(isRed(pixelFromBottom(narrow, 80, 45)));
    EXPECT_FALSE(isRed(pixelFromBottom(narrow, 2, 2)));
    cam.fieldOfView = 60;
    Image wide = s.frame();
    EXPECT_TRUE(isRed(pixelFromBottom(wide, 80, 45)));
    // The half angles are 15 and 30 degrees, with tangents of about 0.268 and 0.577. The box
    // shrinks to 0.464 of its width and height, so to about 0.215 of its pixels.
    int narrowCount = test::countPixels(narrow, isRed), wideCount = test::countPixels(wide, isRed);
    // Also keeps the ratio below meaningful, as it divides by this count.
    EXPECT_GT(narrowCount, 0);
    // Doubling the tangent of the half angle halves the box's width and height.
    EXPECT_NEAR(float(wideCount) / float(narrowCount), std::pow(std::tan(15 * math::kDeg2Rad) / std::tan(30 * math::kDeg2Rad), 2.0f), 0.06f);
}

TEST(GLRenderer, BoxBehindTheCameraOrBeyondTheFarClipIsNotDrawn) {
    GLScene s;
    ASSERT_TRUE(s.ok());
    Camera& cam = s.camera();
    // Brought close so that the box at z = 30 lies beyond it while the one at z = 10 is still
    // inside.
    cam.farClip = 20;
    MeshRenderer& box = addBox({0, 0, -10}, Color::red());
    EXPECT_EQ(test::countPixels(s.frame(), isRed), 0);
    box.transform().setPosition({0, 0, 30});
    EXPECT_EQ(test::countPixels(s.frame(), isRed), 0);
    // The same box must appear here, or the zero counts above could come from a box that never
    // draws.
    box.transform().setPosition({0, 0, 10});
    EXPECT_GT(test::countPixels(s.frame(), isRed), 0);
    box.setEnabled(false);
    EXPECT_EQ(test::countPixels(s.frame(), isRed), 0);
}

// Every tier, multisampled or not, post-processed or not, draws the same picture.
TEST(GLRenderer, EveryQualityTierDrawsTheBox) {
    for (int tier = 0; tier <= 3; ++tier) {
        SCOPED_TRACE(tier);
        // The tier is chosen when the scene is built, so each pass needs a new one.
        GLScene s(160, 90, tier);
        ASSERT_TRUE(s.ok());
        Camera& cam = s.camera();
        cam.postProcessing = true;
        // These four settings make the pass neutral: it still runs, but leaves the red as the
        // scene drew it.
        s.renderer->settings().post.vignette = false;
        s.renderer->settings().post.bloom = false;
        s.renderer->settings().post.contrast = 1;
        s.renderer->settings().post.saturation = 1;
        addBox({0, 0, 0}, Color::red());
        Image img = s.frame();
        EXPECT_TRUE(isRed(pixelFromBottom(img, 80, 45)));
        EXPECT_FALSE(isRed(pixelFromBottom(img, 5, 5)));
    }
}

TEST(GLRenderer, CaptureWritesAJpegOfTheCameraSize) {
    GLScene s(200, 100);
    ASSERT_TRUE(s.ok());
    Camera& cam = s.camera({0, 0, -5}, Color(0, 0, 1));
    // The left half of a 200 x 100 window, so the camera's own picture is 100 x 100.
    cam.viewport = {0, 0, 0.5f, 1};
    addBox({0, 0, 0}, Color::red());
    s.frame();
    Image shot = s.renderer->capture(cam);
    EXPECT_EQ(shot.width, 100);
    EXPECT_EQ(shot.height, 100);
    // The process id keeps test runs going on at the same time from writing to one file.
    auto path = std::filesystem::temp_directory_path() / ("qf_capture_" + std::to_string(::getpid()) + ".jpg");
    ASSERT_TRUE(saveJpeg(shot, path.string(), 90));
    auto decoded = loadImage(path.string());
    // Removed before the assertion below, which would leave the test early and the file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 100);
    EXPECT_EQ(decoded->height, 100);
    EXPECT_TRUE(isRed(decoded->pixel(50, 50)));
    Color corner = decoded->pixel(2, 2);
    // Loose bounds, because JPEG compression shifts colours a little.
    EXPECT_GT(corner.b, 0.8f);
    EXPECT_LT(corner.r, 0.2f);
    // An explicit size wins over the camera's.
    Image big = s.renderer->capture(cam, 64, 48);
    // The requested shape is 4:3 while the camera's is square, so this also shows that the
    // viewport's shape isn't forced onto the capture.
    EXPECT_EQ(big.width, 64);
    EXPECT_EQ(big.height, 48);
    EXPECT_TRUE(isRed(big.pixel(32, 24)));
}

TEST(GLRenderer, FogTintsFarSurfacesTowardsTheFogColourUpToTheFarClip) {
    GLScene s;
    ASSERT_TRUE(s.ok());
    Camera& cam = s.camera({0, 0, 0});
    cam.farClip = 100;
    // Twenty metres deep and centred at 90, so the face towards the camera is 80 m away and the
    // back just reaches the far clip.
    addBox({0, 0, 90}, Color::red(), true, Vec3(20));
    RenderSettings& rs = s.renderer->settings();
    rs.fog = false;
    // Taken without fog as the reference, to show that the box itself has no green in it.
    Color plain = pixelFromBottom(s.frame(), 80, 45);
    rs.fog = true;
    rs.fogColor = Color(0, 1, 0);
    // Starting at the camera, linear fog reaches its full strength at the far clip, so the 80 m
    // face takes 80 / 100 of it.
    rs.fogStart = 0;
    rs.fogDensity = 1;
    Color fogged = pixelFromBottom(s.frame(), 80, 45);
    EXPECT_GT(plain.r, 0.9f);
    EXPECT_LT(plain.g, 0.1f);
    // About 80 of 100 metres into linear fog.
    EXPECT_NEAR(fogged.g, 0.8f, 0.08f);
    // What the fog leaves of the red: 1 - 0.8 = 0.2.
    EXPECT_NEAR(fogged.r, 0.2f, 0.08f);
}

TEST(GLRenderer, LightsBrightenLitSurfaces) {
    struct Case {
        LightType type;
        Vec3 position;
        Vec3 euler;
    };
    // The box's near face is at z = -0.5, so the point light is 1 m from it and the spot 1.5 m,
    // both well within the range of 5 set below.
    const Case cases[] = {
        {LightType::Directional, {0, 0, 0}, {0, 0, 0}},   // shines along +Z onto the box's face
        {LightType::Point, {0, 0, -1.5f}, {0, 0, 0}},
        {LightType::Spot, {0, 0, -2}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        GLScene s;
        ASSERT_TRUE(s.ok());
        s.camera();
        // On a white box this alone gives a brightness of 0.1, the level expected before a light
        // exists.
        s.renderer->settings().ambient = Color(0.1f, 0.1f, 0.1f);
        addBox({0, 0, 0}, Color::white(), false);
        // Drawn before the light is created, so it serves as the baseline for both the lit and the
        // switched-off frame.
        float dark = brightness(pixelFromBottom(s.frame(), 80, 45));
        SceneObject& lo = createObject("Light");
        lo.transform().setPosition(c.position);
        lo.transform().setEulerAngles(c.euler);
        Light& l = lo.addComponent<Light>();
        l.type = c.type;
        l.intensity = 1.5f;
        l.range = 5;
        l.spotAngle = 60;
        float lit = brightness(pixelFromBottom(s.frame(), 80, 45));
        EXPECT_NEAR(dark, 0.1f, 0.03f);
        EXPECT_GT(lit, dark + 0.3f);
        l.setEnabled(false);
        // Switching the component off must take its light away in the next frame, with nothing
        // kept from the lit one.
        EXPECT_NEAR(brightness(pixelFromBottom(s.frame(), 80, 45)), dark, 0.02f);
    }
}

TEST(GLRenderer, PostProcessingVignetteDarkensTheCornersOnlyWhenTheCameraAsks) {
    GLScene s;
    ASSERT_TRUE(s.ok());
    Camera& cam = s.camera({0, 0, 0}, Color(0.6f, 0.6f, 0.6f));
    PostProcessSettings& p = s.renderer->settings().post;
    // The vignette is on from the start, and the two frames differ just in the camera's switch.
    // Neutral contrast and saturation keep the centre at the clear colour.
    p.contrast = 1, p.saturation = 1, p.bloom = false, p.vignette = true, p.vignetteIntensity = 0.8f;
    Image off = s.frame();
    cam.postProcessing = true;
    Image on = s.frame();
    EXPECT_NEAR(brightness(off.pixel(0, 0)), brightness(off.pixel(80, 45)), 0.01f);
    // The centre stays at 0.6, so the darkening comes from the distance to the middle and not from
    // the pass as a whole.
    EXPECT_NEAR(brightness(on.pixel(80, 45)), 0.6f, 0.02f);
    EXPECT_LT(brightness(on.pixel(0, 0)), 0.3f);
}

TEST(GLRenderer, BloomSpreadsLightAroundBrightSurfaces) {
    GLScene s;
    ASSERT_TRUE(s.ok());
    Camera& cam = s.camera({0, 0, -8});
    cam.postProcessing = true;
    PostProcessSettings& p = s.renderer->settings().post;
    // The white box passes the 0.5 threshold and the dark background doesn't, so any glow has to
    // start from the box.
    p.contrast = 1, p.saturation = 1, p.vignette = false, p.bloom = false, p.bloomThreshold = 0.5f;
    p.bloomIntensity = 2;
    addBox({0, 0, 0}, Color::white(), true, Vec3(1.5f));  // about 16 pixels wide
    // From the centre column, 8 pixels reach the box's edge and 4 more lie clear of it, giving
    // column 92.
    const int outside = 80 + 8 + 4;
    Image plain = s.frame();
    p.bloom = true;
    Image glowing = s.frame();
    EXPECT_LT(brightness(pixelFromBottom(plain, outside, 45)), 0.01f);
    EXPECT_GT(brightness(pixelFromBottom(glowing, outside, 45)), 0.05f);
    // The glow has to fade with distance. Light added to the whole frame would raise this corner
    // too.
    EXPECT_LT(brightness(pixelFromBottom(glowing, 5, 5)), 0.01f);
    EXPECT_GT(brightness(pixelFromBottom(glowing, 80, 45)), 0.99f);
}

TEST(GLRenderer, OverlayTrianglesAreDrawnOverTheSceneFromTheBottomLeft) {
    GLScene s;
    ASSERT_TRUE(s.ok());
    s.camera();
    // Large enough to lie behind the blue quad, so the blend below has red under it.
    addBox({0, 0, 0}, Color::red(), true, Vec3(4));
    int calls = 0;
    s.renderer->addOverlay([&](DrawList2D& list, int w, int h) {
        ++calls;
        // The callback is given the frame's size in pixels, which is also the unit of the quads it
        // adds.
        EXPECT_EQ(w, 160);
        EXPECT_EQ(h, 90);
        list.addQuad({70, 0}, {90, 20}, Color(0, 1, 0, 1));
        list.addQuad({70, 40}, {90, 50}, Color(0, 0, 1, 0.5f));  // half over the red box
    });
    Image img = s.frame();
    // One frame asks the overlay for its triangles once.
    EXPECT_EQ(calls, 1);
    Color green = pixelFromBottom(img, 80, 10);
    EXPECT_GT(green.g, 0.95f);
    Color mixed = pixelFromBottom(img, 80, 45);
    // Half of the blue over half of the red, which also shows that the overlay comes after the
    // scene.
    EXPECT_NEAR(mixed.r, 0.5f, 0.02f);
    EXPECT_NEAR(mixed.b, 0.5f, 0.02f);
    // With the origin at the top, the green quad would show up here, 80 pixels from the bottom.
    EXPECT_FALSE(pixelFromBottom(img, 80, 80).g > 0.5f);
}

// An asynchronous load puts its scene's textures on the GPU in the loading frames, so
// the frame that switches to the scene (its first drawn one) uploads none of them.
TEST(GLRenderer, AnAsynchronousLoadUploadsItsTexturesBeforeTheScenesFirstFrame) {
    GLScene s;
    ASSERT_TRUE(s.ok());
    Engine& engine = s.engine;
    // Kept outside the scene's setup function, which captures them by reference and runs later,
    // during the load.
    std::vector<std::shared_ptr<Image>> images;
    for (int i = 0; i < 24; ++i) {
        auto img = std::make_shared<Image>(64, 64, Color(float(i) / 24, 0, 1, 1));
        // Half of the images ask for mipmaps and half don't, so both kinds must be uploaded ahead.
        img->mipmaps = i % 2 == 0;
        images.push_back(img);
    }
    engine.registerScene(0, "Waiting", [&](Scene&) { s.camera(); });
    engine.registerScene(1, "Textured", [&](Scene&) {
        s.camera();
        for (int i = 0; i < 24; ++i) {
            // Steps of 0.2 with boxes 0.2 wide make a closed row from -2.4 to 2.4, one texture to
            // a box.
            MeshRenderer& r = addBox({-2.3f + 0.2f * float(i), 0, 0}, Color::white(), true, Vec3(0.2f, 2, 0.2f));
            r.material.texture = images[size_t(i)];
        }
        // Switched off: not drawn in the first frame, so not uploaded for it.
        SceneObject& off = createObject("Off");
        // An image of its own, so uploading it would raise the total below from 24 to 25.
        auto hidden = std::make_shared<Image>(8, 8, Color::red());
        off.addComponent<MeshRenderer>(Mesh::shared(Mesh::Shape::Box), Material{}).material.texture = hidden;
        off.setActive(false);
    });
    ASSERT_TRUE(engine.loadSceneNow("Waiting"));
    s.frame();
    // Read after the waiting scene has drawn, so uploads made for that scene aren't counted.
    const long before = s.renderer->textureUploads();
    auto op = engine.loadSceneAsync("Textured");
    // Stays at -1 if the switch never comes, which can't pass for a frame without uploads.
    long uploadsInFirstFrame = -1;
    // The limit of 60 frames ends the test when a load gets stuck.
    for (int frame = 0; frame < 60 && engine.activeScene()->name() != "Textured"; ++frame) {
        // Read anew before each frame, so the difference belongs to that frame alone, including
        // the one that makes the switch.
        const long uploads = s.renderer->textureUploads();
        engine.advanceFrame(1.0f / 60.0f);
        if (engine.activeScene()->name() == "Textured") uploadsInFirstFrame = s.renderer->textureUploads() - uploads;
    }
    ASSERT_EQ(engine.activeScene()->name(), "Textured");
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(uploadsInFirstFrame, 0);
    // Exactly one upload for each visible image: none missed, none repeated, and the switched-off
    // one left out.
    EXPECT_EQ(s.renderer->textureUploads() - before, 24);
    // Drawn with them: the textures' blue over the white material.
    const Color c = pixelFromBottom(s.renderer->lastFrame(), 80, 45);
    // The middle of the picture shows a texture with blue 1 and green 0. An untextured white box
    // would have green as well.
    EXPECT_GT(c.b, 0.9f);
    EXPECT_LT(c.g, 0.1f);
}

// The overlay uploads an image without its smaller copies; a scene surface drawing the
// same image later, far enough away to read them, still shows it.
TEST(GLRenderer, AnImageTheOverlayDrewFirstShowsOnAFarSceneSurface) {
    GLScene s;
    ASSERT_TRUE(s.ok());
    s.camera();
    // Sized 64 x 64 so that there are smaller copies to need; a 1 x 1 image would have none.
    auto img = std::make_shared<Image>(64, 64, Color::red());
    const uint64_t id = s.renderer->addOverlay(
        [&](DrawList2D& list, int, int) { list.addQuad({0, 0}, {8, 8}, Color::white(), img); });
    s.frame();
    // With the overlay gone, any red in the next frame must come from the box.
    s.renderer->removeOverlay(id);
    // Far and small enough that many texels fall on one pixel, which makes the lookup use the
    // smaller copies. OpenGL reads a texture that lacks them as black.
    MeshRenderer& far = addBox({0, 0, 30}, Color::white(), true, Vec3(3));
    far.material.texture = img;
    EXPECT_TRUE(isRed(pixelFromBottom(s.frame(), 80, 45)));
}

TEST(GLRenderer, DynamicMeshSkidStripAppearsAndGoesWithItsArrays) {
    GLScene s;
    ASSERT_TRUE(s.ok());
    Camera& cam = s.camera({0, 5, 0}, Color(0.8f, 0.8f, 0.8f));
    cam.transform().setEulerAngles({90, 0, 0});  // looking straight down
    SceneObject& o = createObject("Skid");
    DynamicMesh& dm = o.addComponent<DynamicMesh>();
    // The strip's black comes from the colours of its vertices, so without this the material's own
    // colour would show.
    dm.material.vertexColors = true;
    dm.material.unlit = true;
    dm.material.blend = BlendMode::Transparent;
    // One segment as a strip builder writes it: left/right at two sections.
    Mesh& m = dm.data();
    // Left and right at z = -1, then left and right at z = 1: a patch 1 m wide and 2 m long under
    // the camera.
    m.setVertices({{-0.5f, 0, -1}, {0.5f, 0, -1}, {-0.5f, 0, 1}, {0.5f, 0, 1}});
    m.setNormals(std::vector<Vec3>(4, Vec3(0, 1, 0)));
    m.setTangents(std::vector<Vec4>(4, Vec4(-1, 0, 0, 1)));
    // Both triangles wind so that they face up, towards the camera and along the normals given
    // above.
    m.setTriangles({0, 2, 1, 2, 3, 1});
    m.setColors(std::vector<Color>(4, Color(0, 0, 0, 1)));
    m.setUv({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    EXPECT_LT(brightness(pixelFromBottom(s.frame(), 80, 45)), 0.05f);
    // Emptying the arrays is enough: the object and its component stay, and the next frame must
    // show the clear colour again.
    m.clear();
    EXPECT_NEAR(brightness(pixelFromBottom(s.frame(), 80, 45)), 0.8f, 0.01f);
}

TEST(GLRenderer, ParticlesAndLinesLightTheirPixels) {
    GLScene s;
    ASSERT_TRUE(s.ok());
    s.camera();
    SceneObject& po = createObject("Sparks");
    po.transform().setPosition({-1, 0, 0});
    ParticleSystem& ps = po.addComponent<ParticleSystem>();
    // Without speed the particle stays at its emitter, so the pixel to look at is known.
    ps.startSpeed = 0;
    ps.startSize = 1;
    ps.startColor = Color(1, 1, 0);
    // Nothing is emitted by itself, which leaves the single particle from emit below.
    ps.playOnAwake = false;
    ps.fadeOut = false;
    SceneObject& lo = createObject("Line");
    LineRenderer& line = lo.addComponent<LineRenderer>();
    line.setPositions({{0.5f, 0, 0}, {2, 0, 0}});
    line.setWidth(0.3f);
    line.setColor(Color(0, 1, 1));
    // Runs one frame of the engine before emitting, so the components are already going when the
    // particle is added.
    s.engine.advanceFrame(0.01f);
    ps.emit(1);
    Image img = s.frame();
    // Projecting the world position avoids fixed pixel numbers. The result counts from the bottom,
    // as pixelFromBottom does.
    Vec3 particlePx = s.engine.findObjectOfType<Camera>()->worldToScreenPoint({-1, 0, 0});
    // x = 1.25 is the middle of the line from 0.5 to 2.
    Vec3 linePx = s.engine.findObjectOfType<Camera>()->worldToScreenPoint({1.25f, 0, 0});
    Color p = pixelFromBottom(img, int(particlePx.x), int(particlePx.y));
    Color l = pixelFromBottom(img, int(linePx.x), int(linePx.y));
    EXPECT_GT(p.r, 0.8f);
    EXPECT_GT(p.g, 0.8f);
    EXPECT_LT(p.b, 0.1f);
    EXPECT_LT(l.r, 0.1f);
    EXPECT_GT(l.g, 0.8f);
    EXPECT_GT(l.b, 0.8f);
    EXPECT_LT(brightness(pixelFromBottom(img, 80, 80)), 0.01f);
}

TEST(GLRenderer, TransparentSurfacesBlendOverWhatIsBehind) {
    GLScene s;
    ASSERT_TRUE(s.ok());
    s.camera();
    // Opaque, larger and further away, so it fills the view behind the glass at the centre.
    addBox({0, 0, 2}, Color::red(), true, Vec3(3));
    MeshRenderer& glass = addBox({0, 0, 0}, Color(0, 0, 1, 0.5f));
    // The alpha of 0.5 is in the colour already; this setting makes the renderer blend with it.
    glass.material.blend = BlendMode::Transparent;
    Color c = pixelFromBottom(s.frame(), 80, 45);
    // Red survives at half strength only if the far box is already in the picture when the glass
    // is blended over it.
    EXPECT_NEAR(c.r, 0.5f, 0.02f);
    EXPECT_NEAR(c.b, 0.5f, 0.02f);
}

TEST(GLRenderer, BlobShadowDarkensTheGroundUnderItsObjectAtEveryTier) {
    for (int tier : {0, 1}) {
        SCOPED_TRACE(tier);
        GLScene s(160, 90, tier);
        ASSERT_TRUE(s.ok());
        Camera& cam = s.camera({0, 6, 0});
        cam.transform().setEulerAngles({90, 0, 0});
        SceneObject& ground = createObject("Ground");
        Material m = Material::colored(Color::white());
        m.unlit = true;
        ground.addComponent<MeshRenderer>(Mesh::plane(20, 20), m);
        // It has no mesh, so whatever darkens the ground beneath it is the blob shadow.
        SceneObject& ball = createObject("Ball");
        ball.transform().setPosition({0, 1, 0});
        BlobShadow& shadow = ball.addComponent<BlobShadow>();
        // A patch of 2 around the centre leaves the sampled edge of the picture on plain white
        // ground.
        shadow.size = 2;
        shadow.opacity = 1;
        Image img = s.frame();
        float centre = brightness(pixelFromBottom(img, 80, 45)), edge = brightness(pixelFromBottom(img, 5, 45));
        EXPECT_GT(edge, 0.99f);
        EXPECT_LT(centre, 0.3f);  // the plainest tier too: the bike's own patch is all the shadow it has
    }
}

TEST(GLRenderer, VerticalSyncFollowsTheTimeState) {
    GLScene s;  // opened and kept without vertical sync
    ASSERT_TRUE(s.ok());
    s.camera();
    EXPECT_EQ(s.renderer->swapInterval(), 0);
    s.engine.time().vSync = true;
    // The setting is picked up while a frame is drawn, so a frame must pass before the interval is
    // read.
    s.frame();
    EXPECT_EQ(s.renderer->swapInterval(), 1);
    s.engine.time().vSync = false;
    s.frame();
    EXPECT_EQ(s.renderer->swapInterval(), 0);
    // Asks SDL itself, so the renderer's own number is checked against what the context really
    // uses.
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
}

// F11 through the event pump: the window fills the display and comes back to its
// size and place (here under a bare X server, without a window manager).
TEST(GLRenderer, F11TogglesFullScreenAndBackToTheWindowsSizeAndPlace) {
    GLScene s(320, 180);
    ASSERT_TRUE(s.ok());
    SDL_Window* w = s.renderer->window();
    SDL_ShowWindow(w);
    // Away from the corner of the display, so that coming back to the right place can be told from
    // landing at 0, 0.
    SDL_SetWindowPosition(w, 40, 30);
    // Two frames let the window's show and move events go through before its place and size are
    // noted.
    s.frame();
    s.frame();
    int x0 = 0, y0 = 0, w0 = 0, h0 = 0;
    SDL_GetWindowPosition(w, &x0, &y0);
    SDL_GetWindowSize(w, &w0, &h0);
    ASSERT_EQ(w0, 320);
    auto f11 = [&] {
        // Queued like real input, so the key takes the same way through the event pump as a press
        // by the player.
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_F11;
        SDL_PushEvent(&e);
        // The release lets the second call count as a new press and not as a key still held down.
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
        // Changing the window can take several rounds of events, hence ten frames before anything
        // is read.
        for (int i = 0; i < 10; ++i) s.frame();
    };
    f11();
    EXPECT_TRUE(s.engine.screen().fullScreen);
    int fw = 0, fh = 0;
    SDL_GetWindowSize(w, &fw, &fh);
    EXPECT_EQ(fw, s.renderer->displayWidth());
    EXPECT_EQ(fh, s.renderer->displayHeight());
    f11();
    EXPECT_FALSE(s.engine.screen().fullScreen);
    int x1 = 0, y1 = 0, w1 = 0, h1 = 0;
    SDL_GetWindowPosition(w, &x1, &y1);
    SDL_GetWindowSize(w, &w1, &h1);
    EXPECT_EQ(w1, w0);
    EXPECT_EQ(h1, h0);
    EXPECT_EQ(x1, x0);
    EXPECT_EQ(y1, y0);
    EXPECT_EQ(s.engine.screen().width, w0) << "the interface follows the window back";
}

TEST(GLRenderer, ResolutionRequestsSetTheDrawingSize) {
    GLScene s(160, 90);
    ASSERT_TRUE(s.ok());
    s.camera({0, 0, -5}, Color(0, 0, 1));
    addBox({0, 0, 0}, Color::red());
    // A request takes effect with the next frame, so the sizes are read after it.
    s.renderer->requestResolution(200, 120, false);
    Image windowed = s.frame();
    EXPECT_EQ(windowed.width, 200);
    EXPECT_EQ(windowed.height, 120);
    EXPECT_EQ(s.engine.screen().width, 200);
    EXPECT_FALSE(s.engine.screen().fullScreen);
    // Full screen at a lower size: drawn at that size and stretched over the display.
    s.renderer->requestResolution(320, 180, true);
    Image full = s.frame();
    EXPECT_EQ(full.width, 320);
    EXPECT_EQ(full.height, 180);
    EXPECT_TRUE(s.engine.screen().fullScreen);
    // The centre of the 320 x 180 drawing, not of the display it is stretched over.
    EXPECT_TRUE(isRed(pixelFromBottom(full, 160, 90)));
    // Four times the width of the drawing, so full screen kept the display's mode and scaled the
    // picture.
    EXPECT_EQ(s.renderer->displayWidth(), 1280);
    // Leaving full screen gives the drawing back to the window's own size.
    s.renderer->setFullScreen(false);
    s.frame();
    EXPECT_FALSE(s.engine.screen().fullScreen);
    // The drawing and the size the interface sees must agree again once the 320 x 180 request is
    // over.
    EXPECT_EQ(s.renderer->lastFrame().width, s.engine.screen().width);
}

}  // namespace
}  // namespace qf

namespace qf {
namespace {

TEST(GLRenderer, ADrawingSizeScalesTheFrameButLeavesTheWindowAsItIs) {
    GLScene s(160, 90);
    ASSERT_TRUE(s.ok());
    s.camera({0, 0, -5}, Color(0, 0, 1));
    addBox({0, 0, 0}, Color::red());
    GLRenderer* gl = s.renderer;
    int w0 = 0, h0 = 0;
    // Noted before the change, to compare with the same call after the larger frame.
    gl->windowSize(w0, h0);
    // Twice the window in both directions, so the frame can't come from simply following the
    // window.
    s.renderer->setDrawingSize(320, 180);
    Image big = s.frame();
    EXPECT_EQ(big.width, 320);
    EXPECT_EQ(big.height, 180);
    EXPECT_TRUE(isRed(pixelFromBottom(big, 160, 90)));
    EXPECT_FALSE(s.engine.screen().fullScreen) << "no switch to full screen";
    int w = 0, h = 0;
    gl->windowSize(w, h);
    EXPECT_EQ(w, w0);
    EXPECT_EQ(h, h0);
    s.renderer->setDrawingSize(0, 0);
    EXPECT_EQ(s.frame().width, 160) << "0 x 0: the window's own size again";
}

}  // namespace
}  // namespace qf

namespace qf {
namespace {

// Pixels between dark and bright: the steps of an edge smoothed over.
int inBetween(const Image& img) {
    // Black and white pixels fall outside the limits, so a picture with hard edges counts zero and
    // a softened one counts its blended border.
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            float b = brightness(img.pixel(x, y));
            n += (b > 0.12f && b < 0.88f) ? 1 : 0;
        }
    return n;
}

TEST(GLRenderer, AntiAliasingSoftensAHardEdgeFromTier1) {
    for (int tier : {0, 1, 2}) {
        SCOPED_TRACE(tier);
        GLScene s(160, 90, tier);
        ASSERT_TRUE(s.ok());
        s.camera();
        MeshRenderer& box = addBox({0, 0, 0}, Color::white(), true, Vec3(2));
        // An upright box could line up with the pixel grid and show no partly covered pixels even
        // when smoothed.
        box.transform().setEulerAngles({0, 0, 17});  // slanted sides, stair-stepped when hard
        Image img = s.frame();
        EXPECT_GT(brightness(pixelFromBottom(img, 80, 45)), 0.99f) << "the inside stays as drawn";
        EXPECT_LT(brightness(pixelFromBottom(img, 3, 3)), 0.01f);
        // The box is plain white on a dark background, so the in-between pixels can come just from
        // its outline.
        const int soft = inBetween(img);
        if (tier == 0)
            EXPECT_EQ(soft, 0) << "the lowest tier draws hard edges";
        else
            EXPECT_GT(soft, 60) << "some 120 pixels of edge, blended";
    }
}

}  // namespace
}  // namespace qf

namespace qf {
namespace {

TEST(GLRenderer, ARenderScaleShrinksTheSceneOnlyAndFollowsTheWindowsSize) {
    GLScene s(160, 120);  // a 4:3 window on a 16:9 display
    ASSERT_TRUE(s.ok());
    s.camera({0, 0, -5}, Color(0, 0, 1));
    addBox({0, 0, 0}, Color::red());
    // Half of 160 x 120 is 80 x 60, which the frame plan must show while the finished image keeps
    // the window's size.
    s.renderer->setRenderScale(0.5f);
    Image img = s.frame();
    EXPECT_EQ(img.width, 160) << "the frame stays at the window's size";
    EXPECT_EQ(img.height, 120);
    EXPECT_EQ(s.engine.screen().width, 160) << "the interface lays out at the window's pixels";
    EXPECT_EQ(s.renderer->lastFramePlan().width, 80) << "the scene is drawn at half";
    EXPECT_EQ(s.renderer->lastFramePlan().height, 60);
    EXPECT_TRUE(isRed(pixelFromBottom(img, 80, 60)));
    EXPECT_FALSE(isRed(pixelFromBottom(img, 4, 4)));
    // A new shape as well as a new size, so width and height must both be taken from the window
    // again.
    SDL_SetWindowSize(s.renderer->window(), 240, 100);
    // The first frame takes in the resize, and the second is the one measured.
    s.frame();
    img = s.frame();
    EXPECT_EQ(img.width, 240) << "a resized window is followed";
    EXPECT_EQ(img.height, 100);
    // The scale stays in force through the resize: 240 x 100 at one half is 120 x 50.
    EXPECT_EQ(s.renderer->lastFramePlan().width, 120);
    EXPECT_EQ(s.renderer->lastFramePlan().height, 50);
    s.renderer->setRenderScale(1);
    s.frame();
    EXPECT_EQ(s.renderer->lastFramePlan().width, 240);
}

}  // namespace
}  // namespace qf

namespace qf {
namespace {

// A white lit floor seen from above, a sun, and a headlight 3 m up shining down
// in a 40 degree cone (a pool 1.1 m round, about 17 pixels here).
struct HeadlightScene {
    GLScene s;
    // Stays null when there is no GL context, so a test must check s.ok() before using it. The
    // object itself belongs to the scene.
    Light* headlight = nullptr;
    HeadlightScene(int tier, float sun, bool roof) : s(160, 90, tier) {
        // A constructor can't use gtest's ASSERT macros, so it stops here and leaves the check to
        // the test.
        if (!s.ok()) return;
        Camera& cam = s.camera({0, 5, 0});
        cam.transform().setEulerAngles({90, 0, 0});
        s.renderer->settings().ambient = Color(0.2f, 0.2f, 0.2f);
        SceneObject& floor = createObject("Floor");
        // Mid grey, which leaves the floor room to get brighter under the lamp.
        floor.addComponent<MeshRenderer>(Mesh::plane(40, 40), Material::colored(Color(0.5f, 0.5f, 0.5f)));
        SceneObject& sunObject = createObject("Sun");
        sunObject.transform().setEulerAngles({70, 20, 0});
        Light& l = sunObject.addComponent<Light>();
        l.type = LightType::Directional;
        l.intensity = sun;
        if (roof) {  // a tunnel: the sun does not reach the floor
            SceneObject& r = createObject("Roof");
            // Above both the camera and the lamp, so it hides the sun from the floor but not the
            // floor from the picture.
            r.transform().setPosition({0, 8, 0});
            r.transform().setLocalScale({60, 0.5f, 60});
            r.addComponent<MeshRenderer>(Mesh::shared(Mesh::Shape::Box), Material::colored(Color::white()));
        }
        SceneObject& lamp = createObject("Headlight");
        // With a half angle of 20 degrees, 3 m of height gives a pool with a radius of 3 * tan(20)
        // = 1.09 m.
        lamp.transform().setPosition({0, 3, 0});
        lamp.transform().setEulerAngles({90, 0, 0});
        headlight = &lamp.addComponent<Light>();
        headlight->type = LightType::Spot;
        headlight->intensity = 2;
        headlight->range = 10;
        headlight->spotAngle = 40;
        headlight->daylightFade = 1;
        // Off at first, so a test can take the frame without it before switching it on.
        headlight->setEnabled(false);
    }
};

TEST(GLRenderer, TheHeadlightLightsItsConeOnlyAndShowsAtDuskAndInTunnelsNotInDaylight) {
    struct Case {
        const char* what;
        int tier;
        float sun;
        // The roof needs tier 2 to matter: below that the sun casts no shadows, and the floor
        // would be as bright as in daylight.
        bool roof;
        bool shows;
    };
    const Case cases[] = {
        {"dusk", 1, 0.3f, false, true},
        {"daylight", 1, 1.2f, false, false},
        {"daylight with the sun's shadows", 2, 1.2f, false, false},
        {"tunnel", 2, 1.2f, true, true},
        {"dusk, lowest tier", 0, 0.3f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlightScene h(c.tier, c.sun, c.roof);
        ASSERT_TRUE(h.s.ok());
        // Everything but the headlight is the same in both frames, so a pixel that gets brighter
        // owes it to the lamp.
        Image off = h.s.frame();
        h.headlight->setEnabled(true);
        Image on = h.s.frame();
        int brighter = 0, outside = 0;
        for (int y = 0; y < on.height; ++y)
            for (int x = 0; x < on.width; ++x) {
                // A margin of 0.01 keeps rounding from counting as light.
                if (brightness(on.pixel(x, y)) <= brightness(off.pixel(x, y)) + 0.01f) continue;
                ++brighter;
                // 79.5 and 44.5 are the middle of pixel indices 0 to 159 and 0 to 89, right below
                // the lamp.
                const float dx = float(x) - 79.5f, dy = float(y) - 44.5f;
                // The pool's radius is about 17 pixels, so 20 leaves about three for its edge.
                if (dx * dx + dy * dy > 20.0f * 20.0f) ++outside;
            }
        EXPECT_EQ(outside, 0) << "no light outside the cone";
        if (c.shows) {
            // A radius of 17 covers about 900 pixels, so 300 allows for a rim too faint to count.
            EXPECT_GT(brighter, 300) << "a pool of light in the cone";
            EXPECT_GT(brightness(pixelFromBottom(on, 80, 45)), brightness(pixelFromBottom(off, 80, 45)) + 0.2f);
        } else {
            EXPECT_EQ(brighter, 0) << "no halo in daylight";
        }
    }
}

}  // namespace
}  // namespace qf

namespace qf {
namespace {

// Three grey spheres in a row, lit from behind the camera by the sun or by a lamp:
// matte, shiny with a broad sheen, shiny with a tight spot.
TEST(GLRenderer, ShinySurfacesShowTheLightsHighlightAndGlossTightensIt) {
    for (LightType type : {LightType::Directional, LightType::Point}) {
        SCOPED_TRACE(int(type));
        GLScene s(240, 90);
        ASSERT_TRUE(s.ok());
        Camera& cam = s.camera({0, 0, -6});
        s.renderer->settings().ambient = Color(0.1f, 0.1f, 0.1f);
        SceneObject& lo = createObject("Light");
        // Beside the camera, so the highlights face the viewer. The directional light has no use
        // for the position and shines along +Z from its default rotation.
        lo.transform().setPosition({0, 0, -6});
        Light& l = lo.addComponent<Light>();
        l.type = type;
        l.intensity = type == LightType::Point ? 2.0f : 1.0f;
        l.range = 20;
        const float xs[] = {-2.2f, 0, 2.2f};
        // The two arguments of withShine for each ball. The first ball has no shine, and the other
        // two share their first value and differ in the second.
        const float shine[][2] = {{0, 0.5f}, {0.8f, 0.2f}, {0.8f, 0.75f}};
        for (int i = 0; i < 3; ++i) {
            SceneObject& o = createObject("Ball");
            o.transform().setPosition({xs[i], 0, 0});
            o.transform().setLocalScale(Vec3(1.8f));
            Material m = Material::colored(Color(0.4f, 0.4f, 0.4f)).withShine(shine[i][0], shine[i][1]);
            o.addComponent<MeshRenderer>(Mesh::shared(Mesh::Shape::Sphere), m);
        }
        Image img = s.frame();
        float peak[3] = {0, 0, 0};
        int bright[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            // The square searched around each ball's centre is 45 x 45 pixels and stays inside the
            // 90 pixel high picture.
            Vec3 c = cam.worldToScreenPoint({xs[i], 0, 0});
            for (int y = int(c.y) - 22; y <= int(c.y) + 22; ++y)
                for (int x = int(c.x) - 22; x <= int(c.x) + 22; ++x) {
                    float b = brightness(pixelFromBottom(img, x, y));
                    peak[i] = std::max(peak[i], b);
                    // Counts the pixels of the highlight: the limit of 0.75 lies above anything
                    // the matte ball reaches.
                    bright[i] += b > 0.75f ? 1 : 0;
                }
        }
        // The matte ball also sets the level that the shiny ones have to exceed by 0.3.
        EXPECT_LT(peak[0], 0.6f) << "a matte surface is lit, no more";
        EXPECT_EQ(bright[0], 0);
        EXPECT_GT(peak[1], peak[0] + 0.3f) << "a shiny one mirrors the light";
        EXPECT_GT(peak[2], peak[0] + 0.3f);
        EXPECT_GT(bright[1], 2 * bright[2]) << "gloss gathers the highlight into a smaller spot";
        // Without this, a tight highlight that went missing altogether would satisfy the
        // comparison above.
        EXPECT_GT(bright[2], 0);
    }
}

}  // namespace
}  // namespace qf

namespace qf {
namespace {

// A white floor seen from 3 m above and a wall standing across it, turned so the
// edge of its shadow crosses the texels of the sun's depth map at a slant.
struct WallShadowScene {
    GLScene s;
    // Both pointers stay null when the scene has no GL context, and point to components the scene
    // owns otherwise.
    Camera* cam = nullptr;
    MeshRenderer* wall = nullptr;
    explicit WallShadowScene(int tier) : s(320, 180, tier) {
        if (!s.ok()) return;
        cam = &s.camera({0, 3, 0});
        cam->transform().setEulerAngles({90, 0, 0});
        s.renderer->settings().ambient = Color(0.25f, 0.25f, 0.25f);
        SceneObject& floor = createObject("Floor");
        floor.addComponent<MeshRenderer>(Mesh::plane(40, 40), Material::colored(Color(0.6f, 0.6f, 0.6f)));
        SceneObject& wall = createObject("Wall");
        // Two metres high and centred at 1, so the wall stands on the floor.
        wall.transform().setPosition({0, 1, 1.5f});
        wall.transform().setEulerAngles({0, 17, 0});
        wall.transform().setLocalScale({12, 2, 0.2f});
        // The local object has the same name as the member, hence this-> to store the renderer.
        this->wall = &wall.addComponent<MeshRenderer>(Mesh::shared(Mesh::Shape::Box), Material::colored(Color::white()));
        SceneObject& sun = createObject("Sun");
        // Pitched 60 degrees and turned round to shine along -Z, so a 2 m wall throws its shadow 2
        // / tan(60) = 1.15 m towards the camera's middle.
        sun.transform().setEulerAngles({60, 180, 0});
        Light& l = sun.addComponent<Light>();
        l.type = LightType::Directional;
        l.intensity = 1;
    }
};

// Where the floor's light fades into the wall's shadow, column by column: the edge's
// height (to a fraction of a pixel, from the light summed across it) and how many
// pixels the fade takes.
struct ShadowEdge {
    // One entry per traced column, left to right. Empty means the edge could not be followed
    // across the picture.
    std::vector<double> height;
    double width = 0;
};

// Follows the border from the lit floor at the bottom of the picture up into the shadow. The lit
// and dark levels must differ, since the light of a pixel is scaled between them.
ShadowEdge traceShadowEdge(const Image& img, float lit, float dark) {
    // 1 on the lit floor and 0 in full shadow, with anything beyond either level held at the
    // limit.
    auto light = [&](int x, int y) {
        return std::clamp((brightness(pixelFromBottom(img, x, y)) - dark) / (lit - dark), 0.0f, 1.0f);
    };
    ShadowEdge e;
    int fading = 0, columns = 0;
    // Leaves out 20 columns at each side, so a full trace has the image's width less 40 entries.
    for (int x = 20; x < img.width - 20; ++x) {
        int first = 0;  // the first pixel up the column that is mostly in shadow
        while (first < img.height && light(x, first) > 0.5f) ++first;
        // Keeps the 18 rows on either side inside the picture. One column without a usable edge
        // makes the whole trace empty.
        if (first < 20 || first > img.height - 20) return {};
        double sum = 0;
        for (int y = first - 18; y <= first + 18; ++y) {
            sum += light(x, y);
            // A pixel belongs to the fade while it is between a tenth and nine tenths lit.
            fading += light(x, y) > 0.1f && light(x, y) < 0.9f ? 1 : 0;
        }
        // Each lit row adds 1 and a partly lit one its fraction. With first = 80, 18 full rows
        // above row 62 give 80, and a half-lit row 80 makes it 80.5.
        e.height.push_back(double(first - 18) + sum);
        ++columns;
    }
    e.width = double(fading) / double(columns);
    return e;
}

// How far the edge strays from a straight line (root mean square, pixels).
double crookedness(const std::vector<double>& h) {
    // Fits a line by least squares and measures what is left, so a slanted edge still counts as
    // straight. Heights 0, 1, 2 give 0, while 0, 1, 0 give about 0.47. At least two heights are
    // needed, or the slope divides by zero.
    const double n = double(h.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < h.size(); ++i) sx += double(i), sy += h[i], sxx += double(i * i), sxy += double(i) * h[i];
    // k is the slope in pixels per column and c the height of the line at the first column.
    const double k = (n * sxy - sx * sy) / (n * sxx - sx * sx), c = (sy - k * sx) / n;
    double sum = 0;
    for (size_t i = 0; i < h.size(); ++i) sum += (h[i] - k * double(i) - c) * (h[i] - k * double(i) - c);
    return std::sqrt(sum / n);
}

// A depth map texel here is about four pixels: one lookup per pixel draws the edge
// as stairs a texel high.
TEST(GLRenderer, SunShadowEdgesAreSoftAndStraightFromTier2) {
    for (int tier : {1, 2}) {
        SCOPED_TRACE(tier);
        WallShadowScene w(tier);
        ASSERT_TRUE(w.s.ok());
        Image img = w.s.frame();
        // The shadow falls on the floor between the wall's foot and 1.15 m in front of it.
        const Vec3 litPx = w.cam->worldToScreenPoint({0, 0, -1}), shadePx = w.cam->worldToScreenPoint({0, 0, 0.9f});
        const float lit = brightness(pixelFromBottom(img, int(litPx.x), int(litPx.y)));
        const float shade = brightness(pixelFromBottom(img, int(shadePx.x), int(shadePx.y)));
        // Without a shadow both samples are alike, and the trace would divide by a difference near
        // zero, so this tier ends here.
        if (tier == 1) {
            EXPECT_NEAR(shade, lit, 0.02f) << "no sun shadows below tier 2";
            continue;
        }
        EXPECT_LT(shade, lit - 0.3f);
        ShadowEdge e = traceShadowEdge(img, lit, shade);
        // Stops before an empty trace gets to crookedness, which divides by the number of heights.
        ASSERT_EQ(e.height.size(), size_t(img.width - 40)) << "the edge crosses the picture";
        EXPECT_GT(e.width, 6.0) << "a soft edge, not a hard line";
        // Stairs 4 pixels high stray from their line by about 4 / sqrt(12) = 1.15, well over this
        // limit.
        EXPECT_LT(crookedness(e.height), 0.45) << "a straight edge, not stairs";
    }
}

TEST(GLRenderer, ADoubleSidedSheetCastsTheSunsShadowWhicheverWayItFaces) {
    // The two turns stand the sheet up with its front towards the sun once and its back the other
    // time.
    for (float turn : {90.0f, -90.0f}) {
        SCOPED_TRACE(turn);
        WallShadowScene w(2);
        ASSERT_TRUE(w.s.ok());
        // A sheet where the wall stood, stood up from the ground plane towards or away from the sun.
        Material sheet = Material::colored(Color::white());
        // The sun meets the back of the sheet in one of the two cases, and a sheet with one side
        // could be left out of the depth map there.
        sheet.doubleSided = true;
        // Reuses the wall's renderer and position, so the two sample points below fit the sheet's
        // shadow as well.
        w.wall->mesh = Mesh::plane(1, 1);
        w.wall->material = sheet;
        w.wall->transform().setEulerAngles({turn, 17, 0});
        // The plane lies flat before the turn, so its z scale of 2 becomes the height and matches
        // the wall's.
        w.wall->transform().setLocalScale({12, 1, 2});
        Image img = w.s.frame();
        const Vec3 litPx = w.cam->worldToScreenPoint({0, 0, -1}), shadePx = w.cam->worldToScreenPoint({0, 0, 0.9f});
        const float lit = brightness(pixelFromBottom(img, int(litPx.x), int(litPx.y)));
        const float shade = brightness(pixelFromBottom(img, int(shadePx.x), int(shadePx.y)));
        EXPECT_LT(shade, lit - 0.3f);
    }
}

}  // namespace
}  // namespace qf
