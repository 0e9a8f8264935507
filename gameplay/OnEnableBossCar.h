#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace qf {
class SceneObject;
}

// On the boss-chase mission: switched on, the city's cars go and the start marker
// shows; switched off, the boss car goes back to its start and the city gets its
// traffic back.
class OnEnableBossCar : public qf::Component {
public:
    qf::Ref<qf::SceneObject> bossCar;
    qf::Ref<qf::SceneObject> bossDestination;  // the start marker
    qf::Ref<qf::SceneObject> canvas;           // the distance panel
    qf::Ref<qf::SceneObject> traffic;          // the city traffic (the scene's when empty)

    void onEnable() override;
    void onDisable() override;
};
