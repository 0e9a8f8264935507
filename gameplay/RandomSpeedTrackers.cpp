#include "gameplay/RandomSpeedTrackers.h"

#include "engine/core/Random.h"
#include "gameplay/GameMode.h"
#include "ui/GarageUI.h"

using namespace qf;

void RandomSpeedTrackers::onFirstFrame() {
    if (GarageUI::CurrentGameMode() != FreeMode || speedTrackers.empty()) return;
    // Draws with repetition: between one and kDraws distinct traps appear.
    for (int i = 0; i < kDraws; ++i) {
        const int pick = Random::global().range(0, int(speedTrackers.size()));
        if (SceneObject* t = speedTrackers[size_t(pick)].get()) t->setActive(true);
    }
}
