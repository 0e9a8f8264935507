// Where a city frame's time goes: sixty seconds of the career's boss-car chase
// (mission 6, 60 cars of traffic kept on, the mission bot riding), headless, timed
// as whole frames and, inside them, as the physics simulation proper (the wheel
// rays and tyres, the fast-body sweeps and Bullet's step). The last line is the
// frame's time over the simulation's: what the rest of the game costs on top of it.
#include <chrono>
#include <cstdio>

#include <benchmark/benchmark.h>

#include "bench/CityPilot.h"
#include "engine/physics/PhysicsWorld.h"
#include "gameplay/TrafficSystem.h"

namespace {

using namespace qf;
using bench::kFrame;

constexpr double kSimulated = 60;
double frameSeconds = 0, physicsSeconds = 0;

void CityBossChaseFrames(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Engine engine;
        bench::startBossChase(engine);
        GameManager& gm = *GameManager::instance;
        const PhysicsWorld& world = PhysicsWorld::get();
        state.ResumeTiming();

        const double physicsBefore = world.simulationSeconds();
        const auto start = std::chrono::steady_clock::now();
        const int frames = int(kSimulated / kFrame);
        for (int f = 0; f < frames; ++f) engine.advanceFrame(kFrame);
        frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        physicsSeconds += world.simulationSeconds() - physicsBefore;
        if (TrafficSystem* traffic = gm.traffic->component<TrafficSystem>())
            state.counters["cars"] = double(traffic->cars().size());
        state.counters["mission_running"] = gm.missionInProgress ? 1 : 0;
        content::setGameplayAutopilot("");
    }
}
BENCHMARK(CityBossChaseFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (frameSeconds <= 0 || physicsSeconds <= 0) {
        std::fprintf(stderr, "city_frame: nothing measured\n");
        return 1;
    }
    std::printf("physics share of a frame %.1f %%\n", 100 * physicsSeconds / frameSeconds);
    std::printf("city_frame_over_physics_ratio %.3f\n", frameSeconds / physicsSeconds);
    return 0;
}
