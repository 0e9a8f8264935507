#pragma once
#include "engine/core/Component.h"

// A bomb that goes away with its mission and waits to be shown again by its layout.
class OnEnableDisableBombPlant : public qf::Component {
public:
    void onDisable() override;
};
