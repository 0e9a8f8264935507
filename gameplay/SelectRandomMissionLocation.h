#pragma once
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

class BombDiffuseScript;

// On a mission root with several layouts: each time the mission is switched on it
// shows one layout at random, remembers which (for the restart pose) and hides the
// others, so a cancel and a new start never leave two layouts live.
class SelectRandomMissionLocation : public qf::Component {
public:
    std::vector<qf::Ref<qf::SceneObject>> randomLocation;
    int random = 0;
    qf::Ref<BombDiffuseScript> BDS;  // the bomb's defuse panel, when the layouts hold a bomb
    // The layout the next switch-on shows instead of a random one (tests choose it);
    // used once. The draw is still made, so the random stream is the same.
    static inline std::optional<int> nextLayout;

    void onEnable() override;
};
