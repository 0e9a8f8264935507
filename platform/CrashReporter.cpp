/*
 * Writes a text report with a backtrace when the process dies of a fatal signal or an uncaught
 * exception, then lets it die. install() checks the folder, prunes old reports, copies the path
 * into a static buffer and hooks the signals and std::terminate; uninstall() puts the previous
 * handlers back. Both hooks share g_reporting, so a terminate, whose abort raises SIGABRT, leaves
 * one report and not two. The signal path formats its text in static and stack buffers, since a
 * signal handler must not allocate.
 */
#include "platform/CrashReporter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <vector>

#include "platform/BuildInfo.h"

namespace qf {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL};
// Of a deeper stack, only the innermost 64 frames are reported.
constexpr int kMaxFrames = 64;

// Everything the signal path needs, set up before any signal can arrive.
char g_dir[4096];
std::atomic<bool> g_installed{false};
volatile sig_atomic_t g_reporting = 0;  // a report is being (or was) written
struct sigaction g_previous[std::size(kSignals)];
std::terminate_handler g_previousTerminate = nullptr;
alignas(16) char g_altStack[64 * 1024];

// ---- async-signal-safe text helpers
size_t length(const char* s) {
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}
void put(int fd, const char* s, size_t n) {
    // write may take only part of the bytes or be interrupted, so it is repeated until all are
    // out. On another error the rest of the text is dropped.
    while (n > 0) {
        ssize_t w = ::write(fd, s, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        s += w;
        n -= size_t(w);
    }
}
void put(int fd, const char* s) { put(fd, s, length(s)); }
// Decimal digits, zero-padded to `width`.
char* digits(char* out, unsigned long long v, int width) {
    char tmp[24];
    int n = 0;
    // Digits come out lowest first and are copied back in reverse: 42 with width 5 fills tmp with
    // 2, 4, 0, 0, 0 and gives "00042". The do loop makes 0 yield one digit.
    do {
        tmp[n++] = char('0' + v % 10);
        v /= 10;
    } while (v && n < 24);
    while (n < width && n < 24) tmp[n++] = '0';
    while (n) *out++ = tmp[--n];
    *out = 0;
    return out;
}
void putNumber(int fd, unsigned long long v, int width = 0) {
    char buf[32];
    char* end = digits(buf, v, width);
    put(fd, buf, size_t(end - buf));
}

const char* signalName(int sig) {
    switch (sig) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGABRT: return "SIGABRT (abort)";
    case SIGFPE: return "SIGFPE (arithmetic error)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    default: return "signal";
    }
}

// Opens a new report file: <dir>/crash-<seconds>-<nanoseconds>-<pid>.txt. Names
// sort by time. Returns -1 when it cannot.
int openReport(timespec& now) {
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The 96 extra bytes cover the longest name: 7 for the prefix, three numbers of up to 20
    // digits, 2 dashes and 5 for the suffix with its zero, 74 in all.
    char path[sizeof g_dir + 96];
    size_t n = length(g_dir);
    std::memcpy(path, g_dir, n);
    char* p = path + n;
    const char prefix[] = "/crash-";
    std::memcpy(p, prefix, sizeof prefix - 1);
    p += sizeof prefix - 1;
    // The fixed widths make text order equal time order, which prune() relies on to find the
    // oldest reports.
    p = digits(p, (unsigned long long)now.tv_sec, 11);
    *p++ = '-';
    p = digits(p, (unsigned long long)now.tv_nsec, 9);
    *p++ = '-';
    p = digits(p, (unsigned long long)::getpid(), 1);
    const char suffix[] = ".txt";
    // Copied with its closing zero, which ends the path; the prefix was copied without one.
    std::memcpy(p, suffix, sizeof suffix);
    // O_EXCL makes an existing file an error instead of overwriting it; 0600 lets only the owner
    // read the report.
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

void writeHeader(int fd, const timespec& now) {
    put(fd, "Quillfarrow crash report\nversion: ");
    put(fd, BuildInfo::version());
    put(fd, "\ntime: ");
    putNumber(fd, (unsigned long long)now.tv_sec);
    put(fd, ".");
    // Without the padding, 5 nanoseconds would read as half a second.
    putNumber(fd, (unsigned long long)now.tv_nsec, 9);
    put(fd, " (seconds since 1970-01-01 UTC)\npid: ");
    putNumber(fd, (unsigned long long)::getpid());
    put(fd, "\n");
}

// backtrace_symbols_fd writes straight to the file, whereas backtrace_symbols would allocate its
// result.
void writeBacktrace(int fd) {
    void* frames[kMaxFrames];
    int n = ::backtrace(frames, kMaxFrames);
    put(fd, "backtrace:\n");
    ::backtrace_symbols_fd(frames, n, fd);
}

void onFatalSignal(int sig, siginfo_t* info, void*) {
    // An uncaught exception already wrote its report before aborting.
    if (!g_reporting) {
        // Set before any work, so that a fault while reporting does not start another report.
        g_reporting = 1;
        timespec now{};
        int fd = openReport(now);
        if (fd >= 0) {
            writeHeader(fd, now);
            put(fd, "signal: ");
            putNumber(fd, (unsigned long long)sig);
            put(fd, " ");
            put(fd, signalName(sig));
            if (info && info->si_code <= 0) {
                // Sent by kill() or the like: there is no faulting address, only a sender.
                put(fd, "\nsent by process: ");
                putNumber(fd, (unsigned long long)info->si_pid);
            } else {
                put(fd, "\naddress: 0x");
                char hex[2 * sizeof(void*) + 1];
                auto a = reinterpret_cast<unsigned long long>(info ? info->si_addr : nullptr);
                // Fills hex from its last digit, four bits at a time: 0x1a8 puts 8 in the last
                // place, then a, then 1, and zeros in the rest.
                for (int i = int(2 * sizeof(void*)) - 1; i >= 0; --i, a >>= 4) hex[i] = "0123456789abcdef"[a & 15];
                hex[2 * sizeof(void*)] = 0;
                put(fd, hex);
            }
            put(fd, "\n");
            writeBacktrace(fd);
            ::close(fd);
        }
    }
    // SA_RESETHAND put the default action back: the signal, raised again, ends
    // the process as it would have without us.
    ::raise(sig);
}

void onTerminate() {
    std::string what = "unknown exception";
    if (std::exception_ptr e = std::current_exception()) {
        try {
            // Rethrowing is how the exception's type is found: the catch that takes it decides the
            // text.
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            what = std::string("exception: ") + ex.what();
        } catch (...) {
            what = "exception of an unknown type";
        }
    } else {
        what = "std::terminate without an exception";
    }
    if (!g_reporting) {
        g_reporting = 1;
        timespec now{};
        int fd = openReport(now);
        if (fd >= 0) {
            writeHeader(fd, now);
            put(fd, "uncaught ");
            put(fd, what.c_str());
            put(fd, "\n");
            writeBacktrace(fd);
            ::close(fd);
        }
    }
    std::abort();
}

bool reportName(const std::string& name) {
    // prune() deletes files by this test, so it is narrow. "crash-" and ".txt" take 10 characters,
    // hence 11 for at least one between: "crash-1.txt" passes, "crash-old.txt" does not.
    if (name.rfind("crash-", 0) != 0 || name.size() < 11 || name.substr(name.size() - 4) != ".txt") return false;
    return std::all_of(name.begin() + 6, name.end() - 4, [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

}  // namespace

bool CrashReporter::sanitizerBuild() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(undefined_behavior_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

bool CrashReporter::isReportName(const std::string& name) { return reportName(name); }

int CrashReporter::checkDependenciesNow(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // A path must be shorter than g_dir, because install() copies it there and needs one byte for
    // the closing zero.
    if (ec || dir.native().size() >= sizeof g_dir) return 1;
    return ::access(dir.c_str(), W_OK | X_OK) == 0 ? 0 : 1;
}

void CrashReporter::prune(const std::filesystem::path& dir, int keep) {
    std::error_code ec;
    std::vector<std::filesystem::path> reports;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && reportName(it->path().filename().string())) reports.push_back(it->path());
    std::sort(reports.begin(), reports.end());
    // With five reports and keep 3, i + 3 < 5 holds for 0 and 1, the two oldest. A sum is used
    // because the unsigned size minus keep would wrap when there are fewer reports than keep. A
    // negative keep counts as 0 and removes them all.
    for (size_t i = 0; i + size_t(std::max(keep, 0)) < reports.size(); ++i) std::filesystem::remove(reports[i], ec);
}

bool CrashReporter::install(const std::filesystem::path& dir, int keep, bool evenUnderSanitizers) {
    // A repeated call succeeds but changes nothing: the first folder stays in use.
    if (g_installed) return true;
    if (sanitizerBuild() && !evenUnderSanitizers) return false;
    if (checkDependenciesNow(dir) != 0) return false;
    // Room for the report a crash of this run would write.
    prune(dir, keep - 1);
    std::memset(g_dir, 0, sizeof g_dir);
    std::memcpy(g_dir, dir.c_str(), dir.native().size());
    g_reporting = 0;
    // Loads the unwinder now: its first use may allocate, which a signal path must not.
    void* warm[2];
    ::backtrace(warm, 2);

    struct sigaction sa{};
    sa.sa_sigaction = onFatalSignal;
    // SA_SIGINFO brings the faulting address or the sender; SA_ONSTACK uses the alternate stack
    // where the thread has set one.
    sa.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    // Armed only after g_dir and g_reporting are ready, since a signal may arrive from here on.
    for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &sa, &g_previous[i]);
    g_previousTerminate = std::set_terminate(onTerminate);
    g_installed = true;
    return true;
}

void CrashReporter::uninstall() {
    // g_previous and g_previousTerminate hold handlers to restore only after an install().
    if (!g_installed) return;
    for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
    std::set_terminate(g_previousTerminate);
    g_installed = false;
}

bool CrashReporter::installed() { return g_installed; }

void CrashReporter::useAlternateStack() {
    // The sanitizers run their own signal stacks.
    if (sanitizerBuild()) return;
    // sigaltstack applies to the calling thread only. With it the handler can run even after a
    // stack overflow, when the normal stack has no room left.
    stack_t ss{};
    ss.ss_sp = g_altStack;
    ss.ss_size = sizeof g_altStack;
    ::sigaltstack(&ss, nullptr);
}

}  // namespace qf
