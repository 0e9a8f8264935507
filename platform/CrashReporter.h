#pragma once
#include <filesystem>
#include <string>

namespace qf {

// Crash reports: an uncaught exception or a fatal signal (SIGSEGV, SIGABRT, SIGFPE,
// SIGBUS, SIGILL) writes a report (time, signal or exception text, a backtrace)
// into a folder, then the process dies with the original signal. The signal path
// uses only async-signal-safe calls; old reports are pruned outside it, so the
// folder holds at most `keep` reports. Other signals (SIGTERM, SIGINT, SIGHUP) are
// left to whoever handles them.
class CrashReporter {
public:
    static constexpr int kKeep = 20;

    // 0 when reports can be written into `dir` (made if missing), else 1.
    static int checkDependenciesNow(const std::filesystem::path& dir);

    // Installs the handlers, writing into `dir`. Sanitizer builds keep their own
    // handlers: there nothing is installed unless `evenUnderSanitizers` is set
    // (tests in a forked child). False when not installed.
    static bool install(const std::filesystem::path& dir, int keep = kKeep, bool evenUnderSanitizers = false);
    static void uninstall();
    // Lets a stack overflow on the calling thread (the main thread) still write its
    // report, on a stack of its own.
    static void useAlternateStack();
    static bool installed();
    static bool sanitizerBuild();

    // Removes the oldest reports in `dir` until at most `keep` are left; other
    // files are never touched.
    static void prune(const std::filesystem::path& dir, int keep);
    // Whether a file name is one of ours ("crash-<time>-<pid>.txt").
    static bool isReportName(const std::string& name);
};

}  // namespace qf
