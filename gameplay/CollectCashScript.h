#pragma once
#include "engine/core/Component.h"
#include "gameplay/ObjectiveGoal.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "gameplay/CarObjective.h"

// A cash pick-up of a mission: riding into it reaches the mission's goal, and the
// pick-up and its container go away.
class CollectCashScript : public qf::Component {
public:
    qf::Ref<qf::SceneObject> parentObj;  // the pick-up's container

    void onEnable() override;
    void onTriggerEnter(qf::Collider& other) override;
    void onTriggerExit(qf::Collider& other) override;

private:
    objective::ArrivalGate arrival_;
    ObjectiveGoal goal_{this};
};
