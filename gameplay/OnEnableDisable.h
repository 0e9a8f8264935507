#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"

// Runs what the scene binds when its object is switched on and off; BannerOn and
// Clim5xButtonOff are there to be bound.
class OnEnableDisable : public qf::Component {
public:
    qf::EventList<> OnEnableEvents;
    qf::EventList<> OnDisableEvents;

    void onEnable() override;
    void onDisable() override;

    void BannerOn();
    void Clim5xButtonOff();
};
