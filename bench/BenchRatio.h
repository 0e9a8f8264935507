#pragma once
// Runs the registered benchmarks and prints, as the last line, the ratio of two
// of them measured in the same run: "<label> <numerator / denominator>".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace qf::bench {

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;  // per iteration, by benchmark name
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                seconds[r.benchmark_name()] = r.real_accumulated_time / double(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

inline int runWithRatio(int argc, char** argv, const std::string& numerator, const std::string& denominator,
                        const char* label) {
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto n = reporter.seconds.find(numerator), d = reporter.seconds.find(denominator);
    if (n == reporter.seconds.end() || d == reporter.seconds.end() || d->second <= 0) {
        std::fprintf(stderr, "%s: missing measurements\n", label);
        return 1;
    }
    std::printf("%s %.3f\n", label, n->second / d->second);
    return 0;
}

}  // namespace qf::bench
