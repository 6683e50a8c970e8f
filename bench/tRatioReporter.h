#pragma once
// The console report of a benchmark binary, followed by one line per pair of
// rows: the first row's CPU time over the second's, from the same run. With
// repetitions the medians are compared, so one run of the binary prints every
// figure it is judged by.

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

    explicit tRatioReporter(std::vector<tPair> pairs)
        : benchmark::ConsoleReporter(OO_Tabular), pairs_(std::move(pairs))
    {
    }

    void ReportRuns(const std::vector<Run>& reports) override
    {
        benchmark::ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.error_occurred) continue;
            const std::string name = run.run_name.function_name;
            // A median, once there is one, outranks a single repetition.
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") medians_[name] = run.GetAdjustedCPUTime();
            } else {
                singles_[name] = run.GetAdjustedCPUTime();
            }
        }
    }

    void Finalize() override
    {
        std::ostream& out = GetOutputStream();
        for (const tPair& pair : pairs_) {
            const double* measured = timeOf(pair.measured);
            const double* baseline = timeOf(pair.baseline);
            char line[256];
            if (measured == nullptr || baseline == nullptr || *baseline <= 0.0) {
                std::snprintf(line, sizeof line, "ratio %s / %s: not measured\n", pair.measured.c_str(),
                              pair.baseline.c_str());
            } else {
                std::snprintf(line, sizeof line, "ratio %s / %s = %.2f\n", pair.measured.c_str(),
                              pair.baseline.c_str(), *measured / *baseline);
            }
            out << line;
        }
        out.flush();
    }

private:
    const double* timeOf(const std::string& name) const
    {
        for (const auto* times : {&medians_, &singles_}) {
            const auto found = times->find(name);
            if (found != times->end()) return &found->second;
        }
        return nullptr;
    }

    std::vector<tPair> pairs_;
    std::map<std::string, double> medians_;
    std::map<std::string, double> singles_;
};
