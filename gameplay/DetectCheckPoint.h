#pragma once
#include "engine/core/Component.h"
#include "gameplay/ObjectiveGoal.h"
#include "engine/core/Object.h"

class CollectCheckpoints;

// One checkpoint of a chain: the bike riding through its trigger takes it.
class DetectCheckPoint : public qf::Component {
public:
    qf::Ref<CollectCheckpoints> collectCheckPointsInstacne;
    bool isCollect = false;

    void onTriggerEnter(qf::Collider& other) override;

private:
    ObjectiveGoal goal_{this};
};
