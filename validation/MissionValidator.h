#pragma once
#include <functional>
#include <string>
#include <vector>

namespace qf::content {

// How one career mission went with the mission bot.
struct MissionReport {
    int index = 0;
    std::string text;
    float timeTaken = 0;
    bool timeDependent = true;
    bool survival = false;    // won by lasting out the countdown, so it ends just past timeTaken
    bool completed = false;   // the result screens took it as a success
    float seconds = 0;        // from the start to the goal, or until the run gave up
    std::string problem;      // why it failed, empty when passed

    bool passed() const { return problem.empty() && completed && (survival || seconds <= timeTaken); }
};

// Starts career missions in a headless "City 1" as the menu would and lets the
// mission bot ride each, through the chase camera's controls only.
class MissionValidator {
public:
    struct Options {
        std::vector<int> missions;   // empty: every career mission
        bool trace = false;
        std::function<void(const MissionReport&)> progress;
    };
    static std::vector<MissionReport> run(const Options& options);
    static std::string tableLine(const MissionReport& r);
    static std::string toJson(const std::vector<MissionReport>& reports);
};

}  // namespace qf::content
