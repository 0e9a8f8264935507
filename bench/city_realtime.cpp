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
#include "content/CityBuilder.h"
#include "content/GameplayScene.h"
#include "content/MissionRider.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/BikeFollowRegion.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameMode.h"
#include "gameplay/TrafficSystem.h"
#include "ui/GarageUI.h"

namespace {

using namespace qf;
using content::CityBuilder;

constexpr double kSimulated = 60;
constexpr float kFrame = 1 / 60.0f;  // the game's headless frame step

// Clockwise round the block east of street x[3], north of street z[2], on the kerb lanes.
struct Loop {
    Vec3 corner[4];
    Loop() {
        const auto& xs = CityBuilder::streetsX();
        const auto& zs = CityBuilder::streetsZ();
        const float lane = CityBuilder::kLaneWidth * 1.5f, y = CityBuilder::kRoadTop;
        corner[0] = {xs[3] + lane, y, zs[2] + lane};
        corner[1] = {xs[3] + lane, y, zs[3] - lane};
        corner[2] = {xs[4] - lane, y, zs[3] - lane};
        corner[3] = {xs[4] - lane, y, zs[2] + lane};
    }
};

// Steers for a point ahead on the current leg, slows for the corner, and resets
// after a fall.
class BlockPilot {
public:
    Loop loop;
    int leg = 0;  // towards corner[leg + 1]
    float fallen = 0;

    void step(BikeCamera& cam, BikeControl& bike) {
        const Vec3 p = bike.transform().position();
        const Vec3 a = loop.corner[leg], b = loop.corner[(leg + 1) % 4];
        const Vec3 along = glm::normalize(b - a);
        const float toCorner = glm::dot(b - p, along);
        if (toCorner < 6) leg = (leg + 1) % 4;
        const float s = glm::dot(p - a, along);
        const Vec3 aim = a + along * std::min(s + 12.0f, glm::length(b - a));
        const Vec3 fwd = bike.transform().forward();
        float error = (std::atan2(aim.x - p.x, aim.z - p.z) - std::atan2(fwd.x, fwd.z)) * math::kRad2Deg;
        error = std::remainder(error, 360.0f);
        cam.BikeSteer(std::clamp(error / 25.0f, -1.0f, 1.0f));
        const float wanted = toCorner < 25 ? 22.0f : 42.0f;
        cam.BikeAccelForward(bike.speed < wanted ? 1.0f : 0.0f);
        cam.BikeAccelBack(bike.speed > wanted + 8 ? -1.0f : 0.0f);
        fallen = bike.crash ? fallen + kFrame : 0;
        if (fallen > 3) {
            cam.RestBike();
            fallen = 0;
        }
    }
};

double wallSeconds = 0, chaseWallSeconds = 0;
int runs = 0, chaseRuns = 0;

void CityFreeRide(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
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
    constexpr int kBossChase = 5;
    for (auto _ : state) {
        state.PauseTiming();
        Engine engine;
        engine.addModule(std::make_unique<PhysicsWorld>());
        engine.addModule(AudioSystem::create(true));
        engine.addModule(std::make_unique<AnimationSystem>());
        engine.addModule(std::make_unique<UiSystem>());
        engine.addModule(createRenderer(true));
        GarageUI::setCurrentGameMode(CareerMode);
        GarageUI::setCurrentLevel(kBossChase);
        GarageUI::setGameQualityLevel(2);
        content::setGameplayAutopilot("mission");
        engine.registerScene(2, "City 1", content::buildGameplayScene);
        engine.loadSceneNow("City 1");
        for (int i = 0; i < 3; ++i) engine.advanceFrame(kFrame);
        GameManager& gm = *GameManager::instance;
        if (SceneObject* t = gm.traffic.get()) t->setActive(true);
        // The bike put on the boss car's tail, so the chase is on from the first second.
        BikeFollowRegion* boss = gm.allMissions[kBossChase].mission->componentInChildren<BikeFollowRegion>();
        if (boss) {
            const Transform& car = boss->transform();
            Vec3 back = -car.forward();
            back.y = 0;
            gm.currentBikeControl->transform().setPositionAndRotation(
                car.position() + glm::normalize(back) * 7.0f + Vec3(0, 0.1f, 0), math::euler(0, car.eulerAngles().y, 0));
        }
        engine.advanceFrame(kFrame);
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
