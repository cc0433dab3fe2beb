/*
 * Generates one list of rows, stores it both as an application folder and as an SQLite file, and
 * times a whole child process answering the same question on each. The first benchmark to run
 * builds both stores through fixture() and a later one reuses them, so either can be run alone.
 * Building happens before the timing loop and is not part of the result.
 */
#include "bench/find_cli_workload.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/dates.h"
#include "bench/process_run.h"
#include "bench/sqlite_calls.h"
#include "tests/support/app_builder.h"
#include "tests/support/folder_platform.h"

namespace zarn::bench {

namespace fs = std::filesystem;

namespace {

constexpr int kThoughts = 10000;
constexpr int kAuthors = 100;
// Row i has author i % 100, so this one matches rows 7, 107 and so on up to 9907: 100 of the
// 10,000.
constexpr char kAuthorSought[] = "AUTHOR 7";

struct Row {
  int date;
  std::string author, line;
  int pages;
};

std::vector<Row> rows() {
  std::vector<Row> v;
  // Everything follows from i, so both stores get equal data. Row 31 is dated August 4, 1991 (1990
  // + 1, month 1 + 7, day 1 + 3), with AUTHOR 31 and 131 pages. Days stop at 28, which is valid in
  // every month.
  for (int i = 0; i < kThoughts; ++i)
    v.push_back(
        {date_code(1990 + i % 30, 1 + i % 12, 1 + i % 28), "AUTHOR " + std::to_string(i % kAuthors),
         "Thought " + std::to_string(i) + " of the find benchmark, its first line", 100 + i % 900});
  return v;
}

void make_application(const fs::path& home, const std::vector<Row>& data) {
  fs::create_directories(home / "C");
  test::FolderPlatform pf(home);
  Session s(pf.platform());
  test::open_installation(s, "BENCH");
  s.block.engine_options.trusts_caches = true;
  test::AppBuilder app(s);
  for (const Row& r : data)
    app.add_thought(r.date, {r.line, "and a second line"},
                    {{"AUTHOR", 'D', r.author}, {"PAGES", 'C', std::to_string(r.pages)}});
  app.close();
  s.close_all_files();
}

void make_sqlite(const fs::path& file, const std::vector<Row>& data) {
  fs::remove(file);
  sqlite3* db = sql_open(file);
  // The cats key starts with category and value, and WITHOUT ROWID makes the table itself that
  // index. BEGIN opens one transaction for all inserts, which the COMMIT below ends.
  sql_exec(db,
           "CREATE TABLE thoughts(id INTEGER PRIMARY KEY, date TEXT, line TEXT);"
           "CREATE TABLE cats(thought INTEGER, category TEXT, value, PRIMARY KEY(category, value, "
           "thought)) WITHOUT ROWID;"
           "BEGIN;");
  sqlite3_stmt* t = sql_prepare(db, "INSERT INTO thoughts VALUES(?,?,?)");
  sqlite3_stmt* c = sql_prepare(db, "INSERT INTO cats VALUES(?,?,?)");
  int id = 0;
  for (const Row& r : data) {
    ++id;
    // The date keeps decode_date's form, since the query prints it but does not sort by it.
    const std::string date = decode_date(r.date);
    sqlite3_bind_int(t, 1, id);
    // SQLITE_TRANSIENT makes SQLite take its own copy, as date lives only for this row.
    sqlite3_bind_text(t, 2, date.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(t, 3, r.line.c_str(), -1, SQLITE_TRANSIENT);
    sql_step_done(db, t);
    for (int k = 0; k < 2; ++k) {
      sqlite3_bind_int(c, 1, id);
      sqlite3_bind_text(c, 2, k == 0 ? "AUTHOR" : "PAGES", -1, SQLITE_STATIC);
      // The value column has no declared type, so authors stay text and pages stay integers.
      if (k == 0) sqlite3_bind_text(c, 3, r.author.c_str(), -1, SQLITE_TRANSIENT);
      else sqlite3_bind_int(c, 3, r.pages);
      sql_step_done(db, c);
    }
  }
  // Both statements must be finalized first, or sqlite3_close refuses to close the database.
  sqlite3_finalize(t);
  sqlite3_finalize(c);
  sql_exec(db, "COMMIT;");
  sqlite3_close(db);
}

struct Fixture {
  fs::path home, db;
};

Fixture& fixture(const fs::path& folder) {
  // Kept for the whole process; the folder of the first call decides where the files are.
  static std::unique_ptr<Fixture> f;
  if (!f) {
    f = std::make_unique<Fixture>();
    f->home = folder / "find-cli";
    f->db = folder / "find-cli.sqlite";
    fs::remove_all(f->home);
    const std::vector<Row> data = rows();
    make_application(f->home, data);
    make_sqlite(f->db, data);
  }
  return *f;
}

}  // namespace

void register_find_cli_workload(const fs::path& folder) {
  benchmark::RegisterBenchmark("engine/find-cli",
                               [folder](benchmark::State& state) {
                                 Fixture& f = fixture(folder);
                                 // No shell is involved: the criterion reaches the program as the
                                 // single argument "AUTHOR = AUTHOR 7", blanks included.
                                 const std::vector<std::string> args = {
                                     ZARN_BINARY_PATH, "find", "--where",
                                     std::string("AUTHOR = ") + kAuthorSought};
                                 for (auto _ : state)
                                   if (!run_process(args, {"ZARN_HOME=" + f.home.string()}, 0).ok)
                                     state.SkipWithError("zarn find failed");
                               })
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(
      "sqlite/find-cli",
      [folder](benchmark::State& state) {
        Fixture& f = fixture(folder);
        const std::vector<std::string> args = {
            "sqlite3", f.db.string(),
            std::string(
                "SELECT t.date, c.value, t.line FROM cats c JOIN thoughts t ON t.id = c.thought "
                "WHERE c.category = 'AUTHOR' AND c.value = '") +
                kAuthorSought + "' ORDER BY c.value, c.thought;"};
        for (auto _ : state)
          if (!run_process(args, {}, 0).ok)
            state.SkipWithError("the sqlite3 command is missing or failed");
      })
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
}

}  // namespace zarn::bench
