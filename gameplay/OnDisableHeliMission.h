#pragma once
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

// Under the escort mission's root: each time the mission is switched on it makes a
// fresh helicopter from its template and re-arms the start point; when the mission
// is switched off the helicopter goes and the distance panel hides.
class OnDisableHeliMission : public qf::Component {
public:
    qf::Template heli;                 // the helicopter template
    qf::Ref<qf::SceneObject> copy;     // the live helicopter
    qf::Ref<qf::SceneObject> activator;
    qf::Ref<qf::SceneObject> canvas;

    void onEnable() override;
    void onDisable() override;
};
