#pragma once
#include "engine/core/Component.h"

// A swinging barrier: while `crane` is on it yaws back and forth between two
// angles (degrees, the yaw read in 0..360).
class FinishPoint : public qf::Component {
public:
    float Speed = 30;
    float anglevaluemin = 0;
    float anglevalueMax = 90;
    bool crane = true;
    bool L = true;

    void onFrame() override;
};
