#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

// Hides what a mission opened along the way (delivery points, hint and defuse
// panels) when the mission is switched off, so its next run starts clean.
class OnEnableDisableCashBag : public qf::Component {
public:
    std::vector<qf::Ref<qf::SceneObject>> obj;

    void onDisable() override;
};
