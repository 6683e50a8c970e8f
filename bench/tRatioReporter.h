#pragma once
// The console report of a benchmark binary that also keeps each row's real and
// CPU time (the median of its repetitions when there are some, else the mean
// of its runs), so that the binary can report ratios of two rows of the same
// run. The pairs it is given are printed after the table, one line each:
// "ratio A / B = r", from CPU time. One run of the binary prints every figure
// it is judged by.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class tRatioReporter final : public benchmark::ConsoleReporter {
public:
    struct tPair {
        std::string measured;
        std::string baseline;
    };

    explicit tRatioReporter(std::vector<tPair> pairs = {}) : pairs_(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            tSum& sum = sums_[run.run_name.str()];
            if (run.run_type == Run::RT_Iteration && !sum.fromAggregate) {
                sum.time += run.GetAdjustedRealTime();
                sum.cpuTime += run.GetAdjustedCPUTime();
                ++sum.count;
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                sum = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime(), 1, true};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::ostream& out = GetOutputStream();
        for (const tPair& pair : pairs_) {
            const double measured = meanCPUTime(pair.measured);
            const double baseline = meanCPUTime(pair.baseline);
            char line[256];
            if (measured <= 0 || baseline <= 0) {
                std::snprintf(line, sizeof line, "ratio %s / %s: not measured\n", pair.measured.c_str(),
                              pair.baseline.c_str());
            } else {
                std::snprintf(line, sizeof line, "ratio %s / %s = %.2f\n", pair.measured.c_str(),
                              pair.baseline.c_str(), measured / baseline);
            }
            out << line;
        }
        out.flush();
    }

    // 0 when the row did not run (filtered out, or failed).
    double meanTime(const std::string& name) const
    {
        const auto found = sums_.find(name);
        return found == sums_.end() || found->second.count == 0 ? 0 : found->second.time / found->second.count;
    }
    double meanCPUTime(const std::string& name) const
    {
        const auto found = sums_.find(name);
        return found == sums_.end() || found->second.count == 0 ? 0 : found->second.cpuTime / found->second.count;
    }

private:
    struct tSum {
        double time = 0;
        double cpuTime = 0;
        int count = 0;
        bool fromAggregate = false;
    };
    std::vector<tPair> pairs_;
    std::map<std::string, tSum> sums_;
};
