#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace qf {

class Component;
struct TimeState;

// Keeps the running routines of all components and resumes them when their waits end.
class RoutineScheduler {
public:
    ~RoutineScheduler();

    RoutineHandle start(Component& owner, Routine routine, long frame);
    void stop(RoutineHandle h);
    void stopAll(const Component* owner);
    void clear();
    size_t count() const;
    bool isRunning(RoutineHandle h) const;

    // After the frame updates: next-frame, timed and until waits.
    void resumeFrame(const TimeState& time);
    // After rendering: end-of-frame waits.
    void resumeEndOfFrame(const TimeState& time);
    // What a routine resumed by the frame threw is kept until the frame's work is
    // done; this throws the first of it.
    void rethrowError();


private:
    struct Task {
        uint64_t id;
        Ref<Component> owner;
        const Component* ownerPtr;
        Routine root;
        Routine::Stack stack;  // root first; the top is what runs next
        long suspendedFrame;
        bool stopped = false;
    };
    void run(Task& t, long frame);
    void resumeAll(const TimeState& time, bool endOfFrame);
    // Frees stopped tasks; only when no routine code is on the stack.
    void sweep();
    bool ready(const Task& t, const TimeState& time, bool endOfFrame) const;

    std::vector<std::unique_ptr<Task>> tasks_;
    uint64_t nextId_ = 0;
    std::exception_ptr error_;
    int depth_ = 0;  // routines running right now, nested
};

}  // namespace qf
