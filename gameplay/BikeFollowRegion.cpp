/*
 * Starts the boss chase when the bike enters the region, then measures the gap between bike and
 * boss car each frame. onTriggerEnter leads to startChase, which sets stayWithBoss; until then
 * onFrame returns at once. check shows the gap on the panel and fails the mission when it is too
 * large.
 */
#include "gameplay/BikeFollowRegion.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "gameplay/CarAIDriver.h"
#include "gameplay/GameManager.h"
#include "gameplay/CarObjective.h"
#include "gameplay/SelectRandomMissionLocation.h"
#include "ui/CanvasManager.h"

using namespace qf;

void BikeFollowRegion::onWake() {
    stayWithBoss = false;
    bikeObject = Engine::current().findWithTag("Bike");
    if (GameManager* gm = GameManager::instance.get()) gm->OnEnableBossCar(object());
}

void BikeFollowRegion::onTriggerEnter(Collider& other) {
    if (objective::isBike(other)) startChase();
}

void BikeFollowRegion::startChase() {
    if (auto* driver = object().component<CarAIDriver>()) driver->setEnabled(true);
    if (auto* picker = object().component<SelectRandomMissionLocation>()) picker->setEnabled(true);
    if (auto* body = object().component<Rigidbody>()) body->setConstraints(RigidbodyConstraints::None);
    if (SceneObject* d = bossDestination.get()) d->setActive(false);
    if (SceneObject* c = canvas.get()) c->setActive(true);
    stayWithBoss = true;
}

void BikeFollowRegion::onFrame() {
    if (!stayWithBoss) return;
    // An empty reference is looked up again, so a bike missing at wake is still picked up later.
    if (!bikeObject) bikeObject = Engine::current().findWithTag("Bike");
    SceneObject* bike = bikeObject.get();
    if (!bike) return;
    check(glm::length(bike->transform().position() - transform().position()));
}

void BikeFollowRegion::check(float metres) {
    distance = metres;
    // The cast drops the fraction: 80.6 shows as 80 but is over the limit and fails.
    if (Text* t = distanceText.get()) t->text = kPrefix + std::to_string(int(metres));
    if (metres > kMaxDistance)
        if (CanvasManager* hud = CanvasManager::instance.get()) hud->MissionFailed();
}
