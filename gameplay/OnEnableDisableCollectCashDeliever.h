#pragma once
#include "engine/core/Component.h"

// On a layout: switched on, it shows the first child of its first child (the
// pick-up inside its container); switched off, it hides itself.
class OnEnableDisableCollectCashDeliever : public qf::Component {
public:
    void onEnable() override;
    void onDisable() override;
};
