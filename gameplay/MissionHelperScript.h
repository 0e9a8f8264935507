#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class CollectCheckpoints;
class ResetCheckPointsParentScript;

// On the root of a checkpoint mission: resets its course for a restart.
class MissionHelperScript : public qf::Component {
public:
    qf::Ref<CollectCheckpoints> CCPs;               // the first chain under the root
    qf::Ref<ResetCheckPointsParentScript> RCPPs;    // the first reset-checkpoint list under the root

    void ResetLevel();

    void onEnable() override;
    void onFirstFrame() override;
};
