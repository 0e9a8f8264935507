/*
 * Leads the bike through a list of checkpoints by showing one at a time. A DetectCheckPoint that
 * is ridden through calls ActivateNextCheckPoint, which advances nextCheckpoint, refreshes the HUD
 * counter and shows the next entry or finishes the mission. Enabling the chain rewinds it, and
 * disabling it hides its checkpoints.
 */
#include "gameplay/CollectCheckpoints.h"

#include "engine/ui/Text.h"
#include "gameplay/DetectCheckPoint.h"
#include "gameplay/GameManager.h"
#include "ui/CanvasManager.h"

using namespace qf;

std::string CollectCheckpoints::countText(int taken, int length) {
    return std::to_string(taken) + " /" + std::to_string(length);
}

void CollectCheckpoints::showCheckPoint(int i) {
    if (i < 0 || i >= int(checkPoints.size())) return;
    if (SceneObject* o = checkPoints[size_t(i)].get()) o->setActive(true);
}

// nextCheckpoint is the index of the next checkpoint and so also the number already taken, which
// lets it serve as the counter.
void CollectCheckpoints::ShowCheckPointsCount() {
    if (CanvasManager* hud = CanvasManager::instance.get())
        if (Text* t = hud->checkpointsCountText.get()) t->text = countText(nextCheckpoint, int(checkPoints.size()));
}

void CollectCheckpoints::Reset() {
    for (auto& c : checkPoints)
        if (SceneObject* o = c.get())
            if (auto* d = o->component<DetectCheckPoint>()) d->isCollect = false;
}

void CollectCheckpoints::onEnable() {
    nextCheckpoint = 0;
    Reset();
    showCheckPoint(0);
    // Written here too, so a mission run again shows "0 /N" and not the last run's count.
    ShowCheckPointsCount();
}

// Repeats what onEnable did, because the counter is skipped when there is no HUD instance at that
// moment.
void CollectCheckpoints::onFirstFrame() {
    ShowCheckPointsCount();
    showCheckPoint(nextCheckpoint);
}

void CollectCheckpoints::onDisable() {
    for (auto& c : checkPoints)
        if (SceneObject* o = c.get()) {
            o->setActive(false);
            if (auto* d = o->component<DetectCheckPoint>()) d->isCollect = false;
        }
}

void CollectCheckpoints::ActivateNextCheckPoint() {
    // With 10 checkpoints the tenth moves the index from 9 to 10, which is past the end, so the
    // chain finishes instead of showing another.
    ++nextCheckpoint;
    ShowCheckPointsCount();
    if (nextCheckpoint < int(checkPoints.size())) {
        showCheckPoint(nextCheckpoint);
        return;
    }
    object().setActive(false);
    if (GameManager* gm = GameManager::instance.get()) {
        if (Missions* m = gm->currentMission()) m->isMissionComplete = true;
        gm->missionInProgress = false;
    }
}
