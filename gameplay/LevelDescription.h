#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

// On the root of every parking and stunt-track level: where the bike starts, how
// long the countdown runs and the bound of the level's random coin reward.
class LevelDescription : public qf::Component {
public:
    qf::Ref<qf::SceneObject> PlayerPos;
    float LevelTime = 0;
    float MaxLevelReward = 0;
};
