#pragma once
#include "engine/core/Component.h"

// Spins a pick-up about its local z axis so it catches the eye.
class BriefCaseRotation : public qf::Component {
public:
    float speed = 90;  // degrees per second

    void onFrame() override;
};
