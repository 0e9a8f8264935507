// The city's cars as a player sees them beside the road, drawn by the window
// renderer (under Xvfb in the test command). QF_LOOK_DIR=DIR keeps each picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "../render/RenderTestSupport.h"
#include "content/CarModels.h"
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
    for (int look = 0; look < TrafficCar::colourCount(); ++look) {
        const Bounds b = TrafficCar::model(look)->bounds();
        SCOPED_TRACE(look);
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
