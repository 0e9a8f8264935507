#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace qf {
class SceneObject;
}

// On the rescue mission: switched on, the city's cars go and the start marker
// shows; switched off, both cars go back to their start and the city gets its
// traffic back.
class OnDiableRescue : public qf::Component {
public:
    qf::Ref<qf::SceneObject> enemy;
    qf::Ref<qf::SceneObject> pickDestination;  // the start marker
    qf::Ref<qf::SceneObject> traffic;          // the city traffic (the scene's when empty)

    void onEnable() override;
    void onDisable() override;
};
