/*
 * Decides when the rescue has succeeded, from two arrivals that may come in either order: the
 * car's and the bike's. The trigger events freeze the car, count the bike's colliders and raise
 * isReached; the frame step then reports success while the countdown still has time. Showing the
 * object starts the count afresh and gives the car's driver this object as its chase target.
 */
#include "gameplay/CarReachedToDistination.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/CarAIDriver.h"
#include "gameplay/CountDownTimerScript.h"
#include "gameplay/GameManager.h"
#include "gameplay/CarObjective.h"

using namespace qf;

void CarReachedToDistination::onEnable() {
    bikeInside_ = 0;
    if (SceneObject* car = deactivateControls.get())
        if (auto* driver = car->component<CarAIDriver>()) driver->setChaseTarget(&object());
}

void CarReachedToDistination::onFirstFrame() {
    if (GameManager* gm = GameManager::instance.get()) timer = gm->timer;
    if (!timer) timer = Engine::current().findObjectOfType<CountDownTimerScript>(true);
}

// The freeze set in onTriggerEnter doubles as the record of arrival, so no separate flag is kept.
// A car frozen for another reason would read as arrived too.
bool CarReachedToDistination::carArrived() const {
    return objective::frozen(objective::bodyOf(deactivateControls.get()));
}

void CarReachedToDistination::onTriggerEnter(Collider& other) {
    SceneObject* car = deactivateControls.get();
    Rigidbody* carBody = objective::bodyOf(car);
    // Only the car to rescue parks here, not anything else tagged "Player".
    if (other.object().tag == "Player" && carBody && other.attachedRigidbody() == carBody) {
        carBody->setConstraints(RigidbodyConstraints::FreezeAll);
        // The bike that rode in beside it counts as arriving with it.
        if (bikeInside_ > 0) isReached = true;
    }
    if (objective::isBike(other)) {
        // The bike may enter with several colliders, so they are counted: with two inside, one
        // leaving still makes the bike present.
        ++bikeInside_;
        if (carArrived()) {
            if (GameManager* gm = GameManager::instance.get()) gm->PlaySoundOnShot();
            isReached = true;
        }
    }
}

void CarReachedToDistination::onTriggerExit(Collider& other) {
    if (objective::isBike(other) && bikeInside_ > 0) --bikeInside_;
}

void CarReachedToDistination::onFrame() {
    CountDownTimerScript* t = timer.get();
    // Runs again on later frames while isReached holds; the report only sets the same flags again.
    if (!t || !(t->timeCounter > 0) || !isReached) return;
    if (SceneObject* g = greenBelt.get()) g->setActive(true);
    objective::reportSuccess();
}

void CarReachedToDistination::onDisable() {
    // Cleared so that the next rescue cannot report success from this one's arrival.
    isReached = false;
    bikeInside_ = 0;
    object().setActive(false);
}
