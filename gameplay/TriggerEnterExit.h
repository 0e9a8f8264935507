#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

// A speed trap across a road: a bike collider entering it at or above the speed
// runs the bound events (the speed capture); a slower one is told "Low Speed".
class TriggerEnterExit : public qf::Component {
public:
    float speedToBeCapture = 100;
    std::string ActivatorTag = "Bike";
    qf::EventList<> onSpeedReached;

    static constexpr const char* kLowSpeed = "Low Speed";

    void onTriggerEnter(qf::Collider& other) override;
    void onTriggerExit(qf::Collider& other) override;
    void onDisable() override;

private:
    // The bike's colliders enter one after another: the first one in is the pass.
    int bikeCollidersInside_ = 0;
};
