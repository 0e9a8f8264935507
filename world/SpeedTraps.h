#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace qf::content {

// The speed traps of free ride: gantries across long straights of the street
// grid, each with its threshold (100, 120 or 140), authored hidden under a
// "SpeedTraps" group whose RandomSpeedTrackers shows a few of them per ride.
std::vector<Ref<SceneObject>> buildSpeedTraps(SceneObject& cityRoot);

}  // namespace qf::content
