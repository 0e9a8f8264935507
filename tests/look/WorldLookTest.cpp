// How the world looks from where a player stands: pictures drawn by the window
// renderer (under Xvfb in the test command). QF_LOOK_DIR=DIR keeps each picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "../render/RenderTestSupport.h"
#include "content/CityBuilder.h"
#include "engine/render/ImageFile.h"

namespace qf {
namespace {

using content::CityBuilder;

// Far clip of the ride camera at each quality tier.
constexpr float kFarClip[] = {100, 250, 350, 750};

void keep(const Image& img, const std::string& name) {
    if (const char* dir = std::getenv("QF_LOOK_DIR")) savePng(img, std::string(dir) + "/" + name + ".png");
}

float luma(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Mean difference of neighbouring pixels inside a rectangle: a flat colour scores
// about 0, a grain or pattern scores above it, smooth fog gradients barely count.
float grain(const Image& img, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x + 1 < x1; ++x) {
            sum += std::abs(luma(img.pixel(x, y)) - luma(img.pixel(x + 1, y))) +
                   std::abs(luma(img.pixel(x, y)) - luma(img.pixel(x, y + 1)));
            ++n;
        }
    return n ? float(sum / n) : 0.0f;
}

struct CityView {
    test::GLScene scene;
    Camera* camera = nullptr;

    CityView(int tier, Vec3 eye, Vec3 target) : scene(320, 180, tier) {
        if (!scene.ok()) return;
        content::CityOptions options;
        options.traffic = false;
        CityBuilder::build(createObject("City"), options);
        camera = &scene.camera(eye);
        camera->object().tag = "MainCamera";
        camera->farClip = kFarClip[tier];
        camera->transform().setRotation(math::lookRotation(target - eye, Vec3(0, 1, 0)));
    }
    Image frame() {
        scene.frame();  // the sky takes its place round the camera in the first frame
        return scene.frame();
    }
};

// Over the middle of a street between two junctions, looking down the lanes.
const Vec3 kStreetEye(CityBuilder::streetsX()[4] + 1.0f, 2.2f, -160.0f);
const Vec3 kStreetAhead(CityBuilder::streetsX()[4] + 1.0f, 0.45f, -150.0f);

TEST(WorldLook, RoadsAreTexturedAtEveryTier) {
    for (int tier : {0, 3}) {
        CityView view(tier, kStreetEye, kStreetAhead);
        ASSERT_TRUE(view.scene.ok());
        Image img = view.frame();
        keep(img, "road_tier" + std::to_string(tier));
        // The lower middle of the picture is asphalt between the lane lines.
        const float g = grain(img, 130, 150, 190, 178);
        EXPECT_GT(g, 0.003f) << "tier " << tier << ": the road is a flat colour";
    }
}

TEST(WorldLook, TheSkyDarkensFromTheHorizonUp) {
    for (int tier : {0, 2}) {
        CityView view(tier, Vec3(0, 60, -300), Vec3(0, 75, -200));
        ASSERT_TRUE(view.scene.ok());
        Image img = view.frame();
        keep(img, "sky_tier" + std::to_string(tier));
        const Color top = img.pixel(20, 2), low = img.pixel(20, 120);
        // Deeper blue overhead than at the horizon.
        EXPECT_LT(top.r, low.r - 0.08f) << "tier " << tier;
        EXPECT_GT(top.b - top.r, low.b - low.r) << "tier " << tier;
    }
}

}  // namespace
}  // namespace qf
