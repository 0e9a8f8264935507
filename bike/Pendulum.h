#pragma once
#include "engine/core/Component.h"

namespace qf {

// Swings about its own z axis with a period of 2π seconds; a random start only
// shifts the phase, so neighbouring pendulums do not swing in step.
class Pendulum : public Component {
public:
    float speed = 1.5f;
    float limit = 75;         // degrees
    bool randomStart = false;
    float random = 0;

    void onWake() override;
    void onFrame() override;
};

}  // namespace qf
