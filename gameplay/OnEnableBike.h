#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Puts its object back at one place whenever it is switched on or off.
class OnEnableBike : public qf::Component {
public:
    qf::Vec3 DefaultPosition{0.0f};

    void onEnable() override;
    void onDisable() override;
};
