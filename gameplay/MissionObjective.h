#pragma once
#include "engine/physics/Collider.h"
#include "engine/core/SceneObject.h"
#include "gameplay/GameManager.h"

namespace mission {

// The goal of the current mission is reached. The countdown sees the flag on its
// next frame and raises the result screens; objectives never call them for success.
inline void reportSuccess() {
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    if (Missions* m = gm->currentMission()) m->isMissionComplete = true;
    gm->missionInProgress = false;
}

inline bool isBike(const qf::Collider& c) { return c.object().compareTag("Bike"); }

inline void playPickupSound() {
    if (GameManager* gm = GameManager::instance.get()) gm->PlaySoundOnShot();
}

inline void show(const qf::Ref<qf::SceneObject>& o, bool on) {
    if (qf::SceneObject* p = o.get()) p->setActive(on);
}

}  // namespace mission
