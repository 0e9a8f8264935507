// Sixty seconds of free ride in "City 1", headless and at quality 2: the whole
// scene (city, traffic round the chase camera, bike and rider, HUD), with the bike
// ridden round one block through the camera's control operations, as the
// on-screen buttons would. Then sixty seconds of the career's boss-car chase with
// the city traffic kept on, ridden by the mission bot. Reports simulated seconds
// per wall-clock second of each; the last line is the one with the mission running.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include <benchmark/benchmark.h>
#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "world/CityBuilder.h"
#include "scenes/GameplayScene.h"
#include "bots/MissionRider.h"
#include "scenes/Scenes.h"
#include "bench/CityPilot.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/BikeFollowRegion.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameMode.h"
#include "gameplay/TrafficSystem.h"
#include "ui/GarageUI.h"

namespace {

using namespace qf;
using content::CityBuilder;

constexpr double kSimulated = 60;
using bench::BlockPilot;
using bench::kFrame;

double wallSeconds = 0, chaseWallSeconds = 0;
int runs = 0, chaseRuns = 0;

void CityFreeRide(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Engine engine;
        content::installHeadlessModules(engine);
        GarageUI::setCurrentGameMode(FreeMode);
        GarageUI::setGameQualityLevel(2);
        engine.registerScene(2, "City 1", content::buildGameplayScene);
        engine.loadSceneNow("City 1");
        engine.advanceFrame(kFrame);
        GameManager& gm = *GameManager::instance;
        BikeControl& bike = *gm.currentBikeControl;
        BikeCamera& cam = *gm.bikeCam;
        BlockPilot pilot;
        // From the loop's first corner, facing up its first leg.
        bike.transform().setPositionAndRotation(pilot.loop.corner[0] + Vec3(0, 0.05f, 0), Quat(1, 0, 0, 0));
        engine.advanceFrame(kFrame);
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        const int frames = int(kSimulated / kFrame);
        for (int f = 0; f < frames; ++f) {
            pilot.step(cam, bike);
            engine.advanceFrame(kFrame);
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
        if (TrafficSystem* traffic = gm.traffic->component<TrafficSystem>())
            state.counters["cars"] = double(traffic->cars().size());
        const Vec3 p = bike.transform().position();
        state.counters["bike_x"] = p.x;
        state.counters["bike_z"] = p.z;
    }
}
BENCHMARK(CityFreeRide)->Unit(benchmark::kMillisecond)->Iterations(2);

// The boss-car chase, career mission 6, with the traffic left on round the camera.
void CityBossChase(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Engine engine;
        BikeFollowRegion* boss = bench::startBossChase(engine);
        GameManager& gm = *GameManager::instance;
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        const int frames = int(kSimulated / kFrame);
        for (int f = 0; f < frames; ++f) engine.advanceFrame(kFrame);
        chaseWallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++chaseRuns;
        if (TrafficSystem* traffic = gm.traffic->component<TrafficSystem>())
            state.counters["cars"] = double(traffic->cars().size());
        state.counters["mission_running"] = gm.missionInProgress ? 1 : 0;
        state.counters["chasing"] = boss && boss->stayWithBoss ? 1 : 0;
        state.counters["boss_distance"] = boss ? boss->distance : -1;
        content::setGameplayAutopilot("");
    }
}
BENCHMARK(CityBossChase)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (runs == 0 || wallSeconds <= 0 || chaseRuns == 0 || chaseWallSeconds <= 0) {
        std::fprintf(stderr, "city_realtime: nothing measured\n");
        return 1;
    }
    std::printf("city_realtime_ratio_free_ride %.3f\n", kSimulated * runs / wallSeconds);
    std::printf("city_realtime_ratio %.3f\n", kSimulated * chaseRuns / chaseWallSeconds);
    return 0;
}
