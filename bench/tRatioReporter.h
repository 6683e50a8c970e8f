#pragma once
// A console reporter that also keeps each run's real and CPU time, so that a
// benchmark's main can print ratios of two runs of the same program: the
// median over repetitions when there are some, else the mean of the runs.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class tRatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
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
    // 0 when the run did not take place (filtered out, or skipped).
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
    std::map<std::string, tSum> sums_;
};
