#pragma once
#include "engine/core/Component.h"
#include "gameplay/ObjectiveGoal.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "gameplay/CarObjective.h"

// The money bag: picking it up opens its delivery point and the hint that says where to go.
class CollectMoneyBag : public qf::Component {
public:
    qf::Ref<qf::SceneObject> bossDestination;   // the delivery point
    qf::Ref<qf::SceneObject> descriptionImage;  // the hint panel

    void onEnable() override;
    void onTriggerEnter(qf::Collider& other) override;
    void onTriggerExit(qf::Collider& other) override;

private:
    objective::ArrivalGate arrival_;
    ObjectiveGoal goal_{this};
};
