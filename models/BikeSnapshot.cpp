#include "models/BikeSnapshot.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "models/BikeBuilder.h"
#include "data/BikeCatalog.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"

namespace qf::content {
namespace {

// Far below any scene, where nothing else stands in the picture.
const Vec3 kStage{0, -3000, 0};

}  // namespace

Sprite bikeSnapshot(size_t bike, int width, int height) {
    Renderer* r = Engine::exists() ? Engine::current().module<Renderer>() : nullptr;
    if (!r || r->headless() || width <= 0 || height <= 0) return {};
    const BikeCatalog* catalog = nullptr;
    try {
        catalog = &BikeCatalog::standard();
    } catch (const std::exception&) {
        return {};
    }
    if (bike >= catalog->size()) return {};

    SceneObject& stage = createObject("Bike snapshot stage");
    stage.transform().setPosition(kStage);
    SceneObject& turn = createObject("Turn", &stage);
    turn.transform().setLocalRotation(math::euler(0, -62, 0));
    const BikeEntry& entry = catalog->bike(bike);
    const std::vector<SurfaceEntry> surfaces = catalog->surfaces();
    Engine::current().instantiate([&]() -> SceneObject& { return BikeBuilder::buildDisplay(entry, surfaces); }, &turn);
    for (const auto& [at, power] : {std::pair{Vec3(2.2f, 2.8f, 2.6f), 2.4f}, std::pair{Vec3(-2.5f, 1.6f, 1.5f), 1.0f}}) {
        SceneObject& lamp = createObject("Lamp", &stage);
        lamp.transform().setLocalPosition(at);
        Light& l = lamp.addComponent<Light>();
        l.type = LightType::Point;
        l.intensity = power;
        l.range = 12;
    }
    SceneObject& eye = createObject("Snapshot camera", &stage);
    const Vec3 from{0, 1.25f, 3.9f}, aim{0, 0.75f, 0};
    eye.transform().setLocalPosition(from);
    eye.transform().setLocalRotation(math::lookRotation(aim - from));
    Camera& cam = eye.addComponent<Camera>();
    cam.fieldOfView = 30;
    cam.nearClip = 0.1f;
    cam.farClip = 20;
    cam.setEnabled(false);  // drawn only into the picture

    // Drawn over black and over white: what differs is the background showing through,
    // which gives each pixel's cover, soft edges included.
    cam.clearColor = Color(0, 0, 0, 1);
    const Image dark = r->capture(cam, width, height);
    cam.clearColor = Color(1, 1, 1, 1);
    const Image light = r->capture(cam, width, height);
    // Out of sight at once: removal waits for the frame's end, and another still may be
    // drawn on this stage before then.
    stage.setActive(false);
    destroy(stage);
    if (dark.width != width || light.width != width || dark.height != height || light.height != height) return {};

    auto img = std::make_shared<Image>(width, height, Color::clear());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Color d = dark.pixel(x, y), l = light.pixel(x, y);
            const float a = std::clamp(1 - ((l.r - d.r) + (l.g - d.g) + (l.b - d.b)) / 3, 0.0f, 1.0f);
            if (a < 0.02f) continue;
            img->setPixel(x, y, Color(std::min(1.0f, d.r / a), std::min(1.0f, d.g / a), std::min(1.0f, d.b / a), a));
        }
    Sprite s;
    s.image = img;
    return s;
}

}  // namespace qf::content
