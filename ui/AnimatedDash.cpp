/*
 * Moves a line's dashes by adding Speed times the frame time to its texture offset each frame,
 * skipping the write without a line.
 */
#include "ui/AnimatedDash.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

void AnimatedDash::onFirstFrame() {
    LR = object().component<qf::LineRenderer>();
    startRoutine(scroll());
}

qf::Routine AnimatedDash::scroll() {
    while (true) {
        iteration += Speed * qf::Time::deltaTime();
        if (qf::LineRenderer* line = LR.get()) line->material.textureOffset = {iteration, 0.0f};
        co_await qf::wait::nextFrame();
    }
}
