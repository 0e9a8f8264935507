// Frame time of free ride in "City 1" at quality 2 in a real 1280x720 window (under
// Xvfb on machines without a display, where the GL is a software rasteriser): the
// whole frame (city, traffic, bike and rider, HUD) with the frame drawn at the
// tier's share of the window, as the menu sets it, while the bike rides round a
// block. The median over 300 frames against a 33 ms budget. Then the menu ("Garage 1",
// past its loading screen, the bike turning on its stand) the same way; the last line
// stays the ride's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/CityPilot.h"
#include "scenes/GameplayScene.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/GLRenderer.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameMode.h"
#include "ui/GarageUI.h"
#include "ui/SettingsPanel.h"
#include "platform/AppServices.h"
#include "platform/TestAppServices.h"
#include "scenes/MenuScene.h"

namespace {

using namespace qf;

constexpr int kFrames = 300;
constexpr int kTier = 2;
constexpr double kBudgetMs = 33;

std::vector<double> frameMs, menuMs;
std::string failure;
int drawnW = 0, drawnH = 0;

// The engine's modules with a real window at the bench's tier; null (the benchmark
// skipped) when no window opens.
GLRenderer* openWindow(Engine& engine, benchmark::State& state) {
    RendererOptions options;
    options.vsync = false;
    options.qualityTier = kTier;
    std::string error;
    auto gl = GLRenderer::open(options, error);
    if (!gl) {
        failure = "no window: " + error;
        state.SkipWithError(failure.c_str());
        return nullptr;
    }
    GLRenderer& renderer = *gl;
    engine.addModule(std::make_unique<PhysicsWorld>());
    engine.addModule(AudioSystem::create(true));
    engine.addModule(std::make_unique<AnimationSystem>());
    engine.addModule(std::make_unique<UiSystem>());
    engine.addModule(std::move(gl));
    engine.time().vSync = false;  // the renderer follows the time state
    renderer.setRenderScale(SettingsPanel::qualityResolutionFactor(kTier));
    return &renderer;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    double m = v[v.size() / 2];
    if (v.size() % 2 == 0) m = (m + v[v.size() / 2 - 1]) / 2;
    return m;
}

void RenderFrame(benchmark::State& state) {
    Engine engine;
    GLRenderer* window = openWindow(engine, state);
    if (!window) return;
    GLRenderer& renderer = *window;
    GarageUI::setCurrentGameMode(FreeMode);
    GarageUI::setGameQualityLevel(kTier);
    engine.registerScene(2, "City 1", content::buildGameplayScene);
    engine.loadSceneNow("City 1");
    engine.advanceFrame(bench::kFrame);
    // The ride put the profile's frame rate in force (vertical sync on); the bench
    // draws unpaced.
    engine.time().vSync = false;
    GameManager& gm = *GameManager::instance;
    BikeControl& bike = *gm.currentBikeControl;
    BikeCamera& cam = *gm.bikeCam;
    bench::BlockPilot pilot;
    bike.transform().setPositionAndRotation(pilot.loop.corner[0] + Vec3(0, 0.05f, 0), Quat(1, 0, 0, 0));
    for (int i = 0; i < 30; ++i) {  // uploads, first-frame work, traffic round the camera
        pilot.step(cam, bike);
        engine.advanceFrame(bench::kFrame);
    }

    frameMs.clear();
    for (auto _ : state) {
        pilot.step(cam, bike);
        auto t0 = std::chrono::steady_clock::now();
        engine.advanceFrame(bench::kFrame);
        auto t1 = std::chrono::steady_clock::now();
        frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    // The scene's share; the interface is drawn over it at the window's size.
    drawnW = renderer.lastFramePlan().width, drawnH = renderer.lastFramePlan().height;
    state.counters["tier"] = renderer.qualityTier();
    state.counters["software_gl"] = renderer.softwareGL() ? 1 : 0;
    state.counters["shadow_casters"] = renderer.lastFrameStats().shadowCasters;
    state.counters["meshes"] = renderer.lastFrameStats().meshInstances;
    double tris = 0, shadowTris = 0, cams = 0;
    for (const CameraPlan& cp : renderer.lastFramePlan().cameras) {
        ++cams;
        for (const MeshBatch& b : cp.opaque) tris += double(b.mesh->triangles().size()) / 3 * b.instanceCount;
        for (const MeshBatch& b : cp.shadow.casters) shadowTris += double(b.mesh->triangles().size()) / 3 * b.instanceCount;
    }
    state.counters["tris"] = tris;
    state.counters["shadow_tris"] = shadowTris;
    state.counters["cams"] = cams;
}
BENCHMARK(RenderFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

void RenderMenuFrame(benchmark::State& state) {
    TestAppServices device;
    device.memoryMB = 4096;
    AppServices::setCurrent(&device);
    {
        Engine engine;
        if (!openWindow(engine, state)) {
            AppServices::setCurrent(nullptr);
            return;
        }
        engine.registerScene(1, "Garage 1", content::buildMenuScene);
        engine.registerScene(2, "City 1", content::buildGameplayScene);
        engine.loadSceneNow("Garage 1");
        for (int i = 0; i < 150; ++i) engine.advanceFrame(bench::kFrame);  // past the loading screen
        menuMs.clear();
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            engine.advanceFrame(bench::kFrame);
            auto t1 = std::chrono::steady_clock::now();
            menuMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
    }
    AppServices::setCurrent(nullptr);
}
BENCHMARK(RenderMenuFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (frameMs.empty()) {
        std::fprintf(stderr, "render_frame: %s\n", failure.empty() ? "no frames measured" : failure.c_str());
        return 1;
    }
    if (!menuMs.empty())
        std::printf("render_frame_menu_median_ms %.3f over %zu frames\nrender_frame_menu_ms_ratio %.3f\n", median(menuMs),
                    menuMs.size(), median(menuMs) / kBudgetMs);
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    const double ride = median(frameMs);
    std::printf("render_frame_median_ms %.3f over %zu frames drawn at %dx%d\n", ride, sorted.size(), drawnW, drawnH);
    // The slow frames a player feels as judder, beside the median the budget is met on.
    std::printf("render_frame_p95_ms %.3f\n", sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)]);
    std::printf("render_frame_ms_ratio %.3f\n", ride / kBudgetMs);
    return 0;
}
