/*
 * Shared steps for mission objectives: reporting a win, telling the bike's colliders from others,
 * clearing and restoring city traffic, and driving health bars. The functions keep no state of
 * their own; the caller owns the gate or health value and passes it by reference. An arrival gate
 * has to be armed before entries are put to it, since arming sets the physics time they are
 * compared with.
 */
#include "gameplay/CarObjective.h"

#include "bike/BikeCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/GameManager.h"
#include "gameplay/TrafficSystem.h"
#include "ui/GarageUI.h"

using namespace qf;

namespace objective {

void reportSuccess() {
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    if (Missions* m = gm->currentMission()) m->isMissionComplete = true;
    gm->missionInProgress = false;
}

void arm(ArrivalGate& gate) {
    const TimeState& t = Engine::current().time();
    // With a 0.02 s step, arming at 10.00 treats entries up to 10.03 as already there, so the step
    // at 10.02 is covered and 10.04 is not.
    gate.armed(t.fixedTime, t.fixedDeltaTime);
}

// Each call adds one to the gate's inside count, so ask once per bike collider entering.
bool arrived(ArrivalGate& gate) { return gate.enter(Engine::current().time().fixedTime); }

bool isBike(const SceneObject& o) { return o.tag == "Bike"; }
bool isBike(const Collider& c) { return isBike(c.object()); }

Rigidbody* bodyOf(SceneObject* o) {
    for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        if (Rigidbody* b = t->object().component<Rigidbody>()) return b;
    return nullptr;
}

bool frozen(const Rigidbody* body) {
    // Every FreezeAll bit must be set: a partly constrained body, or null, is not frozen.
    return body && (body->constraints() & RigidbodyConstraints::FreezeAll) == RigidbodyConstraints::FreezeAll;
}

void removeTrafficCars() {
    SceneObject* container = Engine::current().find(TrafficSystem::kContainerName);
    if (!container) return;
    // Gone for every lookup now, destroyed at the end of the frame.
    container->name = std::string(TrafficSystem::kContainerName) + " (removed)";
    // Destruction waits, so switching off is what stops the cars this frame.
    container->setActive(false);
    destroy(*container);
}

void reloadTraffic(SceneObject* traffic) {
    if (!GarageUI::trafficSwitchedOn()) return;
    GameManager* gm = GameManager::instance.get();
    if (!traffic && gm) traffic = gm->traffic.get();
    if (!traffic) return;
    auto* system = traffic->componentInChildren<TrafficSystem>(true);
    if (!system) return;
    SceneObject* camera = gm && gm->bikeCam ? &gm->bikeCam->object() : nullptr;
    system->load(camera, false);
}

void showHealth(const Ref<UiImage>& bar, const Ref<Text>& text, const std::string& prefix, float value, float original) {
    // 3 of 4 fills 0.75; a zero original gives an empty bar instead of a division by zero.
    if (UiImage* b = bar.get()) b->setFillAmount(original > 0 ? value / original : 0.0f);
    if (Text* t = text.get()) t->text = prefix + format::general(value);
}

void refillHealth(float& value, float original, const Ref<UiImage>& bar, const Ref<Text>& text) {
    value = original;
    if (UiImage* b = bar.get()) b->setFillAmount(1);
    if (Text* t = text.get()) t->text = format::general(value);
}

void loseHealth(float& value, float original, const Ref<UiImage>& bar, const Ref<Text>& text,
                const std::string& prefix) {
    // No floor at zero here.
    value -= 1;
    showHealth(bar, text, prefix, value, original);
}

void clearHealth(const Ref<UiImage>& bar, const Ref<Text>& text, const std::string& caption) {
    if (UiImage* b = bar.get()) b->setFillAmount(1);
    if (Text* t = text.get()) t->text = caption;
}

}  // namespace objective
