#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

// The glow objects of one day of the daily reward calendar, switched together.
struct CircleGlow {
    std::vector<qf::Ref<qf::SceneObject>> circleGlow;
};
