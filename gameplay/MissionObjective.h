#pragma once
#include "engine/physics/Collider.h"
#include "engine/core/SceneObject.h"
#include "gameplay/CarObjective.h"
#include "gameplay/GameManager.h"

// The helpers the cash, money bag, bomb and destination objectives call: the car
// missions' own, and the pickup sound.
namespace mission {

// The countdown sees the success flag on its next frame and raises the result
// screens; objectives never call them for success.
using objective::reportSuccess;
using objective::isBike;
using qf::show;

inline void playPickupSound() {
    if (GameManager* gm = GameManager::instance.get()) gm->PlaySoundOnShot();
}

}  // namespace mission
