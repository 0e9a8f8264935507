#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "screens/MissionHud.h"
#include "engine/core/Math.h"
#include "gameplay/Missions.h"
#include "gameplay/RoadGraph.h"

namespace qf::content {

// Where the car missions' cars and markers stand, read from assets/missions/cars.json:
// the hunters of each survive-the-attack layout (mission 4), the boss car's
// hideouts (mission 5) and the rescue's start marker and destinations (mission 6).
// The boss car and the rescue's two cars start at the fixed poses GameManager
// puts them back to.
struct CarMissionLayouts {
    struct Attacker {
        Vec3 position{0.0f};
        float yaw = 0;
    };
    float hunterSpeed = 13, rammingDistance = 30;
    std::vector<std::vector<Attacker>> surviveLayouts;
    float bossSpeed = 11;
    std::vector<Vec3> hideouts;
    Vec3 rescueStart{0.0f};
    float rescuedSpeed = 10, enemySpeed = 10;
    std::vector<Vec3> destinations;
};

class CarMissions {
public:
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    static constexpr int kSurvive = 4, kBoss = 5, kRescue = 6;

    static CarMissionLayouts parse(const std::string& jsonText);
    static CarMissionLayouts load(const std::string& path);
    static const CarMissionLayouts& standard();
    // The city's road graph the mission cars drive on, built once.
    static std::shared_ptr<const RoadGraph> roads();

    // Fills the roots of missions 4, 5 and 6 with their cars, markers and
    // objectives; each mission needs one restart pose per layout of its own.
    static void build(std::vector<Missions>& missions, const MissionHud& hud,
                      const CarMissionLayouts& layouts = standard());
};

}  // namespace qf::content
