#pragma once
// Shared set-up for the render tests: an engine with a hidden window renderer
// (under Xvfb in the test command) and helpers to read its pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"

namespace qf::test {

inline std::unique_ptr<GLRenderer> openHiddenWindow(int width, int height, int tier = 2) {
    RendererOptions o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.vsync = false;
    o.qualityTier = tier;
    std::string error;
    auto r = GLRenderer::open(o, error);
    EXPECT_TRUE(r) << "no window renderer: " << error;
    return r;
}

// An engine with a window renderer of the given size; a missing display fails the test.
struct GLScene {
    Engine engine;
    GLRenderer* renderer = nullptr;

    explicit GLScene(int width = 160, int height = 90, int tier = 2) {
        auto r = openHiddenWindow(width, height, tier);
        if (r) renderer = &engine.addModule(std::move(r));
        engine.time().vSync = false;  // frames as fast as they draw
    }
    bool ok() const { return renderer != nullptr; }

    Camera& camera(Vec3 position = {0, 0, -5}, Color clear = {0, 0, 0, 1}) {
        SceneObject& o = createObject("Camera");
        o.transform().setPosition(position);
        Camera& c = o.addComponent<Camera>();
        c.clearColor = clear;
        return c;
    }
    // A sun as the city's, high in the south-west, and the renderer's sun.
    Light& citySun() {
        SceneObject& o = createObject("Sun");
        o.transform().setRotation(math::euler(50, -35, 0));
        Light& light = o.addComponent<Light>();
        light.type = LightType::Directional;
        light.intensity = 1.15f;
        renderer->settings().sun = &light;
        return light;
    }
    Image frame() {
        engine.advanceFrame(1.0f / 60.0f);
        return renderer->lastFrame();
    }
};

// Pixel with the origin at the bottom left, as the screen reports positions.
inline Color pixelFromBottom(const Image& img, int x, int y) { return img.pixel(x, img.height - 1 - y); }

inline int countPixels(const Image& img, bool (*pred)(Color)) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) n += pred(img.pixel(x, y)) ? 1 : 0;
    return n;
}

inline bool isRed(Color c) { return c.r > 0.6f && c.g < 0.25f && c.b < 0.25f; }

}  // namespace qf::test
