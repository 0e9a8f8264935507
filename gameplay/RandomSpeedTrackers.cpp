#include "gameplay/RandomSpeedTrackers.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "gameplay/GameMode.h"
#include "ui/GarageUI.h"

using namespace qf;

RandomSpeedTrackers* RandomSpeedTrackers::findActive() {
    const auto& made = ComponentRegistry<RandomSpeedTrackers>::all();
    if (made.empty()) return nullptr;
    if (made.size() > 1) return Engine::current().findObjectOfType<RandomSpeedTrackers>();
    // As the lookup sees it: on an active object not being destroyed, the first one there.
    RandomSpeedTrackers* t = made.front();
    SceneObject& o = t->object();
    if (!o.activeInHierarchy() || o.destroyPending() || o.component<RandomSpeedTrackers>() != t) return nullptr;
    return t;
}

void RandomSpeedTrackers::onFirstFrame() {
    if (GarageUI::CurrentGameMode() != FreeMode || speedTrackers.empty()) return;
    // Draws with repetition: between one and kDraws distinct traps appear.
    for (int i = 0; i < kDraws; ++i) {
        const int pick = Random::global().range(0, int(speedTrackers.size()));
        if (SceneObject* t = speedTrackers[size_t(pick)].get()) t->setActive(true);
    }
}
