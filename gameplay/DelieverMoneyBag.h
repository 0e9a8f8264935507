#pragma once
#include "engine/core/Component.h"
#include "gameplay/ObjectiveGoal.h"
#include "gameplay/CarObjective.h"

// The delivery point of a money bag: riding into it with the bag reaches the goal.
// It shows only once the bag has been picked up.
class DelieverMoneyBag : public qf::Component {
public:
    void onEnable() override;
    void onTriggerEnter(qf::Collider& other) override;
    void onTriggerExit(qf::Collider& other) override;

private:
    objective::ArrivalGate arrival_;
    ObjectiveGoal goal_{this};
};
