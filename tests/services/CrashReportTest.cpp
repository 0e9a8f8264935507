/*
 * Crashes forked child processes on purpose and checks how they died and which report files they
 * left. inChild() installs the handlers in the child, runs the crash there and hands back the wait
 * status; the parent then reads the reports from the shared folder. The last two tests instead run
 * the start-up component in the test process itself. That leaves static settings and possibly
 * installed handlers behind, which teardown resets.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "platform/BuildInfo.h"
#include "platform/CrashReporter.h"
#include "services/CrashReportingInit.h"

namespace {

namespace fs = std::filesystem;

// No exception may reach the test framework from a child: it would carry on as a second test run.
void crashNoexcept(const std::function<void()>& crash) noexcept { crash(); }

class CrashReportTest : public ::testing::Test {
protected:
    // The reports go one level below the per-process folder, and it is that parent which set-up
    // and teardown remove.
    fs::path dir = fs::temp_directory_path() / ("qf-crash-" + std::to_string(::getpid())) / "crash-reports";
    void SetUp() override {
        fs::remove_all(dir.parent_path());
        fs::create_directories(dir);
    }
    void TearDown() override {
        // Handlers installed by the start-up component live in this process and would otherwise
        // stay active for later tests; the ones from inChild() vanish with the child.
        qf::CrashReporter::uninstall();
        CrashReportingInit::reportDirectory.clear();
        CrashReportingInit::evenUnderSanitizers = false;
        fs::remove_all(dir.parent_path());
    }
    // Runs `crash` in a child with the handlers installed; the child's wait status.
    int inChild(const std::function<void()>& crash) {
        pid_t pid = ::fork();
        if (pid == 0) {
            // Codes 90 and 91 mark a failed install and a crash function that returned. Both are
            // normal exits, so the callers' WIFSIGNALED check fails and a printed exit code tells
            // which it was. _exit skips the exit handlers and stream flushing inherited from the
            // parent.
            if (!qf::CrashReporter::install(dir, qf::CrashReporter::kKeep, true)) ::_exit(90);
            // An exception leaving the noexcept wrapper calls std::terminate at once, which is the
            // path the uncaught exception test needs.
            crashNoexcept(crash);
            ::_exit(91);
        }
        // The wait blocks until the child is dead, so its report is complete when the caller looks
        // for it.
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }
    std::vector<fs::path> reports() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir))
            if (qf::CrashReporter::isReportName(e.path().filename().string())) out.push_back(e.path());
        // Directory order is unspecified. Sorting by name puts the oldest report first and the
        // newest last, which the retention test relies on for front() and back().
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(CrashReportTest, AFatalSignalWritesAReportAndStillKillsWithThatSignal) {
    struct Case {
        int sig;
        const char* name;
    };
    for (Case c : {Case{SIGSEGV, "SIGSEGV"}, Case{SIGFPE, "SIGFPE"}, Case{SIGBUS, "SIGBUS"}, Case{SIGILL, "SIGILL"}}) {
        SCOPED_TRACE(c.name);
        // Clears the report of the previous signal, so that the count of one below belongs to this
        // child.
        for (auto& r : reports()) fs::remove(r);
        // getpid() is evaluated inside the child, so the signal hits the child and not the test
        // process.
        int status = inChild([&] { ::kill(::getpid(), c.sig); });
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.sig);
        auto found = reports();
        ASSERT_EQ(found.size(), 1u);
        std::string text = read(found[0]);
        EXPECT_NE(text.find("time: "), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("version: ") + qf::BuildInfo::version() + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("signal: ") + std::to_string(c.sig) + " " + c.name), std::string::npos) << text;
        EXPECT_NE(text.find("backtrace:\n"), std::string::npos) << text;
        EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 6) << "a backtrace of a few frames";
        // A signal sent by kill() names its sender, not a made-up address.
        EXPECT_NE(text.find("sent by process: "), std::string::npos) << text;
        // An address line would be misleading here, since no memory access caused the signal.
        EXPECT_EQ(text.find("address: "), std::string::npos) << text;
    }
}

TEST_F(CrashReportTest, ARealFaultReportsItsAddress) {
    int status = inChild([] {
        // Address 0x10 lies in the lowest page, which is normally unmapped, so the write faults
        // for real. volatile keeps the compiler from dropping the store.
        volatile int* bad = reinterpret_cast<int*>(uintptr_t(0x10));
        *bad = 1;
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    auto found = reports();
    ASSERT_EQ(found.size(), 1u);
    std::string text = read(found[0]);
    // The address is padded to 16 hex digits.
    EXPECT_NE(text.find("address: 0x0000000000000010"), std::string::npos) << text;
}

TEST_F(CrashReportTest, AnUncaughtExceptionIsReportedOnceWithItsText) {
    int status = inChild([] { throw std::runtime_error("the chain came off"); });
    ASSERT_TRUE(WIFSIGNALED(status));
    // An uncaught exception ends in std::terminate and abort(), hence SIGABRT and not a signal
    // chosen by the test.
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    auto found = reports();
    ASSERT_EQ(found.size(), 1u) << "the abort after the exception writes no second report";
    std::string text = read(found[0]);
    EXPECT_NE(text.find("uncaught exception: the chain came off"), std::string::npos) << text;
    EXPECT_NE(text.find("backtrace:"), std::string::npos);
}

TEST_F(CrashReportTest, OnlyTheNewestTwentyReportsAreKept) {
    std::vector<std::string> old;
    for (int i = 0; i < 25; ++i) {
        // Starting at 100 keeps the number three digits wide, so names sort in the order of i. The
        // zeros in front place them before a report written now.
        std::string name = "crash-00000000" + std::to_string(100 + i) + "-000000000-1.txt";
        std::ofstream(dir / name) << "old";
        old.push_back(name);
    }
    std::ofstream(dir / "notes.txt") << "not a report";
    int status = inChild([] { ::kill(::getpid(), SIGSEGV); });
    ASSERT_TRUE(WIFSIGNALED(status));
    auto found = reports();
    // 25 old reports and 1 new one make 26; keeping 20 drops 6, numbers 100 to 105, so the first
    // survivor is old[6], number 106.
    ASSERT_EQ(found.size(), 20u);
    // The 19 newest old ones and the new report; the 6 oldest are gone.
    EXPECT_EQ(found.front().filename().string(), old[6]);
    EXPECT_NE(read(found.back()).find("SIGSEGV"), std::string::npos);
    // Pruning goes by report name, so other files in the folder neither count towards the limit
    // nor get deleted.
    EXPECT_TRUE(fs::exists(dir / "notes.txt"));
}

TEST_F(CrashReportTest, OtherSignalsAreLeftToTheirOwnHandlers) {
    int status = inChild([] { ::kill(::getpid(), SIGTERM); });
    ASSERT_TRUE(WIFSIGNALED(status));
    // The child dies from the default action of SIGTERM even though the crash handlers are
    // installed.
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_TRUE(reports().empty());
}

TEST_F(CrashReportTest, TheStartUpComponentRegistersOnceAndReportsWhenTheFolderIsUsable) {
    qf::Engine engine;
    // The static settings are set before the components exist, so they are in place whenever a
    // component reads them.
    CrashReportingInit::reportDirectory = dir;
    CrashReportingInit::evenUnderSanitizers = true;
    auto& first = qf::createObject("Crash 1").addComponent<CrashReportingInit>();
    auto& second = qf::createObject("Crash 2").addComponent<CrashReportingInit>();
    engine.advanceFrame(1.0f / 60);
    EXPECT_EQ(CrashReportingInit::instance.get(), &first);
    // The first component moves to the persistent scene and thus outlives scene loads; the second
    // is left where it was created.
    EXPECT_EQ(first.object().scene(), &engine.persistentScene());
    EXPECT_NE(second.object().scene(), &engine.persistentScene());
    // isInitialized is meaningful after the check has ended. Waiting for both also keeps a check
    // from running on while teardown clears the settings and the folder.
    first.waitForCheck();
    second.waitForCheck();
    EXPECT_TRUE(first.isInitialized);
    EXPECT_TRUE(qf::CrashReporter::installed());
}

TEST_F(CrashReportTest, AFolderThatCannotBeMadeLeavesReportingOff) {
    qf::Engine engine;
    // A regular file in the place of a parent folder makes creation fail for every user, whereas a
    // permission bit would not stop root.
    fs::path blocker = dir / "file";
    std::ofstream(blocker) << "x";
    CrashReportingInit::reportDirectory = blocker / "crash-reports";
    CrashReportingInit::evenUnderSanitizers = true;
    auto& c = qf::createObject("Crash").addComponent<CrashReportingInit>();
    c.waitForCheck();
    EXPECT_FALSE(c.isInitialized);
    EXPECT_FALSE(qf::CrashReporter::installed());
}

}  // namespace
