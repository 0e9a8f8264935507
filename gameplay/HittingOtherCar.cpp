/*
 * Turns contacts with an object tagged "Player" into lost health: onCollisionEnter filters by tag,
 * Hit decides whether the ram counts and takes the point, and onFrame rewrites the label from the
 * value left. Enabling refills the health and resets the gate, so each activation starts fresh.
 */
#include "gameplay/HittingOtherCar.h"

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/ui/Text.h"
#include "gameplay/CountDownTimerScript.h"
#include "gameplay/GameManager.h"
#include "gameplay/CarObjective.h"
#include "ui/CanvasManager.h"

using namespace qf;

void HittingOtherCar::onEnable() {
    objective::refillHealth(carHealthValue, originalHealthValue, carHealthImage, carHealthText);
    blows_.reset();
}

void HittingOtherCar::onFirstFrame() {
    if (GameManager* gm = GameManager::instance.get()) timer = gm->timer;
    objective::showHealth(carHealthImage, carHealthText, kPrefix, carHealthValue, originalHealthValue);
}

void HittingOtherCar::onCollisionEnter(const Collision& c) {
    if (c.collider && c.object().tag == "Player") Hit();
}

bool HittingOtherCar::Hit() {
    // The frozen test comes first, so contacts with a wrecked car never reach the gate or change
    // its state.
    if (objective::frozen(objective::bodyOf(&object())) || !blows_.pass(Time::time())) return false;
    objective::loseHealth(carHealthValue, originalHealthValue, carHealthImage, carHealthText, kPrefix);
    if (carHealthValue <= 0)
        if (CanvasManager* hud = CanvasManager::instance.get()) hud->MissionFailed();
    return true;
}

void HittingOtherCar::onFrame() {
    // Zero is still written, so the label shows the final count after the last ram.
    if (carHealthValue >= 0)
        if (Text* t = carHealthText.get()) t->text = kPrefix + format::general(carHealthValue);
}

void HittingOtherCar::onDisable() { objective::clearHealth(carHealthImage, carHealthText, kPrefix); }
