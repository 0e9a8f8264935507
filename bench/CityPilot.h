#pragma once
// A rider for the city benchmarks: round one block through the chase camera's
// control operations, as the on-screen buttons would.
#include <algorithm>
#include <cmath>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "world/CityBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "gameplay/BikeFollowRegion.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameMode.h"
#include "scenes/GameplayScene.h"
#include "scenes/Scenes.h"
#include "ui/GarageUI.h"

namespace qf::bench {

using content::CityBuilder;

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

// Career mission 6, the boss-car chase, headless at quality 2 with the city traffic
// left on round the camera and the mission bot riding: the bike is put on the boss
// car's tail, so the chase is on from the first second. Returns the chase.
inline BikeFollowRegion* startBossChase(Engine& engine) {
    constexpr int kBossChase = 5;
    content::installHeadlessModules(engine);
    GarageUI::setCurrentGameMode(CareerMode);
    GarageUI::setCurrentLevel(kBossChase);
    GarageUI::setGameQualityLevel(2);
    content::setGameplayAutopilot("mission");
    engine.registerScene(2, "City 1", content::buildGameplayScene);
    engine.loadSceneNow("City 1");
    for (int i = 0; i < 3; ++i) engine.advanceFrame(kFrame);
    GameManager& gm = *GameManager::instance;
    if (SceneObject* t = gm.traffic.get()) t->setActive(true);
    BikeFollowRegion* boss = gm.allMissions[kBossChase].mission->componentInChildren<BikeFollowRegion>();
    if (boss) {
        const Transform& car = boss->transform();
        Vec3 back = -car.forward();
        back.y = 0;
        gm.currentBikeControl->transform().setPositionAndRotation(
            car.position() + glm::normalize(back) * 7.0f + Vec3(0, 0.1f, 0), math::euler(0, car.eulerAngles().y, 0));
    }
    engine.advanceFrame(kFrame);
    return boss;
}

}  // namespace qf::bench
