#pragma once
#include "engine/core/Component.h"

// On a layout: switched on, it shows its first child; switched off, it hides itself.
class OnEnableDisableDestination : public qf::Component {
public:
    void onEnable() override;
    void onDisable() override;
};
