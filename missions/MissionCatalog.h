#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "gameplay/Missions.h"

namespace qf::content {

// The sixteen city missions, read from assets/missions.json in catalogue order:
// index 0 a checkpoint course, 1 to 4 objective missions, 5 the boss-car chase,
// 6 the rescue, 7 the helicopter escort, 8 to 15 checkpoint missions. Each entry
// holds its text, countdown, reward bound, time dependence and one restart pose
// per layout.
class MissionCatalog {
public:
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    static constexpr size_t kMissions = 16;
    static constexpr size_t kCareerMissions = 14;  // the first ones; they carry medal times

    // Throws Error naming the offending value ("missions[3].timeTaken: ...").
    static std::vector<Missions> parse(const std::string& jsonText);
    static std::vector<Missions> load(const std::string& path);
    // assets/missions.json, loaded once.
    static const std::vector<Missions>& standard();

    // The catalogue with a root object per mission under `parent`, each hidden
    // until its mission runs. Roots of missions with several layouts carry a
    // random-location picker over one hidden layout object per restart pose.
    // The objective missions fill their layouts, with their panels on the mission HUD.
    static std::vector<Missions> build(SceneObject& parent, const std::vector<Missions>& catalogue = standard());
};

}  // namespace qf::content
