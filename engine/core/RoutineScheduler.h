#pragma once
#include <cstdint>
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

    // Called from the coroutine machinery while a routine runs.
    static void childStarted(Routine::Handle child);
    static void childFinished(Routine::Handle parent);

private:
    struct Task {
        uint64_t id;
        Ref<Component> owner;
        const Component* ownerPtr;
        Routine root;
        Routine::Handle leaf;
        long suspendedFrame;
        bool running = false;
        bool stopped = false;
    };
    void run(Task& t, long frame);
    void sweep();
    bool ready(const Task& t, const TimeState& time, bool endOfFrame) const;

    std::vector<Task*> tasks_;
    uint64_t nextId_ = 0;
    std::exception_ptr error_;
    int depth_ = 0;
    static Task* current_;
};

}  // namespace qf
