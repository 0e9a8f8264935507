#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

// Shows its checkpoints whenever it is switched on.
class OnEnableDisableBuildingCheckp : public qf::Component {
public:
    qf::Ref<qf::SceneObject> checkpoints;

    void onEnable() override;
};
