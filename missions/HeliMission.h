#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "gameplay/Missions.h"

namespace qf::content {

// The helicopter escort, read from assets/missions/heli.json: the start point the
// rider rides into, where the helicopter hovers until then, its waypoints over the
// city's streets and the helipad it lands on at the end.
struct HeliLayout {
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    Vec3 startPoint{0.0f};
    Vec3 hover{0.0f};
    float speed = 11;              // m/s
    std::vector<Vec3> waypoints;   // the last one above the helipad; the landing follows
    Vec3 helipad{0.0f};

    // The waypoints with the touch-down on the helipad added.
    std::vector<Vec3> flightPath() const;

    static HeliLayout parse(const std::string& jsonText);
    static const HeliLayout& standard();
};

// The helicopter: cabin, tail boom, skids, spinning main and tail rotors, and an
// indicator above it; a kinematic body with a trigger, the escort's distance watch
// and its waypoint follower (switched off). Tagged "heliCopter".
Template helicopterTemplate(const HeliLayout& layout);

// Builds the escort under the mission's root: the start point, the helipad with the
// landing point (tag "Heli"), the distance panel and the helicopter's template.
void buildHeliMission(SceneObject& root, const HeliLayout& layout = HeliLayout::standard());

}  // namespace qf::content
