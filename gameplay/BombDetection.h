#pragma once
#include "engine/core/Component.h"
#include "gameplay/ObjectiveGoal.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "gameplay/CarObjective.h"

// The zone round a bomb: the defuse panel shows while the bike is inside it.
class BombDetection : public qf::Component {
public:
    qf::Ref<qf::SceneObject> bombDiffuseObject;  // the defuse control panel

    void onFirstFrame() override;
    void onEnable() override;
    void onTriggerEnter(qf::Collider& other) override;
    void onTriggerExit(qf::Collider& other) override;

private:
    // A hidden zone gets no exits: it counts afresh when shown again.
    objective::ArrivalGate arrival_;
    ObjectiveGoal goal_{this};
};
