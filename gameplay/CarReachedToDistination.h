#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace qf {
class SceneObject;
}
class CountDownTimerScript;

// The rescue's destination: the rescued car parks here, and the bike that brought
// it wins the rescue by riding in while time remains.
class CarReachedToDistination : public qf::Component {
public:
    qf::Ref<CountDownTimerScript> timer;
    bool isReached = false;
    qf::Ref<qf::SceneObject> greenBelt;
    qf::Ref<qf::SceneObject> deactivateControls;  // the car that must arrive

    // Shown, it is where the rescued car drives.
    void onEnable() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onDisable() override;
    void onTriggerEnter(qf::Collider& other) override;
    void onTriggerExit(qf::Collider& other) override;

    bool carArrived() const;

private:
    int bikeInside_ = 0;  // bike colliders in the volume
};
