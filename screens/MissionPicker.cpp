/*
 * Fills in the free-ride mission list from two sources: the components under each mission's root
 * pick its icon, and the career count in the key-value store picks which cleared marks show. Both
 * are read afresh on each refresh.
 */
#include "screens/MissionPicker.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/UiImage.h"
#include "gameplay/ActivateTheCar.h"
#include "gameplay/BikeFollowRegion.h"
#include "gameplay/BombDetection.h"
#include "gameplay/CollectCashScript.h"
#include "gameplay/CollectMoneyBag.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameMode.h"
#include "gameplay/HItPlayer.h"
#include "gameplay/OnDisableHeliMission.h"
#include "ui/GarageUI.h"

namespace qf::content {

Icon MissionPicker::kindOf(SceneObject& root) {
    // The first match wins, so the order decides for a mission that holds several of these: a
    // helicopter mission with cash to collect shows Heli, not Case.
    if (root.componentInChildren<OnDisableHeliMission>(true)) return Icon::Heli;
    if (root.componentInChildren<BikeFollowRegion>(true) || root.componentInChildren<ActivateTheCar>(true)) return Icon::Car;
    if (root.componentInChildren<HItPlayer>(true)) return Icon::Heart;
    if (root.componentInChildren<BombDetection>(true)) return Icon::Bomb;
    if (root.componentInChildren<CollectMoneyBag>(true)) return Icon::Bag;
    if (root.componentInChildren<CollectCashScript>(true)) return Icon::Case;
    return Icon::Flag;
}

void MissionPicker::refresh() {
    GameManager* gm = GameManager::instance.get();
    const int careerCleared = Engine::current().store().getInt(GarageUI::totalLevelClearedKey(CareerMode), 0);
    // Running to the longer list lets the two differ in length; an index past the mission list, or
    // no game manager, gives the Flag icon.
    for (size_t i = 0; i < std::max(kindIcons.size(), clearedMarks.size()); ++i) {
        SceneObject* root = gm && i < gm->allMissions.size() ? gm->allMissions[i].mission.get() : nullptr;
        if (i < kindIcons.size())
            if (UiImage* img = kindIcons[i].get()) img->sprite = iconSprite(root ? kindOf(*root) : Icon::Flag);
        // Missions below the career's cleared index are done; the free ride's own never count.
        const bool cleared = int(i) < std::min(careerCleared, GarageUI::CareerModeTotalLevels);
        // With 3 stored as cleared, marks 0 to 2 show and mark 3 hides.
        if (i < clearedMarks.size())
            if (SceneObject* mark = clearedMarks[i].get()) mark->setActive(cleared);
    }
}

}  // namespace qf::content
