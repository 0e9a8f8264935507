#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace qf {

// What a suspended routine waits for.
struct WaitState {
    enum class Kind { NextFrame, Seconds, RealSeconds, EndOfFrame, Until, Child };
    Kind kind = Kind::NextFrame;
    double until = 0;                 // Seconds: scaled time; RealSeconds: real time
    std::function<bool()> predicate;  // Until
};

// A resumable routine: a C++20 coroutine the engine resumes when its wait is over.
//   Routine blink() { while (true) { flip(); co_await wait::seconds(0.5f); } }
// A routine may co_await another Routine; the inner one runs at once and the
// outer resumes when it finishes. The routines of one started task form a stack,
// root first: the scheduler resumes its top, awaiting pushes and finishing pops.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;
    using Stack = std::vector<Handle>;

    struct promise_type {
        WaitState wait;
        Stack* stack = nullptr;  // the task's, set when it is started or awaited
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    bool valid() const { return bool(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it as a child of the current one.
    struct ChildAwaiter {
        Routine& child;
        bool await_ready() const noexcept { return child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        // What the child threw goes on in the awaiting routine.
        void await_resume() const {
            if (child.handle() && child.handle().promise().error) std::rethrow_exception(child.handle().promise().error);
        }
    };
    ChildAwaiter operator co_await() & { return {*this}; }
    ChildAwaiter operator co_await() && { return {*this}; }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

namespace wait {

struct Awaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(state); }
    void await_resume() const noexcept {}
};

// Scaled game time: does not advance while the time scale is 0.
Awaiter seconds(float s);
// Real time: runs on through pauses.
Awaiter realSeconds(float s);
Awaiter nextFrame();
// After this frame's rendering.
Awaiter endOfFrame();
// Checked once a frame, after the frame updates.
Awaiter until(std::function<bool()> predicate);

}  // namespace wait
}  // namespace qf
