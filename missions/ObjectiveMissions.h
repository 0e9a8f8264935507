#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "screens/MissionHud.h"
#include "engine/core/Math.h"
#include "gameplay/Missions.h"

namespace qf::content {

// The objective missions of the catalogue, laid out in assets/missions/objectives.json:
// a cash pick-up, a bomb to defuse and a money bag to deliver, each with one layout
// per restart pose of its mission.
struct ObjectiveLayout {
    Vec3 cash{0.0f};      // kind "cash": the pick-up
    Vec3 bomb{0.0f};      // kind "bomb": the bomb
    Vec3 bag{0.0f};       // kind "moneyBag": the bag, then its delivery point
    Vec3 delivery{0.0f};
};
struct ObjectiveMission {
    int index = 0;        // place in the catalogue
    std::string kind;     // "cash", "bomb" or "moneyBag"
    float diffuseTime = 4;
    std::vector<ObjectiveLayout> layouts;
};

class ObjectiveMissions {
public:
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    static std::vector<ObjectiveMission> parse(const std::string& jsonText);
    static const std::vector<ObjectiveMission>& standard();

    // Fills the layouts of each listed mission under its root. Throws Error when a
    // mission's layouts and restart poses do not pair up.
    static void build(std::vector<Missions>& missions, const MissionHud& hud,
                      const std::vector<ObjectiveMission>& objectives = standard());
};

}  // namespace qf::content
