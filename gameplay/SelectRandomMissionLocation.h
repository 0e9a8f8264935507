#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

// On a mission root with several layouts: each time the mission is switched on it
// shows one layout at random and remembers which, for the restart pose.
class SelectRandomMissionLocation : public qf::Component {
public:
    std::vector<qf::Ref<qf::SceneObject>> randomLocation;
    int random = 0;

    void onEnable() override;
};
