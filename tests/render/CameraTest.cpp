/*
 * Checks the camera's mapping from world points to pixels, its inverse from pixels to rays, and
 * which camera counts as the main one. The tests construct an engine before calling `makeCamera`,
 * which creates its object without being handed one. Screen positions start at the bottom left and
 * carry the depth in front of the camera in z.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace qf {
namespace {

Camera& makeCamera(Vec3 pos, Vec3 euler) {
    SceneObject& o = createObject("Cam");
    o.transform().setPosition(pos);
    o.transform().setEulerAngles(euler);
    return o.addComponent<Camera>();
}

TEST(Camera, ProjectsTheWorldOntoTheScreenFromTheBottomLeft) {
    Engine engine;
    Camera& c = makeCamera({0, 0, -10}, {0, 0, 0});
    Vec3 centre = c.worldToScreenPoint({0, 0, 0}, 1280, 720);
    EXPECT_NEAR(centre.x, 640, 1e-2f);
    EXPECT_NEAR(centre.y, 360, 1e-2f);
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    Vec3 rightUp = c.worldToScreenPoint({1, 1, 0}, 1280, 720);
    EXPECT_GT(rightUp.x, 640);
    EXPECT_GT(rightUp.y, 360);
    // The top edge of a 60-degree view at 10 m is 10 * tan(30) above the axis.
    Vec3 top = c.worldToScreenPoint({0, 10 * std::tan(30 * math::kDeg2Rad), 0}, 1280, 720);
    EXPECT_NEAR(top.y, 720, 0.05f);
    // Depth turns negative behind the camera, so a caller has to look at z before trusting x and
    // y.
    EXPECT_LT(c.worldToScreenPoint({0, 0, -20}, 1280, 720).z, 0);
}

TEST(Camera, RaysThroughPixelsComeBackToThosePixels) {
    Engine engine;
    Camera& c = makeCamera({3, 2, 1}, {20, 35, 0});
    c.fieldOfView = 50;
    for (Vec2 px : {Vec2(640, 360), Vec2(10, 700), Vec2(1200, 30)}) {
        Ray r = c.screenPointToRay(px, 1280, 720);
        // Any distance along the ray should land on the same pixel; 7 is merely one that is
        // clearly in front of the camera.
        Vec3 p = c.worldToScreenPoint(r.origin + r.direction * 7.0f, 1280, 720);
        EXPECT_NEAR(p.x, px.x, 0.05f);
        EXPECT_NEAR(p.y, px.y, 0.05f);
    }
    Ray centre = c.screenPointToRay({640, 360}, 1280, 720);
    EXPECT_LT(math::angle(centre.direction, c.transform().forward()), 0.01f);
}

TEST(Camera, MainIsTheEnabledCameraTaggedMainCamera) {
    Engine engine;
    Camera& other = makeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& main = makeCamera({0, 0, 0}, {0, 0, 0});
    main.object().tag = "MainCamera";
    EXPECT_EQ(Camera::main(), &main);
    // The tag is still set, so this shows that being enabled matters too.
    main.setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    (void)other;
}

}  // namespace
}  // namespace qf
