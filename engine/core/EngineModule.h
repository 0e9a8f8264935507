#pragma once

namespace qf {

class Scene;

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
    // Stage 2, once an asynchronous load has built every part of its scene and before
    // it switches to it: a share of the work the scene's first frame would do (GPU
    // uploads), one share a frame. True once nothing is left; the switch waits for it.
    virtual bool prepareScene(Scene& /*staged*/) { return true; }
    // A scene is about to be destroyed by a load.
    virtual void sceneUnloading() {}
};

}  // namespace qf
