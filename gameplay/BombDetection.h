#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

// The zone round a bomb: the defuse panel shows while the bike is inside it.
class BombDetection : public qf::Component {
public:
    qf::Ref<qf::SceneObject> bombDiffuseObject;  // the defuse control panel

    void onFirstFrame() override;
    void onTriggerEnter(qf::Collider& other) override;
    void onTriggerExit(qf::Collider& other) override;
    void onDisable() override;

private:
    // The bike has several colliders: it has left only when the last one has.
    int bikeCollidersInside_ = 0;
};
