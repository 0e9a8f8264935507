#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace qf {

class SceneObject;
class Transform;
class Collider;   // engine/physics
struct Collision; // engine/physics

// A behaviour attached to a scene object. The engine calls the hooks at fixed
// moments of the component's life; see Engine for the frame order.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }

    // Lifecycle hooks. The four per-frame ones are called only on components that
    // have their own: the default tells the engine once, and it stops calling it (so
    // an override never calls the default).
    virtual void onWake() {}
    virtual void onEnable() {}
    virtual void onFirstFrame() {}
    virtual void onFrame() { leftIdle(kFrameHook); }
    virtual void onPhysicsStep() { leftIdle(kPhysicsStepHook); }
    virtual void onLateFrame() { leftIdle(kLateFrameHook); }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onInterfacePass() { leftIdle(kInterfacePassHook); }

    // Routines: start one (it runs at once up to its first wait); they stop when the
    // object is deactivated or destroyed.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    // Delayed calls on scaled time; cancelled by name or when this component dies.
    void callLater(float seconds, std::function<void()> fn, std::string name = {});
    void callRepeating(float seconds, float interval, std::function<void()> fn, std::string name = {});
    void cancelCall(const std::string& name);
    void cancelAllCalls();
    bool isCallPending(const std::string& name) const;
    bool isCallPending() const;

    bool woken() const { return woken_; }
    bool started() const { return started_; }
    // Destroy was asked for this component; it goes at the frame's end.
    bool destroyPending() const { return destroyPending_; }

private:
    friend class SceneObject;
    friend class Engine;
    static constexpr uint8_t kFrameHook = 1, kPhysicsStepHook = 2, kLateFrameHook = 4, kInterfacePassHook = 8;
    static constexpr uint8_t kNotRunning = 16;  // not live, or not started yet: no per-frame hook
    void leftIdle(uint8_t hook);
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool woken_ = false;
    bool started_ = false;
    bool live_ = false;           // onEnable ran and onDisable has not
    bool destroyPending_ = false;
    bool destroyed_ = false;      // onDestroy ran
    size_t dispatchIndex_ = 0;    // place in the engine's dispatch list
};

}  // namespace qf
