#pragma once
#include "engine/core/Component.h"

namespace qf {

// Spins about its own z axis at speed × 45 degrees per second; the speed is
// fixed at 5 when it starts, whatever the scene set.
class Rotate : public Component {
public:
    float speed = 0;

    void onFirstFrame() override;
    void onFrame() override;
};

}  // namespace qf
