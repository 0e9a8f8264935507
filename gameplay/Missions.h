#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

// One city mission of the catalogue: the root of its objectives, its texts, its
// countdown and reward, and where the bike starts again for each layout it has.
struct Missions {
    qf::Ref<qf::SceneObject> mission;
    bool isMissionComplete = false;
    std::string missionText;
    float timeTaken = 0;
    std::vector<qf::Vec3> bikeResetPosition;
    std::vector<qf::Vec3> bikeResetRotation;  // Euler angles, degrees
    bool isTimeDependent = true;
    int missionReward = 0;
    // Medal times in seconds (0 where the mission has none).
    float medalGold = 0, medalSilver = 0, medalBronze = 0;
};
