// zarn_bench: runs every workload on our engine and on SQLite in the same run, then prints the
// application's times as "first-page SEARCH: T ms" and "delete thought: T ms", for every pair
// "engine/sqlite WORKLOAD: R" with R = engine time / SQLite time ("engine-plain/sqlite" for the
// engine without the "S" option; "find-cli" for the whole zarn find process against the sqlite3
// command), "reorganize 30000: T ms" for the reorganizer, "import 10000: T ms" and "export
// 10000: T ms" for the exchange file, "print 1000 to PDF: T ms" (and to bytes) for printing, and
// the table of the scale workloads (bench/scale_workload.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "bench/exchange_workload.h"
#include "bench/find_cli_workload.h"
#include "bench/index_store.h"
#include "bench/print_workload.h"
#include "bench/process_run.h"
#include "bench/reorganize_workload.h"
#include "bench/scale_workload.h"
#include "bench/workloads.h"
#include "tests/support/temp_dir.h"

namespace {

// The console report, keeping each run's real time per iteration (seconds) by name.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs)
      if (!r.error_occurred && r.iterations > 0) {
        // Of repeated runs the median counts.
        const std::string& name = r.run_name.function_name;
        const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
        if (r.run_type == Run::RT_Iteration && medians_.count(name)) continue;
        if (r.run_type == Run::RT_Aggregate && !median) continue;
        if (median) medians_.insert(name);
        seconds_[name] = r.real_accumulated_time / static_cast<double>(r.iterations);
        for (const auto& [c, v] : r.counters) counters_[name][c] = v;
      }
    ConsoleReporter::ReportRuns(runs);
  }

  // "engine[-variant]/<index>/<workload>" pairs with "sqlite/<index>/<workload>" and with each
  // "sqlite/<index>/<workload>/<mode>".
  void print_ratios() const {
    std::printf("\n");
    if (auto r = seconds_.find(zarn::bench::kReorganizeName); r != seconds_.end())
      std::printf("reorganize 30000: %.0f ms\n", r->second * 1000);
    if (auto r = seconds_.find(zarn::bench::kImportName); r != seconds_.end())
      std::printf("import 10000: %.0f ms\n", r->second * 1000);
    if (auto r = seconds_.find(zarn::bench::kExportName); r != seconds_.end())
      std::printf("export 10000: %.0f ms\n", r->second * 1000);
    if (auto r = seconds_.find(zarn::bench::kPrintPdfName); r != seconds_.end())
      std::printf("print 1000 to PDF: %.0f ms\n", r->second * 1000);
    if (auto r = seconds_.find(zarn::bench::kPrintBytesName); r != seconds_.end())
      std::printf("print 1000 to bytes: %.0f ms\n", r->second * 1000);
    for (const char* timed : {"engine/first-page/", "engine/delete/"})
      for (const auto& [name, seconds] : seconds_) {
        if (name.rfind(timed, 0) != 0) continue;
        std::string label = name.substr(7);
        for (auto& c : label)
          if (c == '/') c = ' ';
        std::printf("%s: %.3g ms\n", label.c_str(), seconds * 1000);
      }
    for (const auto& [name, engine] : seconds_) {
      if (name.rfind("engine", 0) != 0) continue;
      std::size_t slash = name.find('/');
      if (slash == std::string::npos) continue;
      std::string store = name.substr(0, slash);
      std::string rest = name.substr(slash + 1);
      std::string label = rest;
      for (auto& c : label)
        if (c == '/') c = ' ';
      for (const auto& [other, peer] : seconds_) {
        if (other.rfind("sqlite/" + rest, 0) != 0 || peer <= 0) continue;
        std::string tail = other.substr(7 + rest.size());
        if (!tail.empty() && tail[0] != '/') continue;
        std::string mode = tail.empty() ? "" : " " + tail.substr(1);
        std::printf("%s/sqlite %s%s: %.3g\n", store.c_str(), label.c_str(), mode.c_str(),
                    engine / peer);
      }
    }
    zarn::bench::print_scale_table(seconds_, counters_);
  }

 private:
  std::map<std::string, double> seconds_;
  std::map<std::string, std::map<std::string, double>> counters_;
  std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == zarn::bench::kMeasureChild)
    return zarn::bench::measure_child(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // ZARN_BENCH_KEEP set: the folder stays after the run (its files can be compared between builds).
  const zarn::test::TempDir folder("zarn-bench", std::getenv("ZARN_BENCH_KEEP") != nullptr);
  zarn::bench::register_workloads(folder.path());
  zarn::bench::register_reorganize_workload(folder.path());
  zarn::bench::register_exchange_workloads(folder.path());
  zarn::bench::register_find_cli_workload(folder.path());
  zarn::bench::register_print_workload(folder.path());
  zarn::bench::register_scale_workloads(folder.path());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  benchmark::Shutdown();
  return 0;
}
