#pragma once
#include <functional>
#include <string>
#include <vector>

namespace qf::content {

// What one level's check found.
struct LevelReport {
    int mode = 1;
    int index = 0;
    std::string name;
    float levelTime = 0;
    bool startClear = false;    // nothing solid where the bike is put, ground under it
    int targets = 0;            // objects tagged "LevelComplete"
    bool targetReachable = false;  // on the ground, with the route ending in it
    bool finished = false;      // the bike entered the target
    float seconds = 0;          // ride time to the target, or until the run gave up
    bool touchedWater = false;
    bool touchedDeath = false;
    bool crashed = false;
    std::string problem;        // why it failed, empty when passed

    bool passed() const;
};

// Loads levels headless and lets the level bot ride each one's hidden route
// through the chase camera's controls. Parking levels are ridden in the city (no
// traffic); stunt tracks without it.
class LevelValidator {
public:
    struct Options {
        int bike = 0;                // garage index of the bike ridden
        float graceSeconds = 15;     // riding past LevelTime before giving up
        bool trace = false;          // prints the bike's pose twice a second
        std::function<void(const LevelReport&)> progress;  // after each level
    };

    // mode 1 or 2; an index of -1 checks every level of the mode.
    static std::vector<LevelReport> run(int mode, int index, const Options& options);
    static std::vector<LevelReport> runAll(const Options& options);

    static std::string toJson(const std::vector<LevelReport>& reports);
    static std::string tableLine(const LevelReport& r);

    // Command line: [--mode 1|2] [--level N] [--level-report FILE] [--bike N] [--trace]; --mode 0 rides
    // the career missions instead (all of them, or --level N, or --missions A,B,...).
    // Prints one line per level; 0 only when every level checked passed.
    static int main(int argc, const char* const* argv);
};

}  // namespace qf::content
