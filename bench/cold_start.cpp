// Start-up as a player waits for it: the game's executable started afresh and timed
// from exec to the "running" line it prints once its first frame has run, for City 1
// (free ride) and for the menu. Headless, that frame is the scene's first, simulated;
// in a window it is the first picture drawn, the loading screen, and the scene's own
// first drawn frame follows with the "<scene> shown" line: the *_scene figures time
// that one. Each figure is the median of several starts, in milliseconds and as a
// share of a 100 ms budget; the last line is the slowest first picture's share, the
// line before it the slowest scene frame's.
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

struct Start {
    double running = -1;  // ms from exec to the "running" line; negative when it never came
    double shown = -1;    // ms to the "<scene> shown" line (windowed runs print it)
};

Start timeToFirstFrame(const std::vector<std::string>& args, bool window) {
    int fds[2];
    if (pipe(fds) != 0) return {};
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
    Start t;
    auto since = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(); };
    char line[1024];
    while (std::fgets(line, sizeof line, out)) {
        const std::string l(line);
        if (l.find("quillfarrow: running") != std::string::npos) t.running = since();
        else if (l.find(" shown") != std::string::npos) t.shown = since();
        else continue;
        if (t.running >= 0 && (!window || t.shown >= 0)) break;
    }
    kill(pid, SIGTERM);
    while (std::fgets(line, sizeof line, out)) {
    }
    std::fclose(out);
    int status = 0;
    waitpid(pid, &status, 0);
    return t;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void report(const std::string& name, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const double m = median(v);
    std::printf("%-20s median %7.1f ms (min %.1f, max %.1f) = %.2f of the budget\n", name.c_str(), m, v.front(), v.back(),
                m / kBudgetMs);
}

}  // namespace

int main() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("qf-cold-start-" + std::to_string(getpid()));
    struct Launch {
        const char* name;
        std::vector<std::string> args;
        bool window;
    };
    const std::vector<Launch> starts = {
        {"city_headless", {"--headless", "--mode", "3", "--offline"}, false},
        {"menu_headless", {"--headless", "--scene", "Garage 1", "--offline"}, false},
        {"city_window", {"--mode", "3", "--offline"}, true},
        {"menu_window", {"--scene", "Garage 1", "--offline"}, true},
    };
    const bool display = std::getenv("DISPLAY") != nullptr;
    double worst = 0, worstScene = 0;
    for (const Launch& s : starts) {
        if (s.window && !display) continue;
        std::vector<double> first, scene;
        for (int i = 0; i < kRuns + 1; ++i) {
            std::filesystem::remove_all(data);
            std::vector<std::string> args{QF_GAME_EXE, "--data-dir", data.string(), "--frames", "100000000"};
            args.insert(args.end(), s.args.begin(), s.args.end());
            const auto t = timeToFirstFrame(args, s.window);
            if (t.running < 0 || (s.window && t.shown < 0)) {
                std::fprintf(stderr, "cold_start: %s never reached its first frame\n", s.name);
                return 1;
            }
            if (i == 0) continue;  // the first start warms the disk cache
            first.push_back(t.running);
            scene.push_back(s.window ? t.shown : t.running);
        }
        report(s.name, first);
        if (s.window) report(std::string(s.name) + "_scene", scene);
        worst = std::max(worst, median(first) / kBudgetMs);
        worstScene = std::max(worstScene, median(scene) / kBudgetMs);
    }
    std::filesystem::remove_all(data);
    std::printf("cold_start_scene_ratio %.3f\n", worstScene);
    std::printf("cold_start_ratio %.3f\n", worst);
    return 0;
}
