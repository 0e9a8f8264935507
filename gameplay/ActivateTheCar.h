#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace qf {
class SceneObject;
}
class SelectRandomMissionLocation;

// The rescue's start marker: the bike rides in and both cars set off, the car to
// rescue for its destination and the enemy after it.
class ActivateTheCar : public qf::Component {
public:
    qf::Ref<qf::SceneObject> activateEnemyCar, activatePlayerCar;
    qf::Ref<qf::SceneObject> greenBelt;
    qf::Ref<SelectRandomMissionLocation> randomLocation;  // the rescued car's picker
    qf::Ref<qf::SceneObject> canvas;                       // the two health bars
    qf::Ref<qf::SceneObject> pickDestination;              // the start marker

    void onTriggerEnter(qf::Collider& other) override;
    void Activate();
};
