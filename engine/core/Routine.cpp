/*
 * Passes control between the coroutines of one task: each await_suspend returns the handle to run
 * next, so one resume by the scheduler can run through a child and back into its parent. The wait
 * functions only build the WaitState that the scheduler tests later.
 */
#include "engine/core/Routine.h"

#include "engine/core/Engine.h"

namespace qf {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    // A finished child hands control straight back to the routine under it.
    Stack* stack = h.promise().stack;
    if (!stack || stack->size() < 2 || stack->back() != h) return std::noop_coroutine();
    stack->pop_back();
    return stack->back();
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    Stack* stack = parent.promise().stack;
    child.handle().promise().stack = stack;
    if (stack) stack->push_back(child.handle());
    // The scheduler never resumes a Child wait; the parent continues when the child's final
    // suspend pops the stack from {parent, child} to {parent}.
    parent.promise().wait = WaitState{WaitState::Kind::Child, 0, {}};
    return child.handle();
}

namespace wait {

Awaiter seconds(float s) {
    // The deadline is absolute: called at time 10, seconds(0.5f) stores 10.5.
    return {WaitState{WaitState::Kind::Seconds, Engine::current().time().time + double(s), {}}};
}

Awaiter realSeconds(float s) {
    return {WaitState{WaitState::Kind::RealSeconds,
                      Engine::current().time().realtimeSinceStartup + double(s), {}}};
}

Awaiter nextFrame() { return {WaitState{WaitState::Kind::NextFrame, 0, {}}}; }

Awaiter endOfFrame() { return {WaitState{WaitState::Kind::EndOfFrame, 0, {}}}; }

Awaiter until(std::function<bool()> predicate) {
    return {WaitState{WaitState::Kind::Until, 0, std::move(predicate)}};
}

}  // namespace wait
}  // namespace qf
