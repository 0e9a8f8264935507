// The executable against what a player's machine throws at it: files it cannot
// write, data folders that cannot hold a profile, and signals.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/Game.h"
#include "app/Options.h"
#include "tests/scenario/GameLaunch.h"

namespace {

namespace fs = std::filesystem;

using qf::test::slurp;

class Reliability : public qf::test::GameLaunch {
protected:
    // Runs the game with args (a shell fragment); returns the exit code, stderr in err.
    int run(const std::string& args, std::string& err, const std::string& env = "") {
        const qf::test::Launched r = runGame(args, env);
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
    ASSERT_TRUE(isCharDevice("/dev/full"));
    struct Case {
        const char* args;
        const char* message;
    };
    // Windowed where a display is, so the screenshot has a frame to write.
    // Each says why, not only what.
    const Case cases[] = {
        {"--frames 3 --screenshot /dev/full",
         "could not write the screenshot /dev/full: cannot write it: No space left on device"},
        {"--headless --frames 30 --scene ride-test --report /dev/full",
         "could not write the ride report /dev/full: cannot write it: No space left on device"},
        {"--headless --frames 3 --ui-dump /dev/full",
         "could not write the UI report /dev/full: cannot write it: No space left on device"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(run(std::string(c.args) + " --data-dir '" + (dir / "data").string() + "'", err), 1) << c.args;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.args << "\n" << err;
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
        EXPECT_EQ(run(std::string("--headless --frames 1 ") + option + " ''", err), 2) << option;
        EXPECT_NE(err.find(std::string(option) + " needs a file name"), std::string::npos) << err;
    }
    // An empty data folder would fall back to the player's real profile.
    std::string err;
    EXPECT_EQ(run("--headless --frames 1 --data-dir ''", err), 2);
    EXPECT_NE(err.find("--data-dir needs a folder name"), std::string::npos) << err;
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
    // Files the game opens there that are not regular files would block it on open
    // or read, beyond any stop signal: each is named and never opened.
    for (const char* name : {"profile.db", "profile.db-journal", "profile.db-wal", "analytics.jsonl",
                             "notifications.json"}) {
        fs::path sub = dir / "pipes" / name;
        fs::remove_all(sub);
        fs::create_directories(sub);
        ASSERT_EQ(::mkfifo((sub / name).c_str(), 0600), 0);
        std::string err;
        EXPECT_EQ(run("--headless --frames 5 --data-dir '" + sub.string() + "'", err, "timeout -s KILL 120"), 2)
            << name << "\n" << err;
        EXPECT_NE(err.find(std::string("the data folder's ") + name + " is a named pipe, not a regular file"),
                  std::string::npos)
            << name << "\n" << err;
        EXPECT_EQ(fs::status(sub / name).type(), fs::file_type::fifo);
    }
    for (const Case& c : cases) {
        fs::path sub = dir / "case";
        fs::remove_all(sub);
        fs::create_directories(sub);
        const fs::path data = c.make(sub);
        std::string err;
        EXPECT_EQ(run("--headless --frames 1 --data-dir '" + data.string() + "'", err), 2) << c.name;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.name << "\n" << err;
    }
}

// The game started in the background with its output on a pipe, so a test can
// wait for what it prints instead of guessing how long its start-up takes.
struct Background {
    pid_t pid = -1;
    FILE* out = nullptr;

    // args[0] is the executable; env is set in the child; stderr goes to err.
    Background(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env,
               const fs::path& err) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            std::freopen(err.c_str(), "w", stderr);
            std::vector<char*> argv;
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        out = fdopen(fds[0], "r");
    }
    ~Background() {
        if (out) std::fclose(out);
    }

    // Reads the output until a line holding text; false when the game closed it first.
    bool waitForLine(const std::string& text) {
        char line[4096];
        while (out && std::fgets(line, sizeof line, out))
            if (std::string(line).find(text) != std::string::npos) return true;
        return false;
    }
    // Reads the rest of the output (so the game never writes into a closed pipe) and
    // returns its wait status.
    int finish() {
        char line[4096];
        while (out && std::fgets(line, sizeof line, out)) {
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }
};

// Printed once the stop handlers are in place and the first frame has run.
constexpr const char* kRunning = "quillfarrow: running";

// Started without options, as a desktop entry starts it, the game plays on and
// keeps the reason for the screen's warning line.
TEST_F(Reliability, ADesktopLaunchWithAnUnusableDataFolderPlaysOn) {
    std::ofstream(dir / "file") << "x";
    const fs::path err = dir / "err";
    Background game({QF_GAME_EXE}, {{"XDG_DATA_HOME", (dir / "file").string()}}, err);
    ASSERT_GT(game.pid, 0);
    const bool running = game.waitForLine(kRunning);
    if (running) ASSERT_EQ(kill(game.pid, SIGTERM), 0);
    const int status = game.finish();
    ASSERT_TRUE(running) << "the game ended before its first frame:\n" << slurp(err);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << "the run did not play on";
    const std::string text = slurp(err);
    EXPECT_NE(text.find("cannot be made: Not a directory"), std::string::npos) << text;
    EXPECT_NE(text.find("Progress cannot be saved"), std::string::npos) << text;
}

// The gameplay start clamps the stored level on its first frame, and that frame
// saves it. Each stop signal must end the run through the frame loop's stop.
TEST_F(Reliability, AStopSignalEndsAHeadlessRunThroughTheQuitSave) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        const fs::path data = dir / ("data" + std::to_string(sig));
        const fs::path profile = data / "profile.db";
        Background game({QF_GAME_EXE, "--headless", "--frames", "100000000", "--mode", "1", "--level", "99",
                         "--data-dir", data.string()},
                        {}, dir / "err");
        ASSERT_GT(game.pid, 0);
        const bool running = game.waitForLine(kRunning);
        // The ride's first frame clamped the level and saved it at once.
        const std::optional<int> stored = storedInt(profile, "CurrentLevel");
        if (running) ASSERT_EQ(kill(game.pid, sig), 0);
        const int status = game.finish();
        ASSERT_TRUE(running) << "the game ended before its first frame:\n" << slurp(dir / "err");
        ASSERT_EQ(stored, 24);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << sig << " without saving";
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
        EXPECT_EQ(storedInt(profile, "CurrentLevel"), 24);
    }
}

// The assets with one file replaced by `content`, through QF_ASSETS_DIR.
fs::path assetsWith(const fs::path& where, const std::string& file, const std::string& content) {
    const fs::path assets = where / "assets";
    fs::create_directories(assets);
    for (const auto& e : fs::directory_iterator(fs::path(QF_SOURCE_DIR) / "assets"))
        if (e.path().filename() != file) fs::create_symlink(e.path(), assets / e.path().filename());
    std::ofstream(assets / file) << content;
    return assets;
}

// The coins of the session are on disk before the bad file's error ends the run.
TEST_F(Reliability, ABadFileMetWhileBuildingARideSavesTheProfileFirst) {
    const fs::path assets = assetsWith(dir, "level_themes.json", "");
    const fs::path data = dir / "data";
    std::string err;
    const int code = runGame("--headless --seconds 5 --data-dir '" + data.string() +
                                 "' --set TotalScore=1100 --mode 2 --level 0",
                             "QF_ASSETS_DIR='" + assets.string() + "'")
                         .code;
    const std::string text = slurp(dir / "err");
    EXPECT_EQ(code, 1) << text;
    EXPECT_NE(text.find("level themes"), std::string::npos) << text;
    EXPECT_NE(text.find("level_themes.json"), std::string::npos) << text;
    EXPECT_EQ(storedInt(data / "profile.db", "TotalScore"), 1100) << "the session's coins were lost";
}

// Started from the desktop, the game keeps what was earned, says why the ride did
// not start and goes back to the menu.
TEST_F(Reliability, ADesktopLaunchMeetingABadFileGoesBackToTheMenu) {
    const fs::path assets = assetsWith(dir, "level_themes.json", "");
    const fs::path data = dir / "data", dump = dir / "ui.json";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("QF_ASSETS_DIR", assets.c_str(), 1);
        std::freopen((dir / "err").c_str(), "w", stderr);
        std::freopen((dir / "out").c_str(), "w", stdout);
        qf::app::Options o;
        o.desktopLaunch = true;
        o.headless = true;
        o.dataDir = data.string();
        o.mode = 2;
        o.level = 0;
        o.sets = {{"TotalScore", "1100"}, {"IsFirstTime", "1"}};
        o.seconds = 3.5;
        o.uiDump = dump.string();
        const int code = qf::app::runGame(o);
        std::fflush(stdout);
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << slurp(dir / "err");
    EXPECT_EQ(storedInt(data / "profile.db", "TotalScore"), 1100) << slurp(dir / "err");
    const auto ui = nlohmann::json::parse(slurp(dump));
    EXPECT_EQ(ui["scene"], "Garage 1");
    const std::string warning = qf::test::textOf(ui, "Menu Canvas/Warning Panel/Label");
    EXPECT_NE(warning.find("The ride could not start: level themes"), std::string::npos)
        << warning << slurp(dir / "out");
}

// A kill -9 (or a power cut) while the result panel is up keeps the reward just paid.
TEST_F(Reliability, AKillOnTheResultPanelKeepsTheReward) {
    const fs::path data = dir / "data";
    Background game({QF_GAME_EXE, "--headless", "--offline", "--seconds", "600", "--mode", "1", "--level", "0",
                     "--autopilot", "level", "--set", "TotalScore=100", "--data-dir", data.string()},
                    {}, dir / "err");
    ASSERT_GT(game.pid, 0);
    // The bot says how the level ended once the result panel is up: kill it right then.
    std::string said;
    char line[4096];
    while (game.out && std::fgets(line, sizeof line, game.out)) {
        said = line;
        if (said.find("coins 100 before") != std::string::npos) break;
    }
    kill(game.pid, SIGKILL);
    const int status = game.finish();
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before the panel:\n" << said << slurp(dir / "err");
    ASSERT_NE(said.find("completed after"), std::string::npos) << said;
    const std::string before = "coins 100 before, ";
    const int paid = std::stoi(said.substr(said.find(before) + before.size()));
    EXPECT_GT(paid, 100);
    EXPECT_EQ(storedInt(data / "profile.db", "TotalScore"), paid) << "the reward lived only in memory";
}

}  // namespace
