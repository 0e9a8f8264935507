/*
 * Routes current() to the sink last set, or to a function-local one with an empty logEvent, so
 * callers need no null test.
 */
#include "platform/AnalyticsSink.h"

namespace qf {
namespace {

class DroppingSink : public AnalyticsSink {
public:
    void logEvent(const std::string&, const Params&) override {}
};

AnalyticsSink* g_current = nullptr;

}  // namespace

AnalyticsSink& AnalyticsSink::current() {
    static DroppingSink none;
    return g_current ? *g_current : none;
}

void AnalyticsSink::setCurrent(AnalyticsSink* sink) { g_current = sink; }

}  // namespace qf
