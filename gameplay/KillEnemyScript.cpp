/*
 * Bike contacts wear the health down through Hit, and onFrame acts on what is left: above zero it
 * refreshes the label, otherwise it holds the body still and shows the crash text. HittingOtherCar
 * reads the frozen body of its own object as the sign to stop counting rams.
 */
#include "gameplay/KillEnemyScript.h"

#include "engine/core/Format.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "gameplay/CountDownTimerScript.h"
#include "gameplay/GameManager.h"
#include "gameplay/CarObjective.h"

using namespace qf;

void KillEnemyScript::onEnable() {
    objective::refillHealth(enemyHealthValue, originalHealthValue, enemyHealthImage, enemyHealthText);
    blows_.reset();
}

void KillEnemyScript::onFirstFrame() {
    if (GameManager* gm = GameManager::instance.get()) timer = gm->timer;
    objective::showHealth(enemyHealthImage, enemyHealthText, kPrefix, enemyHealthValue, originalHealthValue);
}

void KillEnemyScript::onCollisionEnter(const Collision& c) {
    if (c.collider && objective::isBike(*c.collider)) Hit();
}

bool KillEnemyScript::Hit() {
    // Spent health is tested before the gate: from 10 points the tenth counted blow is the last,
    // and later ones return false here.
    if (enemyHealthValue <= 0 || !blows_.pass(Time::time())) return false;
    objective::loseHealth(enemyHealthValue, originalHealthValue, enemyHealthImage, enemyHealthText, kPrefix);
    return true;
}

void KillEnemyScript::onFrame() {
    if (enemyHealthValue > 0) {
        if (Text* t = enemyHealthText.get()) t->text = kPrefix + format::general(enemyHealthValue);
        return;
    }
    // Repeated every frame while the health is spent, so constraints loosened elsewhere in that
    // state are put back.
    if (Rigidbody* body = objective::bodyOf(&object())) body->setConstraints(RigidbodyConstraints::FreezeAll);
    if (Text* t = enemyHealthText.get()) t->text = kCrash;
}

void KillEnemyScript::onDisable() { objective::clearHealth(enemyHealthImage, enemyHealthText, kPrefix); }
