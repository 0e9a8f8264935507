#include "gameplay/MissionHelperScript.h"

#include "engine/core/SceneObject.h"
#include "gameplay/CollectCheckpoints.h"
#include "gameplay/ResetCheckPointsParentScript.h"

using namespace qf;

void MissionHelperScript::onEnable() {
    // A chain hides itself when it is finished; a new run of the mission rides it again.
    for (CollectCheckpoints* chain : object().componentsInChildren<CollectCheckpoints>(true))
        chain->object().setActive(true);
}

void MissionHelperScript::onFirstFrame() {
    CCPs = object().componentInChildren<CollectCheckpoints>();
    RCPPs = object().componentInChildren<ResetCheckPointsParentScript>();
}

void MissionHelperScript::ResetLevel() {
    if (CollectCheckpoints* c = CCPs.get()) c->Reset();
    if (ResetCheckPointsParentScript* r = RCPPs.get()) r->Reset();
}
