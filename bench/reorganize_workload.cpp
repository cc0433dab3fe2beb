/*
 * Times the reorganizer on a copy of an application that is built once and then left untouched.
 * Each iteration restores the data file, types the answers ahead and runs the modules until the
 * launcher stub ends the run. The high-water marks before and after show whether the file really
 * shrank.
 */
#include "bench/reorganize_workload.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/dates.h"
#include "engine/layouts.h"
#include "kernel/module.h"
#include "reorg/zarnr.h"
#include "screen/form_database.h"
#include "tests/support/app_builder.h"
#include "tests/support/folder_platform.h"

namespace zarn::bench {

namespace fs = std::filesystem;
using namespace engine::layout;

namespace {

constexpr int kRecords = 30000;
constexpr char kApp[] = "BENCH";

// Reads the mark from the first 256-byte record of the data file.
int high_water(const fs::path& file) {
  platform::RandomFile f(file, 256);
  return int_at(f.read(1), kHighWaterPos);
}

// The application: thoughts of one to nine lines (one to three records) with three or four
// categorizations each, written until the file has 30,000 records; then every third deleted.
void make_application(const fs::path& home) {
  test::FolderPlatform pf(home);
  Session s(pf.platform());
  test::open_installation(s, kApp);
  s.block.engine_options.trusts_caches = true;
  test::AppBuilder app(s);
  // The fixed seed makes the random numbers, and so the application, the same from run to run.
  std::mt19937 rng(1989);
  std::vector<int> thoughts;
  for (int i = 0;; ++i) {
    // The size is looked at only before every hundredth thought, so the file can pass 30,000
    // records by what up to 100 thoughts take.
    if (i % 100 == 0) {
      app.rm().select_file(kThoughtFile);
      if (int_at(app.rm().read_raw(1), kHighWaterPos) >= kRecords) break;
    }
    std::vector<Text> lines;
    for (int l = 0, n = 1 + static_cast<int>(rng() % 9); l < n; ++l)
      lines.push_back(pad("THOUGHT " + std::to_string(i) + " LINE " + std::to_string(l), 60, '.'));
    std::vector<test::Categorization> cats = {
        {"AUTHOR", 'D', "AUTHOR " + std::to_string(rng() % 500)},
        {"PAGES", 'C', std::to_string(rng() % 2000)},
        {"READ", 'B',
         decode_date(date_code(1960 + static_cast<int>(rng() % 30),
                               1 + static_cast<int>(rng() % 12),
                               1 + static_cast<int>(rng() % 28)))},
    };
    // Thoughts with an odd i get the fourth categorization.
    if (i % 2) cats.push_back({"TOPIC", 'D', "TOPIC " + std::to_string(rng() % 50)});
    thoughts.push_back(app.add_thought(date_code(1990, 1 + i % 12, 1 + i % 28), lines, cats));
  }
  // Of ten thoughts, those at 0, 3, 6 and 9 go. The numbers returned by add_thought are used, not
  // the loop index.
  for (std::size_t i = 0; i < thoughts.size(); i += 3) app.delete_thought(thoughts[i]);
  // The screen-form database a run finds in place (the reorganizer draws its form from it).
  screen::build_form_database(s, app.rm(), {{screen::kFormKind, "REORG", {"REORGANIZE"}}});
  app.close();
  s.close_all_files();
}

// Stands in for each module other than the reorganizer: when control passes to it, it ends the run
// with status 0.
class LauncherStub : public Module {
 public:
  explicit LauncherStub(Session& session) : Module(session, ModuleKind::Launcher) {}
  void body() override { end_run(0); }
};

}  // namespace

void register_reorganize_workload(const fs::path& folder) {
  const fs::path made = folder / "reorganize-made", home = folder / "reorganize";
  benchmark::RegisterBenchmark(
      kReorganizeName,
      [made, home](benchmark::State& state) {
        // The data file itself tells whether the application was already built; a later call with
        // the same folder skips the long build.
        if (!fs::exists(made / "BENCH.T22")) {
          fs::create_directories(made);
          make_application(made);
        }
        fs::create_directories(home / "C");
        // These two are copied once per call; only the data file is renewed in each iteration.
        for (const char* f : {"ZRN20.DB", "ZARN-SCR.T22"})
          fs::copy_file(made / f, home / f, fs::copy_options::overwrite_existing);
        const int before = high_water(made / "BENCH.T22");
        int after = 0;
        auto make = [](Session& s, ModuleKind k) -> std::unique_ptr<Module> {
          if (k == ModuleKind::R) return reorg::make_zarnr(s);
          return std::make_unique<LauncherStub>(s);
        };
        for (auto _ : state) {
          state.PauseTiming();
          // The run leaves a smaller file in place, so without a new copy the next iteration would
          // find the deleted records already gone.
          fs::copy_file(made / "BENCH.T22", home / "BENCH.T22",
                        fs::copy_options::overwrite_existing);
          test::FolderPlatform pf(home);
          Session s(pf.platform());
          pf.keys.type("C\r\r");  // work drive C, begin, the result read
          state.ResumeTiming();
          // The copying, the session's set-up and the checks fall in paused time. The session and
          // platform are destroyed after the clock is resumed.
          int status = run_modules(s, ModuleKind::R, make);
          state.PauseTiming();
          after = high_water(home / "BENCH.T22");
          // Complete means status 0, a lower high-water mark and no WORK.ORG left on the work
          // drive.
          if (status != 0 || after >= before || fs::exists(home / "C" / "WORK.ORG"))
            state.SkipWithError("the reorganization did not complete");
          state.ResumeTiming();
        }
        state.counters["records_before"] = before;
        state.counters["records_after"] = after;
      })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
}

}  // namespace zarn::bench
