/*
 * Starts the helicopter escort when the bike enters the trigger. Enabling arms the marker and
 * collider together; entry looks up the helicopter if needed, shows the escort's objects, starts
 * the route and disarms the start point.
 */
#include "gameplay/HelicopActivator.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "gameplay/GameManager.h"
#include "gameplay/StopHeliAtDestination.h"
#include "gameplay/WaypointFollower.h"

using namespace qf;

namespace {

// Searches depth first and returns the first match, or null; the root's own name is not tested.
// With children A and X, an X nested under A is found before the outer one.
SceneObject* childNamed(SceneObject& root, const std::string& name) {
    for (auto& c : root.transform().children()) {
        SceneObject& o = c->object();
        if (o.name == name) return &o;
        if (SceneObject* deeper = childNamed(o, name)) return deeper;
    }
    return nullptr;
}

}  // namespace

void HelicopActivator::onWake() {
    if (GameManager* gm = GameManager::instance.get()) gm->OnEnableHeliActivator(object());
}

void HelicopActivator::onEnable() { arm(true); }

void HelicopActivator::onFirstFrame() { heliCopterReference(); }

void HelicopActivator::heliCopterReference() {
    heliCopter = Engine::current().findWithTag("heliCopter");
    // A match replaces an indicator already set; with no helicopter or no match, the earlier
    // reference stays.
    if (SceneObject* heli = heliCopter.get())
        if (SceneObject* indicator = childNamed(*heli, kIndicatorName)) heliIndicator = indicator;
}

// Switches only the marker and the collider, leaving this component enabled, so disarming does not
// run onDisable and hide the helipad.
void HelicopActivator::arm(bool on) {
    if (SceneObject* s = startPoint.get()) s->setActive(on);
    if (Collider* c = object().component<Collider>()) c->setEnabled(on);
}

void HelicopActivator::onDisable() {
    if (SceneObject* p = helipad.get()) p->setActive(false);
}

void HelicopActivator::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Bike")) return;
    // Looks again in case the helicopter was not there on the first frame; if it is still missing,
    // the panel and helipad show anyway.
    if (!heliCopter) heliCopterReference();
    if (SceneObject* c = canvas.get()) c->setActive(true);
    if (SceneObject* p = helipad.get()) p->setActive(true);
    if (SceneObject* heli = heliCopter.get()) {
        auto* stop = heli->component<StopHeliAtDestination>();
        // The distance panel is handed over before the route is enabled and isActiveHeli is set.
        if (stop && canvas) stop->GetDistanceReference(*canvas);
        if (auto* route = heli->component<WaypointFollower>()) route->setEnabled(true);
        if (SceneObject* i = heliIndicator.get()) i->setActive(true);
        if (stop) stop->isActiveHeli = true;
    }
    // Kept switched on, so the helipad stays while the escort runs.
    arm(false);
}
