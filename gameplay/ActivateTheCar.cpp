/*
 * When the bike rides in, hides the marker, shows the health bars and frees both car bodies, then
 * enables the rescued car's destination picker and last the two drivers. A step whose reference is
 * empty is skipped.
 */
#include "gameplay/ActivateTheCar.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/CarAIDriver.h"
#include "gameplay/CarObjective.h"
#include "gameplay/SelectRandomMissionLocation.h"

using namespace qf;

void ActivateTheCar::onTriggerEnter(Collider& other) {
    if (objective::isBike(other)) Activate();
}

void ActivateTheCar::Activate() {
    if (SceneObject* p = pickDestination.get()) p->setActive(false);
    if (SceneObject* c = canvas.get()) c->setActive(true);
    // CarAIDriver just holds its brakes while the body is frozen on all axes, so enabling the
    // drivers alone would not move the cars.
    for (SceneObject* car : {activatePlayerCar.get(), activateEnemyCar.get()})
        if (car)
            if (auto* body = car->component<Rigidbody>()) body->setConstraints(RigidbodyConstraints::None);
    if (SelectRandomMissionLocation* picker = randomLocation.get()) picker->setEnabled(true);
    if (SceneObject* g = greenBelt.get()) g->setActive(false);
    for (SceneObject* car : {activatePlayerCar.get(), activateEnemyCar.get()})
        if (car)
            if (auto* driver = car->component<CarAIDriver>()) driver->setEnabled(true);
}
