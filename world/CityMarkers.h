#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace qf::content {

// What the city adds for free ride: coin pick-ups along the streets and mission
// markers of the three kinds (two of each), the markers under `careerModeMissions`
// so they show only in free ride.
struct CityMarkers {
    std::vector<Ref<SceneObject>> pickups;
    std::vector<Ref<SceneObject>> markers;  // parking, parking, stunt, stunt, classic, classic
};
CityMarkers buildCityMarkers(SceneObject& cityRoot, SceneObject& careerModeMissions);

}  // namespace qf::content
