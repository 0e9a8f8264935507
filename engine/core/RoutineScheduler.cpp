/*
 * Runs each started routine as a task, first at once in start and then from the two passes over
 * the list, one for frame waits and one for end-of-frame waits. Stopping or finishing only marks a
 * task; sweep frees the marked ones when depth_ is back at 0. An exception from a root reaches the
 * caller of start directly, while one raised during a pass is held for rethrowError.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Time.h"

namespace qf {

RoutineScheduler::~RoutineScheduler() { clear(); }

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine, long frame) {
    if (!routine.valid() || routine.done()) return {};
    // Tasks live behind unique_ptr because the promise keeps a pointer to t.stack, which must stay
    // valid when tasks_ grows and moves its elements.
    auto owned = std::make_unique<Task>(Task{++nextId_, Ref<Component>(&owner), &owner, std::move(routine), {}, frame});
    Task& t = *owned;
    t.stack.push_back(t.root.handle());
    t.root.handle().promise().stack = &t.stack;
    tasks_.push_back(std::move(owned));
    RoutineHandle h{t.id};
    try {
        run(t, frame);  // runs at once up to its first wait; what it throws goes to the caller
    } catch (...) {
        sweep();
        throw;
    }
    sweep();
    return h;
}

void RoutineScheduler::run(Task& t, long frame) {
    ++depth_;
    t.stack.back().resume();  // the coroutine keeps what it throws in its promise
    --depth_;
    t.suspendedFrame = frame;
    if (t.root.done()) {
        t.stopped = true;
        // Only the root's error leaves the task here. A child's error first passes through
        // await_resume into its parent, which may catch it.
        if (auto err = t.root.handle().promise().error) std::rethrow_exception(err);
    }
}

void RoutineScheduler::stop(RoutineHandle h) {
    for (auto& t : tasks_)
        if (t->id == h.id) t->stopped = true;
    sweep();
}

void RoutineScheduler::stopAll(const Component* owner) {
    // Compares the raw address, which still matches when the owner's weak handle already reads
    // empty.
    for (auto& t : tasks_)
        if (t->ownerPtr == owner) t->stopped = true;
    sweep();
}

void RoutineScheduler::clear() {
    for (auto& t : tasks_) t->stopped = true;
    sweep();
}

size_t RoutineScheduler::count() const {
    return size_t(std::count_if(tasks_.begin(), tasks_.end(), [](auto& t) { return !t->stopped; }));
}

bool RoutineScheduler::isRunning(RoutineHandle h) const {
    return std::any_of(tasks_.begin(), tasks_.end(), [&](auto& t) { return t->id == h.id && !t->stopped; });
}

void RoutineScheduler::sweep() {
    // A routine is never destroyed while its own code is on the stack.
    if (depth_ > 0) return;
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [](auto& t) { return t->stopped; }), tasks_.end());
}

bool RoutineScheduler::ready(const Task& t, const TimeState& time, bool endOfFrame) const {
    const WaitState& w = t.stack.back().promise().wait;
    if (endOfFrame) return w.kind == WaitState::Kind::EndOfFrame;
    if (w.kind == WaitState::Kind::EndOfFrame || w.kind == WaitState::Kind::Child) return false;
    // A routine suspended in frame 7 is not considered before frame 8, even for seconds(0). The
    // end-of-frame pass has returned above, so it can resume a routine in the same frame.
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

void RoutineScheduler::resumeAll(const TimeState& time, bool endOfFrame) {
    // Routines started meanwhile wait for the next pass; the list only grows until the sweep.
    size_t n = tasks_.size();
    // Holding depth_ above 0 for the whole loop turns any sweep from a nested start or stop into a
    // no-op, so the indices and the reference t stay valid.
    ++depth_;
    for (size_t i = 0; i < n; ++i) {
        Task& t = *tasks_[i];
        if (t.stopped) continue;
        if (!t.owner) {
            t.stopped = true;
            continue;
        }
        if (!ready(t, time, endOfFrame)) continue;
        try {
            run(t, time.frameCount);
        } catch (...) {
            // Later errors are dropped until rethrowError empties error_; the other tasks still
            // get their turn.
            if (!error_) error_ = std::current_exception();
        }
    }
    --depth_;
    sweep();
}

void RoutineScheduler::resumeFrame(const TimeState& time) { resumeAll(time, false); }

void RoutineScheduler::resumeEndOfFrame(const TimeState& time) { resumeAll(time, true); }

}  // namespace qf
