// A traffic car stands on a shadow of its own at every tier: the
// sun's where the tier has its depth map, a dark patch beneath it otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../render/RenderTestSupport.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/TrafficCar.h"

namespace qf {
namespace {

float brightness(Color c) { return (c.r + c.g + c.b) / 3; }

// A car on a pale lit street in the city's sun, seen from ahead of it on the side
// its shadow falls.
Image carOnTheStreet(int tier, bool grounded) {
    test::GLScene s(320, 180, tier);
    EXPECT_TRUE(s.ok());
    if (!s.ok()) return {};
    const Vec3 eye(3, 3.5f, -8);
    Camera& cam = s.camera(eye);
    cam.transform().setRotation(math::lookRotation(Vec3(0, 0.4f, 0) - eye, Vec3(0, 1, 0)));
    s.renderer->settings().ambient = Color(0.35f, 0.35f, 0.38f);
    SceneObject& street = createObject("Street");
    street.addComponent<MeshRenderer>(Mesh::plane(60, 60), Material::colored(Color(0.7f, 0.7f, 0.7f)));
    SceneObject& sun = createObject("Sun");
    sun.transform().setEulerAngles({50, -35, 0});
    Light& l = sun.addComponent<Light>();
    l.type = LightType::Directional;
    l.intensity = 1.1f;
    TrafficCar& car = TrafficCar::create(createObject("Traffic"), 1, Vec3(0.0f), Quat(1, 0, 0, 0));
    if (!grounded) {
        for (MeshRenderer* r : car.object().componentsInChildren<MeshRenderer>()) r->material.castShadows = false;
        for (BlobShadow* b : car.object().componentsInChildren<BlobShadow>()) b->setEnabled(false);
    }
    s.frame();
    Image img = s.frame();
    if (const char* dir = std::getenv("QF_LOOK_DIR"))
        savePng(img, std::string(dir) + "/traffic_shadow_tier" + std::to_string(tier) + (grounded ? "" : "_none") + ".png");
    return img;
}

TEST(TrafficLook, ACarStandsOnItsShadowAtEveryTier) {
    for (int tier = 0; tier <= 3; ++tier) {
        SCOPED_TRACE(tier);
        const Image with = carOnTheStreet(tier, true), without = carOnTheStreet(tier, false);
        ASSERT_EQ(with.width, without.width);
        int darker = 0, lighter = 0;
        for (int y = 0; y < with.height; ++y)
            for (int x = 0; x < with.width; ++x) {
                const float d = brightness(with.pixel(x, y)) - brightness(without.pixel(x, y));
                darker += d < -0.08f ? 1 : 0;
                lighter += d > 0.02f ? 1 : 0;
            }
        EXPECT_LE(lighter, 12) << "a shadow only darkens (but for the smoothing of the car's outline)";
        EXPECT_GT(darker, 200) << "the street darkens round the car";
    }
}

}  // namespace
}  // namespace qf
