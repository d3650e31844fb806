// MedianTimes: a console reporter that also keeps, per benchmark function, the
// real time of its median run (or of its single run when there are no
// repetitions), in the benchmark's time unit, for the ratio lines a program
// prints after the table.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace benchsupport {

class MedianTimes : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const std::string& name = r.run_name.function_name;
      if (r.aggregate_name == "median") {
        times[name] = r.GetAdjustedRealTime();
        cpuTimes[name] = r.GetAdjustedCPUTime();
        medians_.insert(name);
      } else if (r.aggregate_name.empty() && !medians_.contains(name)) {
        times[name] = r.GetAdjustedRealTime();
        cpuTimes[name] = r.GetAdjustedCPUTime();
      }
    }
  }

  std::map<std::string, double> times;
  /// The same runs' CPU time of the benchmark's own thread.
  std::map<std::string, double> cpuTimes;

 private:
  std::set<std::string> medians_;
};

}  // namespace benchsupport
