#pragma once
#include <atomic>
#include <filesystem>
#include <thread>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// Brings crash reporting up when it wakes: a dependency check on a worker thread,
// then, if the reports folder is usable, the handlers for uncaught exceptions and
// fatal signals. The first one registered survives scene loads.
class CrashReportingInit : public qf::Component {
public:
    static inline qf::Ref<CrashReportingInit> instance;
    // Set from the worker thread once reporting is up; nothing in the game reads it.
    std::atomic<bool> isInitialized{false};

    // Where reports go; the data folder's "crash-reports" when empty.
    static inline std::filesystem::path reportDirectory;
    // Sanitizer builds keep their own handlers unless this is set.
    static inline bool evenUnderSanitizers = false;

    ~CrashReportingInit() override;
    void onWake() override;
    void onDestroy() override;

    // Waits for the dependency check (tests).
    void waitForCheck();

private:
    std::thread check_;
};
