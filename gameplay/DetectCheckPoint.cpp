/*
 * Takes a checkpoint when the bike enters: it is marked, the chain shows the next one, and it then
 * hides itself.
 */
#include "gameplay/DetectCheckPoint.h"

#include "engine/physics/Collider.h"
#include "gameplay/CollectCheckpoints.h"
#include "gameplay/GameManager.h"

using namespace qf;

void DetectCheckPoint::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Bike")) return;
    if (GameManager* gm = GameManager::instance.get()) gm->PlaySoundOnShot();
    isCollect = true;
    if (CollectCheckpoints* chain = collectCheckPointsInstacne.get()) chain->ActivateNextCheckPoint();
    object().setActive(false);
}
