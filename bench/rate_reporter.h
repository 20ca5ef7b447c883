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

// Runs the registered benchmarks through the reporter. The machine is shared: by default each
// runs five times for at least a second and the medians are reported; options given on the
// command line come later and win. (Set through the flags rather than the registration, the names
// stay plain for the summary.)
inline void RunRepeatedBenchmarks(int argc, char** argv, RateReporter& reporter)
{
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5", minTime[] = "--benchmark_min_time=1";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions, minTime, aggregates});
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
}
