#pragma once

namespace qf {

// A subsystem the frame loop calls at its fixed stages (physics, animation,
// rendering, audio, platform events). The engine owns its modules.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    // Stage 1: platform events, before input is updated.
    virtual void beginFrame() {}
    // Stage 1, right after input holds this frame's state (pointer routing).
    virtual void afterInput() {}
    // Stage 3, once per fixed step, after every component's onPhysicsStep.
    virtual void physicsStep(float /*fixedDt*/) {}
    // Stage 6: animators evaluate.
    virtual void animate(float /*dt*/) {}
    // Stage 8: draw the frame (after the interface pass has recorded its labels).
    virtual void render() {}
    // Stage 9, after end-of-frame waits and destruction.
    virtual void endFrame() {}
    // A scene is about to be destroyed by a load.
    virtual void sceneUnloading() {}
};

}  // namespace qf
