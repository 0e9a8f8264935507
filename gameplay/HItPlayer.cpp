/*
 * Runs the survive-the-attack objective: bike collisions drain the health, and the countdown
 * decides the win. Enabling refills the health and shows its panel, the first frame finds the
 * timer, and from then on hits can end the mission in failure while the frame update watches for
 * success.
 */
#include "gameplay/HItPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/physics/Collision.h"
#include "engine/ui/Text.h"
#include "gameplay/CountDownTimerScript.h"
#include "gameplay/GameManager.h"
#include "gameplay/CarObjective.h"
#include "ui/CanvasManager.h"

using namespace qf;

void HItPlayer::onEnable() {
    objective::refillHealth(playerHealthValue, originalHealthValue, playerHealthImage, {});
    if (SceneObject* p = healthPanel.get()) p->setActive(true);
}

// The manager's timer replaces one set beforehand, even when the manager's is empty; the search
// runs only if no timer is left after that.
void HItPlayer::onFirstFrame() {
    if (GameManager* gm = GameManager::instance.get()) timer = gm->timer;
    if (!timer) timer = Engine::current().findObjectOfType<CountDownTimerScript>(true);
}

void HItPlayer::onCollisionEnter(const Collision& c) {
    if (c.collider && objective::isBike(*c.collider)) PlayerHit();
}

void HItPlayer::PlayerHit() {
    objective::loseHealth(playerHealthValue, originalHealthValue, playerHealthImage, {}, "");
    // Zero is not yet a loss: at one point per ram, ten rams take 10 to 0 and the eleventh,
    // reaching -1, goes on to the failure steps.
    if (playerHealthValue >= 0) return;
    // The attack has won: the failure panel at once, the countdown and the cars stopped.
    if (CountDownTimerScript* t = timer.get()) t->isTimeStart = false;
    if (CanvasManager* hud = CanvasManager::instance.get())
        if (SceneObject* panel = hud->missionFailedPanel.get()) panel->setActive(true);
    if (GameManager* gm = GameManager::instance.get())
        if (SceneObject* m = gm->currentMissionObject().get()) m->setActive(false);
}

void HItPlayer::onFrame() {
    // A value below 0 is not written, so the text keeps its last reading.
    if (playerHealthValue >= 0)
        if (Text* t = playerHealthText.get()) t->text = format::general(playerHealthValue);
    CountDownTimerScript* t = timer.get();
    // Both tests are strict: a counter at exactly 0 is still running, and health of 0 does not
    // win.
    if (playerHealthValue > 0 && t && t->timeCounter < 0) {
        GameManager* gm = GameManager::instance.get();
        if (gm) gm->missionInProgress = false;
        objective::reportSuccess();
        if (CanvasManager* hud = CanvasManager::instance.get()) hud->MissionComplete();
    }
}

void HItPlayer::onDisable() {
    objective::clearHealth(playerHealthImage, playerHealthText, kCaption);
    if (SceneObject* p = healthPanel.get()) p->setActive(false);
}
