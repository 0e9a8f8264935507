// The city radar's share of a frame: free ride in "City 1" at quality 2 with a
// checkpoint course running, the bike riding round a block; each frame the radar
// places its goals, markers and traps and draws its streets, looking for them
// afresh every frame (ten times as often as in play). Its median time against a
// 1 ms budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/CityPilot.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameMode.h"
#include "scenes/GameplayScene.h"
#include "screens/Radar.h"
#include "ui/CanvasManager.h"
#include "ui/GarageUI.h"

namespace {

using namespace qf;

constexpr int kFrames = 600;
constexpr double kBudgetMs = 1;

// Kept at file scope because main prints them after the benchmark library has shut down.
// RadarFrame empties radarMs at the start of its timed run, so with repetitions only the last run
// is reported.
std::vector<double> radarMs;
size_t vertices = 0, blips = 0;

void RadarFrame(benchmark::State& state) {
    Engine engine;
    engine.addModule(std::make_unique<PhysicsWorld>());
    engine.addModule(AudioSystem::create(true));
    engine.addModule(std::make_unique<AnimationSystem>());
    engine.addModule(std::make_unique<UiSystem>());
    engine.addModule(createRenderer(true));
    GarageUI::setCurrentGameMode(FreeMode);
    GarageUI::setGameQualityLevel(2);
    engine.registerScene(2, "City 1", content::buildGameplayScene);
    engine.loadSceneNow("City 1");
    engine.advanceFrame(bench::kFrame);
    GameManager& gm = *GameManager::instance;
    CanvasManager& hud = *CanvasManager::instance;
    hud.SelectMission(8);  // a long checkpoint course
    hud.AcceptMission();
    auto* radar = hud.object().componentInChildren<content::Radar>();
    // Skipping adds no samples, so a first run that stops here leaves radarMs empty and main exits
    // with 1.
    if (!radar) {
        state.SkipWithError("no radar on the HUD");
        return;
    }
    radar->scanEvery = 0;
    BikeControl& bike = *gm.currentBikeControl;
    bench::BlockPilot pilot;
    bike.transform().setPositionAndRotation(pilot.loop.corner[0] + Vec3(0, 0.05f, 0), Quat(1, 0, 0, 0));
    // Thirty unmeasured frames let the ride settle before timing starts, with the pilot already
    // steering.
    for (int i = 0; i < 30; ++i) {
        pilot.step(*gm.bikeCam, bike);
        engine.advanceFrame(bench::kFrame);
    }
    DrawList2D list;
    radarMs.clear();
    for (auto _ : state) {
        pilot.step(*gm.bikeCam, bike);
        // The engine's frame runs before t0, so city, physics and traffic stay out of the sample.
        // Only the radar's own two calls below are timed.
        engine.advanceFrame(bench::kFrame);
        list.clear();
        UiPainter painter(list);
        auto t0 = std::chrono::steady_clock::now();
        radar->onLateFrame();
        radar->populate(painter, Rectangle{0, 0, 180, 180}, Color::white(), 1);
        auto t1 = std::chrono::steady_clock::now();
        radarMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        // Overwritten each frame, so the report shows the last frame's counts, not a sum; the list
        // is cleared before each drawing for the same reason.
        vertices = list.vertices.size();
        blips = radar->blips().size();
    }
    state.counters["vertices"] = double(vertices);
    state.counters["blips"] = double(blips);
}
// A fixed iteration count gives 600 samples. The library's own time per iteration also includes
// the engine's frame, so it is larger than the figure main prints.
BENCHMARK(RadarFrame)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A run filtered out on the command line also ends here; without this test the median below
    // would index an empty vector.
    if (radarMs.empty()) {
        std::fprintf(stderr, "radar_frame: no frames measured\n");
        return 1;
    }
    std::vector<double> sorted = radarMs;
    std::sort(sorted.begin(), sorted.end());
    // The upper middle sample: for 600 frames index 300, while p95 takes index 600 * 95 / 100 =
    // 570.
    const double median = sorted[sorted.size() / 2];
    std::printf("radar_frame_median_ms %.4f, p95 %.4f, over %zu frames (%zu vertices, %zu blips)\n", median,
                sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)], sorted.size(), vertices, blips);
    // A median of 0.25 ms prints 0.250, and anything above 1 is over budget. The exit code stays 0
    // either way.
    std::printf("radar_frame_ms_ratio %.3f\n", median / kBudgetMs);
    return 0;
}
