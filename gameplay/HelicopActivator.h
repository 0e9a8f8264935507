#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

// The helicopter's start point: when the bike rides in, the distance panel, the
// helipad and the helicopter's indicator show and the helicopter sets off along
// its waypoints. The start point's marker and trigger go away until the mission is
// switched on again.
class HelicopActivator : public qf::Component {
public:
    qf::Ref<qf::SceneObject> heliCopter;     // found by the tag "heliCopter"
    qf::Ref<qf::SceneObject> heliIndicator;  // found under the helicopter by name when not set
    qf::Ref<qf::SceneObject> helipad;
    qf::Ref<qf::SceneObject> canvas;         // the distance panel
    qf::Ref<qf::SceneObject> startPoint;     // the marker the rider sees

    static constexpr const char* kIndicatorName = "HeliIndicator";

    // Finds the helicopter again, after a new copy of it was made.
    void heliCopterReference();

    void onWake() override;
    void onEnable() override;
    void onFirstFrame() override;
    void onDisable() override;
    void onTriggerEnter(qf::Collider& other) override;

private:
    void arm(bool on);
};
