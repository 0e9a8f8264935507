#pragma once
#include "engine/core/Component.h"
#include "gameplay/ObjectiveGoal.h"

// A place to reach: riding into it reaches the mission's goal.
class ReachedDistination : public qf::Component {
public:
    void onTriggerEnter(qf::Collider& other) override;

private:
    ObjectiveGoal goal_{this};
};
