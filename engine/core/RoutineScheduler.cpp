#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Time.h"

namespace qf {

RoutineScheduler::Task* RoutineScheduler::current_ = nullptr;

RoutineScheduler::~RoutineScheduler() { clear(); }

void RoutineScheduler::childStarted(Routine::Handle child) {
    if (current_) current_->leaf = child;
}

void RoutineScheduler::childFinished(Routine::Handle parent) {
    if (current_) current_->leaf = parent;
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine, long frame) {
    if (!routine.valid() || routine.done()) return {};
    auto* t = new Task{++nextId_, Ref<Component>(&owner), &owner, std::move(routine), {}, frame};
    t->leaf = t->root.handle();
    tasks_.push_back(t);
    RoutineHandle h{t->id};
    run(*t, frame);  // runs at once up to its first wait
    if (depth_ == 0) sweep();
    return h;
}

void RoutineScheduler::run(Task& t, long frame) {
    Task* outer = current_;
    current_ = &t;
    t.running = true;
    ++depth_;
    t.leaf.resume();
    --depth_;
    t.running = false;
    current_ = outer;
    t.suspendedFrame = frame;
    if (t.root.done()) {
        t.stopped = true;
        if (auto err = t.root.handle().promise().error) std::rethrow_exception(err);
    }
}

void RoutineScheduler::stop(RoutineHandle h) {
    for (Task* t : tasks_)
        if (t->id == h.id) t->stopped = true;
    if (depth_ == 0) sweep();
}

void RoutineScheduler::stopAll(const Component* owner) {
    for (Task* t : tasks_)
        if (t->ownerPtr == owner) t->stopped = true;
    if (depth_ == 0) sweep();
}

void RoutineScheduler::clear() {
    for (Task* t : tasks_) t->stopped = true;
    sweep();
}

size_t RoutineScheduler::count() const {
    return size_t(std::count_if(tasks_.begin(), tasks_.end(), [](Task* t) { return !t->stopped; }));
}

bool RoutineScheduler::isRunning(RoutineHandle h) const {
    return std::any_of(tasks_.begin(), tasks_.end(), [&](Task* t) { return t->id == h.id && !t->stopped; });
}

void RoutineScheduler::sweep() {
    // A routine is never destroyed while its own code is on the stack.
    auto keep = std::remove_if(tasks_.begin(), tasks_.end(), [](Task* t) {
        if (!t->stopped || t->running) return false;
        delete t;
        return true;
    });
    tasks_.erase(keep, tasks_.end());
}

bool RoutineScheduler::ready(const Task& t, const TimeState& time, bool endOfFrame) const {
    const WaitState& w = t.leaf.promise().wait;
    if (endOfFrame) return w.kind == WaitState::Kind::EndOfFrame;
    if (w.kind == WaitState::Kind::EndOfFrame || w.kind == WaitState::Kind::Child) return false;
    if (t.suspendedFrame >= time.frameCount) return false;  // never twice in the frame it waited
    switch (w.kind) {
        case WaitState::Kind::NextFrame: return true;
        case WaitState::Kind::Seconds: return time.time >= w.until;
        case WaitState::Kind::RealSeconds: return time.realtimeSinceStartup >= w.until;
        case WaitState::Kind::Until: return !w.predicate || w.predicate();
        default: return false;
    }
}

void RoutineScheduler::rethrowError() {
    if (auto err = std::exchange(error_, nullptr)) std::rethrow_exception(err);
}

void RoutineScheduler::resumeFrame(const TimeState& time) {
    size_t n = tasks_.size();
    ++depth_;
    for (size_t i = 0; i < n; ++i) {
        Task* t = tasks_[i];
        if (t->stopped) continue;
        if (!t->owner) {
            t->stopped = true;
            continue;
        }
        if (!ready(*t, time, false)) continue;
        try {
            run(*t, time.frameCount);
        } catch (...) {
            if (!error_) error_ = std::current_exception();
        }
    }
    --depth_;
    sweep();
}

void RoutineScheduler::resumeEndOfFrame(const TimeState& time) {
    size_t n = tasks_.size();
    ++depth_;
    for (size_t i = 0; i < n; ++i) {
        Task* t = tasks_[i];
        if (t->stopped || !t->owner) continue;
        if (!ready(*t, time, true)) continue;
        try {
            run(*t, time.frameCount);
        } catch (...) {
            if (!error_) error_ = std::current_exception();
        }
    }
    --depth_;
    sweep();
}

}  // namespace qf
