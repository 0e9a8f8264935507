#pragma once
// The game's executable launched as a script would launch it, each test in a
// folder of its own that holds its profile, its UI report and its output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/store/KeyValueStore.h"

namespace qf::test {

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text of the object at path in a UI report.
inline std::string textOf(const nlohmann::json& ui, const std::string& path) {
    for (const auto& o : ui["objects"])
        if (o["path"] == path) return o.value("text", "<no text>");
    return "<absent>";
}

inline bool hasObject(const nlohmann::json& ui, const std::string& path) {
    for (const auto& o : ui["objects"])
        if (o["path"] == path) return true;
    return false;
}

struct Launched {
    int code = -1;  // the exit code, -1 where the game did not exit by itself
    std::string out, err;
    nlohmann::json ui;  // the --ui-dump, when one was written
};

class GameLaunch : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name() + "-" + std::to_string(::getpid());
        for (char& c : name)
            if (c == '/') c = '_';
        dir = std::filesystem::temp_directory_path() / ("qf-" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // A run that should have ended long before: a fault that keeps the game going
    // (an option taken that should be refused) fails its test instead of hanging the label.
    static constexpr const char* kGameSecondsBound = "1800";  // of game time, when the test sets none
    static constexpr const char* kWallBound = "300";         // seconds, the last resort

    // env (a shell prefix), the executable, then args (a shell fragment). Killed
    // after kWallBound seconds (exit code 124 or 137).
    Launched runGame(const std::string& args, const std::string& env = "") const {
        const bool bounded = args.find("--seconds") != std::string::npos || args.find("--frames") != std::string::npos;
        const std::string cmd = env + " timeout -k 10 " + kWallBound + " '" + QF_GAME_EXE + "' " + args +
                                (bounded ? "" : std::string(" --seconds ") + kGameSecondsBound) + " >'" +
                                (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
        Launched r;
        const int status = std::system(cmd.c_str());
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = slurp(dir / "out");
        r.err = slurp(dir / "err");
        return r;
    }

    // With the profile under dir/data and the UI report read back.
    Launched launchGame(const std::string& args, const std::string& env = "", bool headless = true) const {
        const std::filesystem::path dump = dir / "ui.json";
        std::filesystem::remove(dump);
        Launched r = runGame(std::string(headless ? "--headless " : "") + "--data-dir '" + dir.string() +
                                 "/data' --ui-dump '" + dump.string() + "' " + args,
                             env);
        if (std::filesystem::exists(dump)) r.ui = nlohmann::json::parse(slurp(dump));
        return r;
    }

    std::filesystem::path profilePath() const { return dir / "data" / "profile.db"; }
    int stored(const std::string& key) const { return KeyValueStore(profilePath()).getInt(key, -1); }
    float storedFloat(const std::string& key) const { return KeyValueStore(profilePath()).getFloat(key, -1); }
};

}  // namespace qf::test
