/*
 * Watches the gap between this object and the bike and ends the mission: failed by distance, or
 * complete when a "Heli" collider enters the trigger. The distance check runs only while
 * isActiveHeli is set, which must happen after onWake because onWake clears it.
 */
#include "gameplay/StopHeliAtDestination.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "gameplay/CountDownTimerScript.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameMode.h"
#include "ui/CanvasManager.h"
#include "ui/GarageUI.h"

using namespace qf;

void StopHeliAtDestination::onWake() {
    isActiveHeli = false;
    bikeObject = Engine::current().findWithTag("Bike");
    if (GameManager* gm = GameManager::instance.get()) gm->OnEnableHeliCopter(object());
}

void StopHeliAtDestination::GetDistanceReference(SceneObject& panel) {
    // A panel without a label leaves the earlier distanceText in place.
    if (Text* t = panel.componentInChildren<Text>(true)) distanceText = t;
}

void StopHeliAtDestination::onFrame() {
    if (!isActiveHeli) return;
    if (!bikeObject) bikeObject = Engine::current().findWithTag("Bike");
    SceneObject* bike = bikeObject.get();
    if (!bike) return;
    distance = glm::length(transform().position() - bike->transform().position());
    // Truncated for display only: 70.6 m reads 70 yet already fails the check below.
    if (Text* t = distanceText.get()) t->text = "distance: " + std::to_string(int(std::trunc(distance)));
    if (distance > kMaxDistance) fail();
}

void StopHeliAtDestination::fail() {
    // Cleared first, so onFrame returns early from now on and the failure runs once.
    isActiveHeli = false;
    GameManager* gm = GameManager::instance.get();
    // The countdown stops too, so a later time-out cannot fail the mission a second time.
    if (gm)
        if (CountDownTimerScript* timer = gm->timer.get()) timer->isTimeStart = false;
    if (CanvasManager* hud = CanvasManager::instance.get()) {
        if (SceneObject* p = hud->missionFailedPanel.get()) p->setActive(true);
        if (SceneObject* b = hud->FailedPanel_ContinueButton.get()) b->setActive(GarageUI::CurrentGameMode() == FreeMode);
    }
    if (gm)
        if (SceneObject* m = gm->currentMissionObject().get()) m->setActive(false);
}

void StopHeliAtDestination::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Heli")) return;
    GameManager* gm = GameManager::instance.get();
    if (gm) gm->PlaySoundOnShot();
    // The helicopter is switched off even without a game manager; only the mission flags need one.
    other.object().setActive(false);
    if (!gm) return;
    if (Missions* m = gm->currentMission()) m->isMissionComplete = true;
    gm->missionInProgress = false;
}
