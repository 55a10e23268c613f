// A console reporter that also remembers the CPU time per iteration of each
// run, so that a benchmark's main can print the ratios an issue asks for.
// CPU time, because other work on a shared machine inflates wall time.
#pragma once
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs)
      if (run.run_type == Run::RT_Iteration) {
        times[run.benchmark_name()] = run.GetAdjustedCPUTime();
        realTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    ConsoleReporter::ReportRuns(runs);
  }
  // CPU time of a run, or 0 when it did not run (filtered out).
  double Time(const std::string &name) const {
    const auto found = times.find(name);
    return found == times.end() ? 0.0 : found->second;
  }
  // Wall time of a run, or 0: for a figure of many threads, read on an idle machine.
  double RealTime(const std::string &name) const {
    const auto found = realTimes.find(name);
    return found == realTimes.end() ? 0.0 : found->second;
  }
  std::map<std::string, double> times;
  std::map<std::string, double> realTimes;
};

// A benchmark main's first half: reads Google Benchmark's flags (false, and
// a message, on one it does not know), runs the benchmarks the filter
// chooses with the reporter, and shuts the library down.
inline bool RunBenchmarks(int &argc, char **argv, TRatioReporter &reporter) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return true;
}
