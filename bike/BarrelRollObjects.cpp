/*
 * Frees barrels one by one, over a second apart, once StartDrop is set. The component plays two
 * parts: a trigger whose StartPosition names another object sends barrels back there, and a bike
 * entering it starts the dropper on that object.
 */
#include "bike/BarrelRollObjects.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace qf {

void BarrelRollObjects::onFirstFrame() {
    barrelCount = 0;
    xtime = 1;
}

void BarrelRollObjects::onFrame() {
    const int count = int(Barrels.size());
    const float now = float(Time::time());
    if (StartDrop && barrelCount < count && now > xtime) {
        // An empty slot still uses up its turn and its second.
        xtime = now + 1;
        if (Rigidbody* b = Barrels[size_t(barrelCount)].get()) b->setKinematic(false);
        ++barrelCount;
        return;
    }
    // Reached the frame after the last release, or at once with no barrels; clearing both fields
    // lets a later trigger start over.
    if (barrelCount == count) {
        StartDrop = false;
        barrelCount = 0;
    }
}

void BarrelRollObjects::onTriggerEnter(Collider& other) {
    SceneObject* start = StartPosition.get();
    if (!start) return;
    SceneObject& o = other.object();
    if (o.name == "Barrel") {
        o.transform().setPositionAndRotation(start->transform().position(), math::euler(0, 0, 0));
    } else if (o.compareTag("Bike")) {
        if (auto* dropper = start->component<BarrelRollObjects>()) dropper->StartDrop = true;
    }
}

void BarrelRollObjects::resetBarrels() {
    SceneObject* start = StartPosition.get();
    if (!start) return;
    for (auto& b : Barrels)
        if (Rigidbody* body = b.get()) body->transform().setPosition(start->transform().position());
}

}  // namespace qf
