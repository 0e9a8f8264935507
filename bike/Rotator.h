#pragma once
#include "engine/core/Component.h"

namespace qf {

// Spins about its own z axis at speed / 0.01 degrees per second.
class Rotator : public Component {
public:
    float speed = 3;

    void onFrame() override;
};

}  // namespace qf
