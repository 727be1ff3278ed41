#pragma once

// Benchmarks with a natural floor print the ratio of each measured operation to its floor,
// measured in the same binary.

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace zelmor::bench {

// Keeps the times of every run so that main can print the ratios to the floors; with
// --benchmark_repetitions the medians. Both wall and CPU time are given: on a busy machine the
// wall time also counts waiting for a processor.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median) {
                const auto iterations = static_cast<double>(run.iterations);
                const std::string name = run.run_name.str();
                if (median || !_medians.contains(name)) {
                    _times[name] = {run.real_accumulated_time / iterations,
                                    run.cpu_accumulated_time / iterations};
                }
                if (median) {
                    _medians.insert(name);
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatio(const std::string& name, const std::string& floor) const {
        const auto a = _times.find(name);
        const auto b = _times.find(floor);
        if (a == _times.end() || b == _times.end() || b->second.wall <= 0 || b->second.cpu <= 0) {
            return;
        }
        std::printf(
            "%-30s / %-14s wall %9.3f / %9.3f ms = %6.2fx   cpu %9.3f / %9.3f ms = %6.2fx\n",
            name.c_str(), floor.c_str(), a->second.wall * 1e3, b->second.wall * 1e3,
            a->second.wall / b->second.wall, a->second.cpu * 1e3, b->second.cpu * 1e3,
            a->second.cpu / b->second.cpu);
    }

private:
    struct Times {
        double wall = 0;
        double cpu = 0;
    };
    std::map<std::string, Times> _times;
    std::set<std::string> _medians;
};

}  // namespace zelmor::bench
