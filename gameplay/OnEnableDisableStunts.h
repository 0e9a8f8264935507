#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

// Shows its checkpoints while it is switched on, hides them when it is switched off.
class OnEnableDisableStunts : public qf::Component {
public:
    qf::Ref<qf::SceneObject> checkpoints;

    void onEnable() override;
    void onDisable() override;
};
