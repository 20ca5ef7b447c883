// A console reporter that also keeps each benchmark's rate counter (the median when runs are
// repeated), so a benchmark program can print ratios against its reference after the run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RateReporter : public benchmark::ConsoleReporter {
public:
    explicit RateReporter(const char* counter) : counter(counter) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            auto it = run.counters.find(counter);
            if (it == run.counters.end())
                continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = it->second.value;
            else if (run.run_type == Run::RT_Iteration)
                rates[name] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The rate of a benchmark by name, 0 when it did not run.
    double Rate(const std::string& name)
    {
        if (medians.count(name))
            return medians[name];
        return rates.count(name) ? rates[name] : 0.0;
    }

private:
    std::string counter;
    std::map<std::string, double> rates, medians;
};
