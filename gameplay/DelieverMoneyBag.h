#pragma once
#include "engine/core/Component.h"

// The delivery point of a money bag: riding into it with the bag reaches the goal.
// It shows only once the bag has been picked up.
class DelieverMoneyBag : public qf::Component {
public:
    void onTriggerEnter(qf::Collider& other) override;
};
