#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/LineRenderer.h"

// Scrolls the dash pattern of its object's line along the line.
class AnimatedDash : public qf::Component {
public:
    float Speed = 1;
    float iteration = 0;
    qf::Ref<qf::LineRenderer> LR;

    void onFirstFrame() override;

private:
    qf::Routine scroll();
};
