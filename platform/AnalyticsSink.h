#pragma once
#include <string>
#include <utility>
#include <vector>

namespace qf {

// Where analytics events go: a name and its string parameters, in order. The
// game never looks at a result, and a failing sink never disturbs play.
class AnalyticsSink {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;

    virtual ~AnalyticsSink() = default;
    virtual void logEvent(const std::string& name, const Params& params) = 0;

    // The running sink; a sink that drops every event while none was set.
    static AnalyticsSink& current();
    // Not owned; nullptr goes back to dropping events.
    static void setCurrent(AnalyticsSink* sink);
};

// Keeps every event in memory, for tests.
class RecordingAnalyticsSink : public AnalyticsSink {
public:
    struct Event {
        std::string name;
        Params params;
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> events;
    void logEvent(const std::string& name, const Params& params) override { events.push_back({name, params}); }
};

}  // namespace qf
