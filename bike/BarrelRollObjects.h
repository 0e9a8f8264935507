#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace qf {

class Rigidbody;

// Barrel dropper of the stunt tracks. Two work together: the dropper holds the
// barrels (kinematic until released) and lets one fall each second once told to;
// a trigger zone whose StartPosition is the dropper starts it when the bike rides
// in and sends barrels (objects named "Barrel") that reach it back to the dropper.
class BarrelRollObjects : public Component {
public:
    std::vector<Ref<Rigidbody>> Barrels;
    bool StartDrop = false;
    int barrelCount = 0;
    float xtime = 0;
    Ref<SceneObject> StartPosition;

    void onFirstFrame() override;
    void onFrame() override;
    void onTriggerEnter(Collider& other) override;
    // Every barrel back to the dropper.
    void resetBarrels();
};

}  // namespace qf
