// The executable against what a player's machine throws at it: files it cannot
// write, data folders that cannot hold a profile, and signals.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "tests/scenario/GameLaunch.h"

namespace {

namespace fs = std::filesystem;

using qf::test::slurp;

// Runs the game as a separate process and judges it by its exit code, its stderr and the files it
// leaves. Tests that need just the result go through run(), while those that must signal a live
// game fork and exec it themselves to have its pid. In these tests exit code 1 means an output
// could not be written, 2 a refused option or data folder, and 128 plus the signal number an
// orderly stop. storedInt() looks into the profile from outside, also while the game is running.
class Reliability : public qf::test::GameLaunch {
protected:
    // Runs the game with args (a shell fragment); returns the exit code, stderr in err.
    int run(const std::string& args, std::string& err) {
        const qf::test::Launched r = runGame(args);
        err = r.err;
        return r.code;
    }

    // Gives nullopt when the profile, its table or the row is not there yet, so a caller can poll
    // from the moment the game starts. Opening read-only keeps the poll from creating the file
    // itself.
    std::optional<int> storedInt(const fs::path& profile, const char* key) {
        sqlite3* db = nullptr;
        std::optional<int> out;
        if (sqlite3_open_v2(profile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            // The game may be writing at this moment, so a locked database is retried for up to a
            // second.
            sqlite3_busy_timeout(db, 1000);
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT ival FROM kv WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
                if (sqlite3_step(st) == SQLITE_ROW) out = sqlite3_column_int(st, 0);
            }
            // Finalizing a null statement does nothing, so a failed prepare needs no branch. It
            // must come before the close, which refuses while a statement is open.
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return out;
    }
};

bool isCharDevice(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISCHR(st.st_mode);
}

TEST_F(Reliability, FilesWrittenToAFullDeviceFailWithExitOne) {
    // On Linux this device fails writes as a full disk would.
    ASSERT_TRUE(isCharDevice("/dev/full"));
    struct Case {
        const char* args;
        const char* message;
    };
    // Windowed where a display is, so the screenshot has a frame to write.
    const Case cases[] = {
        {"--frames 3 --screenshot /dev/full", "could not write the screenshot /dev/full"},
        {"--headless --frames 30 --scene ride-test --report /dev/full", "could not write the ride report /dev/full"},
        {"--headless --frames 3 --ui-dump /dev/full", "could not write the UI report /dev/full"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(run(std::string(c.args) + " --data-dir '" + (dir / "data").string() + "'", err), 1) << c.args;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.args << "\n" << err;
        // Writing a temporary file and renaming it over the target would turn the device into a
        // plain file.
        EXPECT_TRUE(isCharDevice("/dev/full")) << "the device was replaced by a file";
    }
}

TEST_F(Reliability, FilesAreWrittenWhole) {
    std::string err;
    const fs::path report = dir / "ride.json", shot = dir / "shot.png";
    ASSERT_EQ(run("--frames 3 --scene ride-test --report '" + report.string() + "' --screenshot '" + shot.string() +
                      "' --data-dir '" + (dir / "data").string() + "'",
                  err),
              0)
        << err;
    EXPECT_EQ(slurp(report).front(), '{');
    // A PNG file starts with one non-text byte, and the letters follow it.
    EXPECT_EQ(slurp(shot).substr(1, 3), "PNG");
    // Looks at the top of the folder, where both outputs were written, not inside the data folder.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << e.path();
}

TEST_F(Reliability, AnEmptyFileNameIsRefused) {
    for (const char* option : {"--screenshot", "--report", "--ui-dump"}) {
        std::string err;
        // The shell turns the quotes into an empty argument, so the option does get a value, and
        // the refusal is about that value.
        EXPECT_EQ(run(std::string("--headless --frames 1 ") + option + " ''", err), 2) << option;
        EXPECT_NE(err.find(std::string(option) + " needs a file name"), std::string::npos) << err;
    }
}

TEST_F(Reliability, ADataFolderThatCannotHoldAProfileEndsTheRunAtOnce) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path&)> make;  // returns the --data-dir
        const char* message;
    };
    const Case cases[] = {
        {"a file", [](const fs::path& d) { std::ofstream(d / "file") << "x"; return d / "file"; }, "is not a folder"},
        {"under a file",
         [](const fs::path& d) { std::ofstream(d / "file") << "x"; return d / "file" / "data"; },
         "cannot be made: Not a directory"},
        {"a dangling link",
         [](const fs::path& d) { fs::create_symlink(d / "gone", d / "link"); return d / "link"; }, "is a link to nothing"},
        {"the profile a folder",
         [](const fs::path& d) { fs::create_directories(d / "data" / "profile.db"); return d / "data"; },
         "profile.db is a folder"},
    };
    for (const Case& c : cases) {
        // Starts from an empty folder each time, since the cases reuse names such as "file" and
        // "data".
        fs::path sub = dir / "case";
        fs::remove_all(sub);
        fs::create_directories(sub);
        const fs::path data = c.make(sub);
        std::string err;
        EXPECT_EQ(run("--headless --frames 1 --data-dir '" + data.string() + "'", err), 2) << c.name;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.name << "\n" << err;
    }
}

// Started without options, as a desktop entry starts it, the game plays on and
// keeps the reason for the screen's warning line.
TEST_F(Reliability, ADesktopLaunchWithAnUnusableDataFolderPlaysOn) {
    std::ofstream(dir / "file") << "x";
    const fs::path err = dir / "err";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Set in the child alone, so the test process keeps its own environment. It names a plain
        // file, under which no folder can be made.
        setenv("XDG_DATA_HOME", (dir / "file").c_str(), 1);
        std::freopen("/dev/null", "w", stdout);
        std::freopen(err.c_str(), "w", stderr);
        execl(QF_GAME_EXE, QF_GAME_EXE, static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the exit handlers copied from the test process,
        // and 127 cannot pass for the expected 128 + 15 = 143.
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::seconds(4));
    // This succeeds even if the game has already ended, because it stays a zombie until waitpid.
    // The exit code below is what shows that it was still playing.
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << "the run did not play on";
    const std::string text = slurp(err);
    EXPECT_NE(text.find("cannot be made: Not a directory"), std::string::npos) << text;
    EXPECT_NE(text.find("Progress cannot be saved"), std::string::npos) << text;
}

// The gameplay start clamps the stored level on its first frame; only the quit
// save writes that. Each stop signal must reach it.
TEST_F(Reliability, AStopSignalEndsAHeadlessRunThroughTheQuitSave) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        // A folder for each signal, so no run starts from the level an earlier one stored.
        const fs::path data = dir / ("data" + std::to_string(sig));
        const fs::path profile = data / "profile.db";
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const std::string dataArg = data.string();
            std::freopen("/dev/null", "w", stdout);
            // The frame count is far too large to be reached here, so the signal is what ends the
            // run.
            execl(QF_GAME_EXE, QF_GAME_EXE, "--headless", "--frames", "100000000", "--mode", "1", "--level", "99",
                  "--data-dir", dataArg.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // The scene switch saves level 99; the ride starts right after it.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        // A missing value also differs from 99, so the loop waits through the time before the
        // profile exists.
        while (storedInt(profile, "CurrentLevel") != 99 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_EQ(storedInt(profile, "CurrentLevel"), 99);
        // Gives the ride time to reach the frame that clamps the level. A signal before that would
        // leave 99 to be saved, and the last check would fail.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        ASSERT_EQ(kill(pid, sig), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A signal left to its default action would kill the process, and WIFEXITED would then be
        // false.
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << sig << " without saving";
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
        // The value tells the two saves apart: 99 comes from the scene switch, 24 from the quit
        // save after the clamp.
        EXPECT_EQ(storedInt(profile, "CurrentLevel"), 24) << "the quit save did not run";
    }
}

}  // namespace
