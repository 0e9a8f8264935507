// The city's cars as a player sees them beside the road, drawn by the window
// renderer (under Xvfb in the test command). QF_LOOK_DIR=DIR keeps each picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "../render/RenderTestSupport.h"
#include "world/CarModels.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "gameplay/TrafficCar.h"

namespace qf {
namespace {

using content::CarModels;

TEST(CarLook, EveryLookStaysInsideTheFootprintItsColliderStandsFor) {
    CarModels::install();
    for (int look = 0; look < TrafficCar::colourCount(); ++look)
        for (bool far : {false, true}) {
        const MeshPtr mesh = far ? TrafficCar::farModel(look) : TrafficCar::model(look);
        SCOPED_TRACE(testing::Message() << "look " << look << (far ? " far" : " near"));
        ASSERT_TRUE(mesh);
        const Bounds b = mesh->bounds();
        EXPECT_GE(b.min.y, -0.01f);
        EXPECT_LE(b.max.y, TrafficCar::kHeight);
        EXPECT_LE(std::max(-b.min.x, b.max.x), TrafficCar::kWidth * 0.5f + 0.01f);
        EXPECT_LE(std::max(-b.min.z, b.max.z), TrafficCar::kLength * 0.5f + 0.01f);
        // ...and fills it, so the car looks as big as it hits.
        EXPECT_GT(b.max.y, TrafficCar::kHeight - 0.2f);
        EXPECT_GT(b.max.z - b.min.z, TrafficCar::kLength - 0.1f);
        }
    TrafficCar::setModelMaker(nullptr);
}

TEST(CarLook, EveryLookHasAFarModelOfAFewHundredTrianglesInItsPaint) {
    CarModels::install();
    for (int look = 0; look < TrafficCar::colourCount(); ++look) {
        SCOPED_TRACE(look);
        const MeshPtr near = TrafficCar::model(look), far = TrafficCar::farModel(look);
        ASSERT_TRUE(far);
        const size_t nearTris = near->triangles().size() / 3, farTris = far->triangles().size() / 3;
        EXPECT_LE(farTris, 650u);
        EXPECT_LT(farTris * 4, nearTris);
        // Drawn in the near model's colours only, its paint among them (the body comes first).
        const std::vector<Color>& nearColours = near->colors();
        for (const Color& c : far->colors())
            ASSERT_NE(std::find(nearColours.begin(), nearColours.end(), c), nearColours.end());
        EXPECT_NE(std::find(far->colors().begin(), far->colors().end(), nearColours.front()), far->colors().end());
        // The same outline: it fills the near model's bounds, so the switch does not jump.
        const Bounds nb = near->bounds(), fb = far->bounds();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(fb.min[axis], nb.min[axis], 0.03f) << "axis " << axis;
            EXPECT_NEAR(fb.max[axis], nb.max[axis], 0.03f) << "axis " << axis;
        }
    }
    // A traffic car shows the far model beyond the distance, and the near one within.
    Engine engine;
    SceneObject& root = createObject("Cars");
    TrafficCar& car = TrafficCar::create(root, 4, Vec3(0.0f), Quat(1, 0, 0, 0));
    const auto* r = car.object().component<MeshRenderer>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mesh, TrafficCar::model(4));
    EXPECT_EQ(r->farMesh, TrafficCar::farModel(4));
    EXPECT_GT(r->farDistance, 20.0f);
    TrafficCar::setModelMaker(nullptr);
}

// One car of a look, side on, in daylight, filling most of a small picture.
Image sideView(int look) {
    test::GLScene scene(200, 100, 2);
    EXPECT_TRUE(scene.ok());
    if (!scene.ok()) return {};
    CarModels::install();
    SceneObject& sun = createObject("Sun");
    sun.transform().setRotation(math::euler(40, 60, 0));  // from behind the camera
    Light& light = sun.addComponent<Light>();
    light.type = LightType::Directional;
    light.intensity = 1.1f;
    scene.renderer->settings().sun = &light;
    SceneObject& car = createObject("Car");
    Material m;
    m.vertexColors = true;
    car.addComponent<MeshRenderer>(TrafficCar::model(look), m);
    Camera& cam = scene.camera(Vec3(-4.6f, 0.8f, 0), Color(0.55f, 0.7f, 0.85f));
    cam.transform().setRotation(math::lookRotation(Vec3(1, -0.02f, 0), Vec3(0, 1, 0)));
    cam.fieldOfView = 40;
    Image img = scene.frame();
    if (const char* dir = std::getenv("QF_LOOK_DIR")) savePng(img, std::string(dir) + "/car" + std::to_string(look) + ".png");
    TrafficCar::setModelMaker(nullptr);
    return img;
}

bool isSky(Color c) { return std::abs(c.r - 0.55f) < 0.02f && std::abs(c.g - 0.7f) < 0.02f && std::abs(c.b - 0.85f) < 0.02f; }

// How wide the car stands at a row of the picture, in pixels.
int widthAt(const Image& img, int y) {
    int lo = -1, hi = -1;
    for (int x = 0; x < img.width; ++x)
        if (!isSky(img.pixel(x, y))) {
            if (lo < 0) lo = x;
            hi = x;
        }
    return lo < 0 ? 0 : hi - lo + 1;
}

// One car of a look, three-quarter on at the far-model distance, as large as the
// chase camera shows it in a 1280x720 window (60 degrees high), in daylight.
Image atTheSwitch(const MeshPtr& model, const std::string& name) {
    test::GLScene scene(240, 135, 2);
    EXPECT_TRUE(scene.ok());
    if (!scene.ok()) return {};
    scene.citySun();
    SceneObject& car = createObject("Car");
    car.transform().setRotation(math::euler(0, 35, 0));
    Material m = Material{}.withShine(0.35f, 0.7f);
    m.vertexColors = true;
    car.addComponent<MeshRenderer>(model, m);
    const Vec3 eye = Vec3(0, 2.2f, -TrafficCar::kFarDistance);
    Camera& cam = scene.camera(eye, Color(0.55f, 0.7f, 0.85f));
    cam.transform().setRotation(math::lookRotation(Vec3(0, 0.7f, 0) - eye, Vec3(0, 1, 0)));
    // The same pixels per degree as 720 rows over 60 degrees.
    cam.fieldOfView = 2 * std::atan(std::tan(math::kPi / 6) * 135 / 720) * math::kRad2Deg;
    Image img = scene.frame();
    if (const char* dir = std::getenv("QF_LOOK_DIR")) savePng(img, std::string(dir) + "/" + name + ".png");
    return img;
}

TEST(CarLook, TheFarModelLooksLikeTheNearOneWhereItTakesOver) {
    CarModels::install();
    const int paints = TrafficCar::colourCount() / TrafficCar::kBodies;
    for (int b = 0; b < TrafficCar::kBodies; ++b) {
        const int look = b * paints + 4;  // yellow paint: the lamps and glass show against it
        const Image near = atTheSwitch(TrafficCar::model(look), "switch" + std::to_string(b) + "near");
        const Image far = atTheSwitch(TrafficCar::farModel(look), "switch" + std::to_string(b) + "far");
        ASSERT_GT(near.width, 0);
        int car = 0, differ = 0;
        for (int y = 0; y < near.height; ++y)
            for (int x = 0; x < near.width; ++x) {
                const Color a = near.pixel(x, y), c = far.pixel(x, y);
                if (isSky(a) && isSky(c)) continue;
                ++car;
                differ += std::abs(a.r - c.r) + std::abs(a.g - c.g) + std::abs(a.b - c.b) > 0.25f;
            }
        SCOPED_TRACE(b);
        EXPECT_GT(car, 1000);
        EXPECT_LT(differ, car / 10) << differ << " of " << car << " pixels change";
    }
    TrafficCar::setModelMaker(nullptr);
}

TEST(CarLook, ACarSideOnShowsItsPaintItsWindowsAndItsWheelsUnderACabin) {
    const int red = 0;  // the first look: red paint on the first body
    const Image img = sideView(red);
    ASSERT_GT(img.width, 0);
    int paint = 0, glass = 0, rubber = 0, top = img.height, bottom = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Color c = img.pixel(x, y);
            if (isSky(c)) continue;
            top = std::min(top, y), bottom = std::max(bottom, y);
            if (c.r > 0.35f && c.r > 2.5f * c.g && c.r > 2.5f * c.b) ++paint;
            else if (c.b > c.r + 0.04f && c.b < 0.5f) ++glass;
            else if (c.r < 0.12f && c.g < 0.12f && c.b < 0.12f) ++rubber;
        }
    ASSERT_GT(bottom, top);
    const int area = widthAt(img, (top + bottom) / 2) * (bottom - top);
    EXPECT_GT(paint, area / 5) << "the paint does not show";
    EXPECT_GT(glass, area / 25) << "no windows";
    EXPECT_GT(rubber, area / 40) << "no wheels";
    // A cabin narrower than the body below it...
    const int cabin = widthAt(img, top + (bottom - top) / 8), body = widthAt(img, top + (bottom - top) * 5 / 8);
    EXPECT_LT(cabin, body * 3 / 4);
    // ...that the outline climbs to in slopes (bonnet, windscreen, rear window), where
    // stacked boxes step up in two or three stairs.
    std::set<int> heights;
    for (int x = 0; x < img.width; ++x)
        for (int y = 0; y < img.height; ++y)
            if (!isSky(img.pixel(x, y))) {
                heights.insert(y);
                break;
            }
    EXPECT_GT(heights.size(), 10u);
}

TEST(CarLook, TheBodyShapesAreToldApartSideOn) {
    // The same paint on each body: saloon, hatchback and van differ in outline.
    const int paints = TrafficCar::colourCount() / TrafficCar::kBodies;
    Image shapes[TrafficCar::kBodies];
    for (int b = 0; b < TrafficCar::kBodies; ++b) shapes[b] = sideView(b * paints);
    for (int a = 0; a < TrafficCar::kBodies; ++a)
        for (int b = a + 1; b < TrafficCar::kBodies; ++b) {
            int differ = 0;
            for (int y = 0; y < shapes[a].height; ++y)
                for (int x = 0; x < shapes[a].width; ++x)
                    differ += isSky(shapes[a].pixel(x, y)) != isSky(shapes[b].pixel(x, y));
            EXPECT_GT(differ, shapes[a].width * shapes[a].height / 50) << "bodies " << a << " and " << b;
        }
}

}  // namespace
}  // namespace qf
