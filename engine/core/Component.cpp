/*
 * Forwards a component's requests to the current Engine, passing the component along as their
 * owner. Destruction, idle hooks and enabling check that an engine exists first; the routine and
 * delayed-call methods expect one.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace qf {

Component::~Component() {
    if (Engine::exists()) Engine::current().componentDeleted(*this);
}

void Component::leftIdle(uint8_t hook) {
    if (Engine::exists()) Engine::current().hookIdle(*this, hook);
}

// Needs an attached component: object_ is null until then and is not checked here.
Transform& Component::transform() const { return object_->transform(); }

// Before the component is attached only the flag is stored; settle() is for a real change on an
// attached one.
void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (object_ && Engine::exists()) Engine::current().settle(*this);
}

RoutineHandle Component::startRoutine(Routine routine) {
    // Like a routine on an inactive object, a routine on a dying one never starts.
    if (!object_ || !object_->activeInHierarchy() || destroyPending_) return {};
    Engine& e = Engine::current();
    return e.routines().start(*this, std::move(routine), e.time().frameCount);
}

void Component::stopRoutine(RoutineHandle h) { Engine::current().routines().stop(h); }

void Component::stopAllRoutines() { Engine::current().routines().stopAll(this); }

void Component::callLater(float seconds, std::function<void()> fn, std::string name) {
    // The 0 sits where callRepeating() passes its interval, so repeating with an interval of 0
    // asks the engine for the same thing as this.
    Engine::current().callLater(*this, seconds, 0, std::move(fn), std::move(name));
}

void Component::callRepeating(float seconds, float interval, std::function<void()> fn, std::string name) {
    Engine::current().callLater(*this, seconds, interval, std::move(fn), std::move(name));
}

// A pointer to the name limits the engine to calls of that name; null, as in cancelAllCalls(),
// covers all of this component's calls.
void Component::cancelCall(const std::string& name) { Engine::current().cancelCalls(*this, &name); }

void Component::cancelAllCalls() { Engine::current().cancelCalls(*this, nullptr); }

bool Component::isCallPending(const std::string& name) const {
    return Engine::current().isCallPending(*this, &name);
}

bool Component::isCallPending() const { return Engine::current().isCallPending(*this, nullptr); }

}  // namespace qf
