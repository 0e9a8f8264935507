// Start-up as a player waits for it: the game's executable started afresh and timed
// from exec to the line it prints once its first frame has run (drawn, in a window;
// simulated, headless), for City 1 (free ride) and for the menu. Each figure is the
// median of several starts, in milliseconds and as a share of a 100 ms budget; the
// last line is the slowest one's share.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kBudgetMs = 100;
constexpr int kRuns = 7;

// Milliseconds from exec to the "running" line, or a negative number when the game
// ended without printing it.
double timeToFirstFrame(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::freopen("/dev/null", "w", stderr);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    FILE* out = fdopen(fds[0], "r");
    double ms = -1;
    char line[1024];
    while (std::fgets(line, sizeof line, out)) {
        if (std::string(line).find("quillfarrow: running") == std::string::npos) continue;
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        kill(pid, SIGTERM);
        break;
    }
    while (std::fgets(line, sizeof line, out)) {
    }
    std::fclose(out);
    int status = 0;
    waitpid(pid, &status, 0);
    return ms;
}

}  // namespace

int main() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("qf-cold-start-" + std::to_string(getpid()));
    struct Start {
        const char* name;
        std::vector<std::string> args;
        bool window;
    };
    const std::vector<Start> starts = {
        {"city_headless", {"--headless", "--mode", "3", "--offline"}, false},
        {"menu_headless", {"--headless", "--scene", "Garage 1", "--offline"}, false},
        {"city_window", {"--mode", "3", "--offline"}, true},
        {"menu_window", {"--scene", "Garage 1", "--offline"}, true},
    };
    const bool display = std::getenv("DISPLAY") != nullptr;
    double worst = 0;
    for (const Start& s : starts) {
        if (s.window && !display) continue;
        std::vector<double> times;
        for (int i = 0; i < kRuns + 1; ++i) {
            std::filesystem::remove_all(data);
            std::vector<std::string> args{QF_GAME_EXE, "--data-dir", data.string(), "--frames", "100000000"};
            args.insert(args.end(), s.args.begin(), s.args.end());
            const double ms = timeToFirstFrame(args);
            if (ms < 0) {
                std::fprintf(stderr, "cold_start: %s never reached its first frame\n", s.name);
                return 1;
            }
            if (i > 0) times.push_back(ms);  // the first start warms the disk cache
        }
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        std::printf("%-14s median %7.1f ms (min %.1f, max %.1f) = %.2f of the budget\n", s.name, median, times.front(),
                    times.back(), median / kBudgetMs);
        worst = std::max(worst, median / kBudgetMs);
    }
    std::filesystem::remove_all(data);
    std::printf("cold_start_ratio %.3f\n", worst);
    return 0;
}
