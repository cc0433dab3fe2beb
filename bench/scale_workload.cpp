/*
 * Compares whole zarn and sqlite3 processes over three sizes of the same generated data. For each
 * query and size, register_pair makes an engine and an sqlite benchmark that share one untimed
 * check; a failed run or differing line counts make both skip with the reason. scale() builds the
 * stores of a size on first use, and restore() puts back the files as made before runs that
 * rewrite them. After all runs, print_scale_table finds the times again by the names run_name
 * gives.
 */
#include "bench/scale_workload.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include "base/dates.h"
#include "bench/process_run.h"
#include "bench/sqlite_calls.h"
#include "tests/support/app_builder.h"
#include "tests/support/folder_platform.h"

namespace zarn::bench {

namespace fs = std::filesystem;

namespace {

constexpr int kSizes[] = {1000, 10000, 24000};
// Must stay equal to the largest entry of kSizes: rows() makes this many rows, and a greater size
// would index past them. The table's growth figures also look up runs by this number.
constexpr int kLargest = 24000;
constexpr char kApp[] = "SCALE";
// Put in the first line of rows 37, 137, 237 and so on: 10 of the first 1,000 rows, 240 of 24,000.
constexpr char kRareWord[] = "ZEBRA";

struct Row {
  int date = 0;
  std::vector<Text> lines;
  std::vector<test::Categorization> cats;
};

// The rows of the largest size; each smaller size takes the first of them.
const std::vector<Row>& rows() {
  // Built on the first call and kept, from a fixed seed, so both sides read the same rows.
  static const std::vector<Row> all = [] {
    std::vector<Row> v;
    std::mt19937 rng(24);
    for (int i = 0; i < kLargest; ++i) {
      Row r;
      r.date = date_code(1980 + static_cast<int>(rng() % 40), 1 + static_cast<int>(rng() % 12),
                         1 + static_cast<int>(rng() % 28));
      // One to twenty lines, together short enough for the thought record.
      const int n = 1 + static_cast<int>(rng() % 20);
      // Each line takes width + 1 of 178 characters. One to five lines get the full 30; six get
      // 178 / 6 - 1 = 28, together 174; twenty get 7, together 160.
      const std::size_t width = std::min<std::size_t>(30, 178 / static_cast<std::size_t>(n) - 1);
      for (int k = 0; k < n; ++k) {
        Text line = (k == 0 && i % 100 == 37 ? Text(kRareWord) + " " : Text()) + "L" +
                    std::to_string(k + 1) + " OF " + std::to_string(i);
        // Pads with dots or cuts. At width 7, "ZEBRA L1 OF 37" becomes "ZEBRA L", so the rare word
        // survives even in the narrowest line.
        line.resize(width, '.');
        r.lines.push_back(line);
      }
      // AUTHOR has to come first: make_sqlite numbers the slots in this order, and slot 1 is the
      // title both sides print.
      r.cats = {{"AUTHOR", 'D', "AUTHOR " + std::to_string(rng() % 300)},
                {"SIZE", 'C', std::to_string(rng() % 1000)}};
      // 0 to 3 further categorizations, each step adding one: 2 gives READ and TOPIC, 3 also
      // PLACE. A thought has two to five in all.
      const int more = static_cast<int>(rng() % 4);
      if (more >= 1)
        r.cats.push_back({"READ", 'B',
                          decode_date(date_code(1950 + static_cast<int>(rng() % 70),
                                                1 + static_cast<int>(rng() % 12),
                                                1 + static_cast<int>(rng() % 28)))});
      if (more >= 2) r.cats.push_back({"TOPIC", 'D', "TOPIC " + std::to_string(rng() % 60)});
      if (more >= 3) r.cats.push_back({"PLACE", 'D', "PLACE " + std::to_string(rng() % 40)});
      v.push_back(std::move(r));
    }
    return v;
  }();
  return all;
}

// The application of the first n rows in its own ZARN_HOME, and a copy of its data file as made.
void make_application(const fs::path& home, int n) {
  fs::remove_all(home);
  fs::create_directories(home);
  test::FolderPlatform pf(home);
  Session s(pf.platform());
  test::open_installation(s, kApp);
  s.block.engine_options.trusts_caches = true;
  test::AppBuilder app(s);
  for (int i = 0; i < n; ++i) {
    const Row& r = rows()[static_cast<std::size_t>(i)];
    app.add_thought(r.date, r.lines, r.cats);
  }
  app.close();
  s.close_all_files();
  // Copied after closing, when the application is complete. copy_file throws if the target exists,
  // which the emptied home rules out.
  fs::copy_file(home / (std::string(kApp) + ".T22"), home / "made.T22");
}

// YYYY-MM-DD, so that SQLite orders dates as text.
std::string iso(int date) {
  // "03/09/1987" becomes "1987-03-09"; the first form would sort by month before year.
  const Text d = decode_date(date);  // MM/DD/YYYY
  return d.substr(6, 4) + "-" + d.substr(0, 2) + "-" + d.substr(3, 2);
}

void make_sqlite(const fs::path& file, int n) {
  fs::remove(file);
  sqlite3* db = sql_open(file);
  // The key on thought and slot serves the join to the title. The two indexes serve the orders the
  // queries ask for: by date, and by value within a category.
  sql_exec(db,
           "CREATE TABLE thoughts(id INTEGER PRIMARY KEY, date TEXT, text TEXT);"
           "CREATE INDEX thoughts_by_date ON thoughts(date, id);"
           "CREATE TABLE cats(thought INTEGER, slot INTEGER, category TEXT, value,"
           " PRIMARY KEY(thought, slot)) WITHOUT ROWID;"
           "CREATE INDEX cats_by_value ON cats(category, value, thought);"
           "BEGIN;");
  sqlite3_stmt* t = sql_prepare(db, "INSERT INTO thoughts VALUES(?,?,?)");
  sqlite3_stmt* c = sql_prepare(db, "INSERT INTO cats VALUES(?,?,?,?)");
  for (int i = 0; i < n; ++i) {
    const Row& r = rows()[static_cast<std::size_t>(i)];
    Text text;
    // The last line gets a newline as well, because kShown cuts the first line at the first
    // newline and a one-line text needs one too.
    for (const Text& l : r.lines) text += l + "\n";
    const std::string date = iso(r.date);
    // Ids start at 1, so row 0 is thought 1.
    sqlite3_bind_int(t, 1, i + 1);
    sqlite3_bind_text(t, 2, date.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(t, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    sql_step_done(db, t);
    int slot = 0;
    for (const auto& k : r.cats) {
      sqlite3_bind_int(c, 1, i + 1);
      sqlite3_bind_int(c, 2, ++slot);
      sqlite3_bind_text(c, 3, k.category.c_str(), -1, SQLITE_TRANSIENT);
      // Type C is bound as an integer because find-range compares with numbers: SQLite sorts text
      // after every integer, so "150" as text would fail c.value <= 199. Type B dates are stored
      // in ISO form, everything else as it is.
      if (k.type == 'C') sqlite3_bind_int(c, 4, std::stoi(k.value));
      else if (k.type == 'B')
        sqlite3_bind_text(c, 4, iso(encode_date(k.value)).c_str(), -1, SQLITE_TRANSIENT);
      else sqlite3_bind_text(c, 4, k.value.c_str(), -1, SQLITE_TRANSIENT);
      sql_step_done(db, c);
    }
  }
  sqlite3_finalize(t);
  sqlite3_finalize(c);
  // ANALYZE gathers the statistics the query planner uses to choose between the indexes.
  sql_exec(db, "COMMIT; ANALYZE;");
  sqlite3_close(db);
}

// What both sides print per thought: the date, the title (the first categorization) and the
// first line.
constexpr char kShown[] =
    "SELECT t.date, f.category || '(' || f.value || ')',"
    " substr(t.text, 1, instr(t.text, char(10)) - 1)";
// An inner join loses no thought here, as each one has a slot 1.
constexpr char kFirstSlot[] = " JOIN cats f ON f.thought = t.id AND f.slot = 1";

// One question put to both programs. Where same_lines is false, the two outputs differ in form and
// only success is checked.
struct Query {
  const char* name;
  std::vector<std::string> zarn;  // the arguments after zarn
  std::string sql;                // the sqlite3 command's argument after the file
  bool same_lines;                // both print one line per thought found
};

const std::vector<Query>& queries() {
  const std::string by_value =
      std::string(kShown) + " FROM cats c JOIN thoughts t ON t.id = c.thought" + kFirstSlot;
  const std::string by_date = std::string(kShown) + " FROM thoughts t" + kFirstSlot;
  // Static because register_pair's lambdas keep references to these elements until the benchmarks
  // run. The order here is also the order of registration and of the table's rows.
  static const std::vector<Query> q = {
      {"find-category",
       {"find", "--where", "AUTHOR"},
       by_value + " WHERE c.category = 'AUTHOR' ORDER BY c.value, c.thought;",
       true},
      {"find-text",
       {"find", "--text", kRareWord},
       by_date + " WHERE instr(t.text, '" + kRareWord + "') > 0 ORDER BY t.date, t.id;",
       true},
      {"find-range",
       {"find", "--where", "SIZE >= 100", "--where", "SIZE <= 199"},
       by_value + " WHERE c.category = 'SIZE' AND c.value >= 100 AND c.value <= 199"
                  " ORDER BY c.value, c.thought;",
       true},
      {"find-all", {"find"}, by_date + " ORDER BY t.date, t.id;", true},
      {"export", {"export"}, ".dump", false},
      {"reorganize", {"reorganize", "--yes"}, "VACUUM;", false},
  };
  return q;
}

struct Scale {
  fs::path home, db, db_made;
  bool made = false;
};

// References into a std::map stay valid when other sizes are added, so callers may keep the
// result.
Scale& scale(const fs::path& folder, int n) {
  static std::map<int, Scale> all;
  Scale& s = all[n];
  if (!s.made) {
    const std::string tag = "scale-" + std::to_string(n);
    s.home = folder / tag;
    s.db = folder / (tag + ".sqlite");
    s.db_made = folder / (tag + "-made.sqlite");
    make_application(s.home, n);
    make_sqlite(s.db_made, n);
    fs::copy_file(s.db_made, s.db, fs::copy_options::overwrite_existing);
    // Set last: if a step above throws, the next call builds everything again.
    s.made = true;
  }
  return s;
}

std::vector<std::string> zarn_args(const Query& q) {
  std::vector<std::string> a = {ZARN_BINARY_PATH};
  a.insert(a.end(), q.zarn.begin(), q.zarn.end());
  return a;
}

// check: the lines counted and the memory measured, for the run before timing.
ProcessRun run_zarn(const Scale& s, const Query& q, bool check) {
  // One flag turns on both counting and measuring. Timed runs pass false, so neither the helper's
  // start nor the reading of output is in their time.
  return run_process(zarn_args(q), {"ZARN_HOME=" + s.home.string()}, 0, check, check);
}

ProcessRun run_sqlite(const Scale& s, const Query& q, bool check) {
  return run_process({"sqlite3", s.db.string(), q.sql}, {}, 0, check, check);
}

bool rewrites(const Query& q) { return std::string(q.name) == "reorganize"; }

// The files as made, before a run that rewrites them.
void restore(const Scale& s) {
  // Both sides are restored, even when only one of them is about to run.
  fs::copy_file(s.home / "made.T22", s.home / (std::string(kApp) + ".T22"),
                fs::copy_options::overwrite_existing);
  fs::copy_file(s.db_made, s.db, fs::copy_options::overwrite_existing);
}

std::string run_name(const char* side, const Query& q, int n) {
  return std::string(side) + "/scale/" + q.name + "/" + std::to_string(n);
}

// What the run before timing found: "ok" when both sides succeeded and agreed on the count of
// thoughts, and the most memory each held.
struct Checked {
  std::string verdict;
  long zarn_kb = 0, sqlite_kb = 0;
};

void register_pair(const fs::path& folder, const Query& q, int n) {
  // Shared by the engine and sqlite benchmarks and their repetitions, so the check runs once for
  // each query and size.
  auto checked = std::make_shared<Checked>();
  auto check = [folder, &q, n, checked]() -> const Checked& {
    // An empty verdict means not checked yet; each branch below sets a text.
    if (checked->verdict.empty()) {
      Scale& s = scale(folder, n);
      // An earlier query may have rewritten the files, so the check starts from those as made.
      restore(s);
      const ProcessRun z = run_zarn(s, q, true), l = run_sqlite(s, q, true);
      checked->zarn_kb = z.max_rss_kb;
      checked->sqlite_kb = l.max_rss_kb;
      if (!z.ok) checked->verdict = "zarn failed";
      else if (!l.ok) checked->verdict = "the sqlite3 command is missing or failed";
      else if (q.same_lines && z.lines != l.lines)
        checked->verdict = "zarn printed " + std::to_string(z.lines) + " lines, sqlite3 " +
                           std::to_string(l.lines);
      else checked->verdict = "ok";
    }
    return *checked;
  };
  for (const bool engine : {true, false}) {
    // With three repetitions the library also reports a median, which is the value the reporter in
    // bench/main.cpp keeps. Real time is used because the work happens in a child process, outside
    // this process's CPU time.
    benchmark::RegisterBenchmark(
        run_name(engine ? "engine" : "sqlite", q, n).c_str(),
        [folder, &q, n, engine, check](benchmark::State& state) {
          const Checked& c = check();
          if (c.verdict != "ok") {
            state.SkipWithError(c.verdict.c_str());
            return;
          }
          Scale& s = scale(folder, n);
          for (auto _ : state) {
            // Without this, a second pass would reorganize a file that is already compact. The
            // copying is not timed.
            if (rewrites(q)) {
              state.PauseTiming();
              restore(s);
              state.ResumeTiming();
            }
            if (!(engine ? run_zarn(s, q, false) : run_sqlite(s, q, false)).ok)
              state.SkipWithError("the run failed");
          }
          // The memory comes from the untimed check, in KB, and is shown in MB.
          state.counters["max_rss_mb"] =
              static_cast<double>(engine ? c.zarn_kb : c.sqlite_kb) / 1024;
          // Taken after the last iteration, so for reorganize it is the size of the rewritten
          // file.
          const fs::path file = engine ? s.home / (std::string(kApp) + ".T22") : s.db;
          state.counters["file_mb"] = static_cast<double>(fs::file_size(file)) / (1024 * 1024);
        })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.3)
        ->Repetitions(3);
  }
}

}  // namespace

void register_scale_workloads(const fs::path& folder) {
  for (const Query& q : queries())
    for (int n : kSizes) register_pair(folder, q, n);
}

void print_scale_table(const std::map<std::string, double>& seconds,
                       const std::map<std::string, std::map<std::string, double>>& counters) {
  auto ms = [&](const std::string& name) {
    // -1 marks a run that was filtered out or failed; real times are not negative.
    auto i = seconds.find(name);
    return i == seconds.end() ? -1.0 : i->second * 1000;
  };
  bool any = false;
  for (const Query& q : queries()) {
    // A query without an engine time at the largest size gets no row. The heading waits for the
    // first row, so a run without scale benchmarks prints nothing here.
    if (ms(run_name("engine", q, kLargest)) < 0) continue;
    if (!any) {
      std::printf(
          "\nscale (ms, zarn / sqlite = ratio; growth = the time at %d over the time at %d)\n",
          kLargest, kSizes[0]);
      any = true;
    }
    std::printf("  %-14s", q.name);
    for (int n : kSizes) {
      const double z = ms(run_name("engine", q, n)), l = ms(run_name("sqlite", q, n));
      // l <= 0 covers both a missing peer and a division by zero; a dash keeps the column's place.
      if (z < 0 || l <= 0) std::printf("  %5d: %26s", n, "-");
      else std::printf("  %5d: %7.1f / %6.1f = %5.2f", n, z, l, z / l);
    }
    const double z1 = ms(run_name("engine", q, kSizes[0])),
                 l1 = ms(run_name("sqlite", q, kSizes[0]));
    // From 1,000 to 24,000 thoughts the data grows 24 times. A time that also grows 24 times gives
    // n^1.00, one that grows 4.9 times about n^0.50. Without a time at the smallest size on either
    // side, no growth is printed.
    const double zg = ms(run_name("engine", q, kLargest)) / z1;
    const double lg = ms(run_name("sqlite", q, kLargest)) / l1;
    if (z1 > 0 && l1 > 0)
      std::printf("  growth zarn %.1f (n^%.2f), sqlite %.1f", zg,
                  std::log(zg) / std::log(static_cast<double>(kLargest) / kSizes[0]), lg);
    std::printf("\n");
    if (rewrites(q)) {
      // A missing run or counter reads as 0, so the memory line is still printed.
      auto counter = [&](const std::string& name, const char* c) {
        auto i = counters.find(name);
        if (i == counters.end()) return 0.0;
        auto j = i->second.find(c);
        return j == i->second.end() ? 0.0 : j->second;
      };
      const std::string z = run_name("engine", q, kLargest), l = run_name("sqlite", q, kLargest);
      std::printf(
          "  %-14s  %5d: memory zarn %.1f MB (file %.1f MB), sqlite %.1f MB (file %.1f MB)\n",
          q.name, kLargest, counter(z, "max_rss_mb"), counter(z, "file_mb"),
          counter(l, "max_rss_mb"), counter(l, "file_mb"));
    }
  }
}

}  // namespace zarn::bench
